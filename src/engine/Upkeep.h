#pragma once
// The upkeep as pure decisions: which display filters drifted, whether the show step runs again,
// the outside colour applications found running, and the record and log line of a setting that
// had to be switched off again. What the filters should be follows the look's curve (LookPlan).
#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Mode.h"

namespace Upkeep {

// The upkeep timer's interval, in seconds.
inline constexpr double interval = 15;

using TimePoint = std::chrono::system_clock::time_point;

// The outside colour applications, in the order the notice lists them.
struct ColourApp {
    const char* bundleIdentifier;
    const char* name;
};
const std::array<ColourApp, 3>& colourApps();
// `Engine::checkConflicts()`: the names of those with at least one running instance.
std::vector<std::string> conflicts(
    const std::function<bool(const char* bundleIdentifier)>& running);

// The display-filter categories the tick compares: 1 the colour filter, 3 the white-point
// reduction, 4 the warmth tint. A reading is nullopt when the system's reader is missing, which
// counts as matching.
struct Filters {
    std::optional<bool> colour, reduceWhite, warmth;
};
Filters wantedFilters(bool grayscale, Mode mode, double shownWarmth);
// The system's filter states now, through MediaAccessibility (all nullopt without its reader).
Filters readFilters();

struct Reassert {
    bool show = false;              // call the show step again with the shown warmth and ink
    bool resendNightShift = false;  // set shownNS to -1 first, so Night Shift is sent afresh
};
// Only while the paper screen is on, not paused, and no fade runs. Night Shift is re-sent on
// every tick while the shown warmth wants it at all (LookPlan::nightShiftWanted).
Reassert reassert(const Filters& read, const Filters& wanted, double shownWarmth);

// The backlight re-hold of the flicker-safe hold: the first display reading below 0.99.
std::optional<std::size_t> firstUnheld(const std::vector<double>& readings);

struct Reset {
    int count = 0;
    TimePoint last;
    friend bool operator==(const Reset&, const Reset&) = default;
};
// `Engine::noteReset()`'s record; counts saturate instead of overflowing.
Reset noteReset(std::map<std::string, Reset>& resets, const std::string& setting, TimePoint now);

// The line Engine::log writes for it: the front application's bundle identifier, or
// "unknown"; on battery false also while it is not known.
std::string resetLogLine(const std::string& setting, int count,
                         const std::optional<std::string>& frontBundleIdentifier,
                         std::optional<bool> onBattery);

}  // namespace Upkeep
