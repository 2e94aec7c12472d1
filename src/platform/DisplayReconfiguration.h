#pragma once
// Display reconfigurations, as CoreGraphics reports them to its reconfiguration callbacks: for
// every display a change touches, one call with the begin flag before the change and one with
// what changed after it. Here the change is read off two states of the simulated Mac: the
// screen layout (which displays are online, in which order, and what they are), never the
// backlight levels, which the application itself writes.
#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/CoreGraphics.h"

namespace platform::cg {

using DisplayChangeSummaryFlags = std::uint32_t;
inline constexpr DisplayChangeSummaryFlags kDisplayBeginConfigurationFlag = 1u << 0;
inline constexpr DisplayChangeSummaryFlags kDisplayMovedFlag = 1u << 1;
inline constexpr DisplayChangeSummaryFlags kDisplaySetMainFlag = 1u << 2;
inline constexpr DisplayChangeSummaryFlags kDisplaySetModeFlag = 1u << 3;
inline constexpr DisplayChangeSummaryFlags kDisplayAddFlag = 1u << 4;
inline constexpr DisplayChangeSummaryFlags kDisplayRemoveFlag = 1u << 5;

struct DisplayReconfiguration {
    DirectDisplayID display;
    DisplayChangeSummaryFlags flags;
    friend bool operator==(const DisplayReconfiguration&, const DisplayReconfiguration&) = default;
};

// The callbacks a change from `before` to `after` (whole states) makes, in order: every begin
// call first, then the after calls; empty when the screen layout is the same. A display that
// comes online is added, one that goes offline or away removed; the new main display gets
// SetMain; a kept display whose name or kind changed gets SetMode.
std::vector<DisplayReconfiguration> reconfigurations(const nlohmann::json& before,
                                                     const nlohmann::json& after);

}  // namespace platform::cg
