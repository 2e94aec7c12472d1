#pragma once
// CoreGraphics displays, the window list and the login session (reconfigurations:
// platform/DisplayReconfiguration.h).
// Readers never throw: a value the simulated Mac holds in another form counts as absent.
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/Plist.h"

namespace platform::cg {

using DirectDisplayID = std::uint32_t;
using Error = std::int32_t;
inline constexpr Error kSuccess = 0;
inline constexpr Error kIllegalArgument = 1001;

// CGGetOnlineDisplayList: with displays == nullptr, *count gets the number of online displays;
// otherwise up to maxDisplays ids are written and *count gets how many. Ids come in the order the
// system lists them (the main display first).
Error getOnlineDisplayList(std::uint32_t maxDisplays, DirectDisplayID* displays,
                           std::uint32_t* count);
// CGMainDisplayID: 0 when no display is online.
DirectDisplayID mainDisplayID();
// CGDisplayIsBuiltin.
bool displayIsBuiltin(DirectDisplayID display);
// CGDisplayIsAsleep: an online display while the simulated Mac's screens sleep; false for a
// display that is not online.
bool displayIsAsleep(DirectDisplayID display);

// The window list (CGWindowListCopyWindowInfo), front to back. Every field of a record may be
// missing, as in the system's own dictionaries.
inline constexpr std::uint32_t kWindowListOptionAll = 0;
inline constexpr std::uint32_t kWindowListOptionOnScreenOnly = 1u << 0;
inline constexpr std::uint32_t kWindowListExcludeDesktopElements = 1u << 4;
inline constexpr std::uint32_t kNullWindowID = 0;

struct WindowBounds {
    std::optional<double> x, y, width, height;
};

struct WindowInfo {
    std::optional<pid_t> ownerPID;        // kCGWindowOwnerPID
    std::optional<std::uint32_t> number;  // kCGWindowNumber
    std::optional<std::int32_t> layer;    // kCGWindowLayer
    std::optional<double> alpha;          // kCGWindowAlpha
    std::optional<WindowBounds> bounds;   // kCGWindowBounds
    bool onScreen = false;                // kCGWindowIsOnscreen (absent: false)
};

// The windows that `option` selects: kWindowListOptionAll every window; with
// kWindowListOptionOnScreenOnly those on screen; kWindowListExcludeDesktopElements leaves out
// the desktop's own windows (a layer below 0). Other options and relativeToWindow are not
// simulated. nullopt when the window service answers nothing.
std::optional<std::vector<WindowInfo>> windowListCopyWindowInfo(
    std::uint32_t option, std::uint32_t relativeToWindow = kNullWindowID);

// CGSessionCopyCurrentDictionary: nullopt when there is no login session. The key that tells
// whether the screen is locked:
inline constexpr const char* kSessionScreenIsLockedKey = "CGSSessionScreenIsLocked";
std::optional<plist::Dict> sessionCopyCurrentDictionary();

}  // namespace platform::cg
