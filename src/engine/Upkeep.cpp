/*
 * Judges drift between the display filters the system reports and those the look wants, and keeps
 * the records of settings that came back on. The results of readFilters and wantedFilters are what
 * reassert compares; it only answers what to do and changes nothing itself. The one state written
 * here is the caller's map in noteReset.
 */
#include "engine/Upkeep.h"

#include <limits>

#include "engine/LookPlan.h"
#include "system/SystemColor.h"

namespace Upkeep {

const std::array<ColourApp, 3>& colourApps() {
    static const std::array<ColourApp, 3> apps{{
        {"org.herf.Flux", "f.lux"},
        {"com.iristech.Iris", "Iris"},
        {"app.tapzap.TapZap", "Tap Zap"},
    }};
    return apps;
}

std::vector<std::string> conflicts(const std::function<bool(const char*)>& running) {
    std::vector<std::string> names;
    for (const ColourApp& app : colourApps())
        if (running(app.bundleIdentifier)) names.emplace_back(app.name);
    return names;
}

Filters wantedFilters(bool grayscale, Mode mode, double shownWarmth) {
    // The middle value is a fixed false: white-point reduction is not wanted under any look, so a
    // reading of true for it counts as drift.
    return {LookPlan::colorFilterOn(grayscale, mode), false,
            LookPlan::warmthFilterWanted(shownWarmth)};
}

Filters readFilters() {
    auto read = SystemColor::getCategoryEnabledFn();
    if (!read) return {};
    return {read(1), read(3), read(4)};
}

Reassert reassert(const Filters& read, const Filters& wanted, double shownWarmth) {
    // An absent reading is not drift, while an absent wish counts as off: read true against
    // nullopt drifts, read nullopt against true does not.
    auto drifted = [](const std::optional<bool>& now, const std::optional<bool>& want) {
        return now && *now != want.value_or(false);
    };
    const bool mismatch = drifted(read.colour, wanted.colour) ||
                          drifted(read.reduceWhite, wanted.reduceWhite) ||
                          drifted(read.warmth, wanted.warmth);
    const bool nightShift = LookPlan::nightShiftWanted(shownWarmth);
    // Night Shift alone is enough to ask for the show step, even when all three filters match.
    return {mismatch || nightShift, nightShift};
}

std::optional<std::size_t> firstUnheld(const std::vector<double>& readings) {
    // Readings of 1.0, 0.995 and 0.6 give index 2, since 0.995 still counts as held.
    for (std::size_t i = 0; i < readings.size(); ++i)
        if (readings[i] < 0.99) return i;
    return std::nullopt;
}

Reset noteReset(std::map<std::string, Reset>& resets, const std::string& setting, TimePoint now) {
    auto it = resets.find(setting);
    const int before = it == resets.end() ? 0 : it->second.count;
    // A setting not yet in the map starts at 1. At the int maximum the count stays put, but the
    // time still moves on.
    Reset next{before == std::numeric_limits<int>::max() ? before : before + 1, now};
    resets[setting] = next;
    return next;
}

std::string resetLogLine(const std::string& setting, int count,
                         const std::optional<std::string>& frontBundleIdentifier,
                         std::optional<bool> onBattery) {
    const std::string front = frontBundleIdentifier && !frontBundleIdentifier->empty()
                                  ? *frontBundleIdentifier
                                  : "unknown";
    return setting + " was back on; switched off again (time " + std::to_string(count) +
           ", front app " + front + ", on battery " + (onBattery == true ? "true" : "false") + ")";
}

}  // namespace Upkeep
