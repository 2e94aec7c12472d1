#pragma once
// The simulated Mac's momentary events (a lock notice, a wake, a hot-key press, a display
// reconfiguration ...), as counters in its state: one per event name, raised each time the event
// happens. The application's watcher of the state file keeps the counters it saw last and, after
// each change, delivers fired(seen, counters()) as the system's notifications and callbacks.
// Reading never fails: an unreadable counter is 0.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform::events {

// The event names, written here once: the simulated Mac's verbs (host/Verbs.h, the commands of
// mirl-host) are called by them and count under them. The lock notices are the distributed
// notifications "com.apple.screenIsLocked" and "com.apple.screenIsUnlocked"; kAppearance is
// "AppleInterfaceThemeChangedNotification"; kScreensSleep and kScreensWake are the workspace's
// screens-did-sleep and -wake notices, kWake its did-wake notice (kSleep its will-sleep notice);
// kClock stands for the time-zone, clock and day-change notices; kReconfigure for
// cg::deliverReconfiguration(); kHotKey for a press of Control-Option-Command-Escape; kActivate
// for the did-activate-application notice.
inline constexpr const char* kActivate = "activate";
inline constexpr const char* kLock = "lock";
inline constexpr const char* kUnlock = "unlock";
inline constexpr const char* kScreensSleep = "sleep-screens";
inline constexpr const char* kScreensWake = "wake-screens";
inline constexpr const char* kSleep = "sleep";
inline constexpr const char* kWake = "wake";
inline constexpr const char* kAppearance = "appearance";
inline constexpr const char* kHotKey = "hotkey";
inline constexpr const char* kReconfigure = "reconfigure";
inline constexpr const char* kClock = "clock";

// The notifications the system posts, by the centre that delivers them.
enum class Center { distributed, workspace, local };
inline constexpr const char* kScreenIsLockedNotification = "com.apple.screenIsLocked";
inline constexpr const char* kScreenIsUnlockedNotification = "com.apple.screenIsUnlocked";
inline constexpr const char* kThemeChangedNotification = "AppleInterfaceThemeChangedNotification";
inline constexpr const char* kScreensDidSleepNotification =
    "NSWorkspaceScreensDidSleepNotification";
inline constexpr const char* kScreensDidWakeNotification = "NSWorkspaceScreensDidWakeNotification";
inline constexpr const char* kWillSleepNotification = "NSWorkspaceWillSleepNotification";
inline constexpr const char* kDidWakeNotification = "NSWorkspaceDidWakeNotification";
inline constexpr const char* kDidActivateApplicationNotification =
    "NSWorkspaceDidActivateApplicationNotification";
inline constexpr const char* kTimeZoneDidChangeNotification =
    "NSSystemTimeZoneDidChangeNotification";
inline constexpr const char* kClockDidChangeNotification = "NSSystemClockDidChangeNotification";
inline constexpr const char* kDayChangedNotification = "NSCalendarDayChangedNotification";

struct Notification {
    Center center;
    const char* name;
};
// The notification an event posts; nullopt for the hot key and the reconfiguration, which reach
// the application through platform::hotkey::press() and the reconfiguration callbacks. "clock"
// posts the time-zone change, whose observer does what the clock and day-change ones do.
std::optional<Notification> notificationOf(std::string_view event);

using Counters = std::map<std::string, std::uint64_t>;
Counters counters();
// The same, from a whole state as host::read() answers it.
Counters counters(const nlohmann::json& state);

struct Occurrence {
    std::string name;
    std::uint64_t times = 0;
    friend bool operator==(const Occurrence&, const Occurrence&) = default;
};

// At most this many of one event between two readings: more can only be a hand-edited counter,
// which must not keep the application delivering for ever.
inline constexpr std::uint64_t kMaxBurst = 64;

// What happened between two readings: each counter that rose, with how often (up to kMaxBurst). A
// counter that fell (a machine reset meanwhile) reports nothing. Events that happened between the
// same two readings come in the order a machine produces them: sleep before the screens sleep, lock
// before unlock, then the others by name.
std::vector<Occurrence> fired(const Counters& before, const Counters& after);

}  // namespace platform::events
