/*
 * Answers each question about the backlight hold from the values passed in and keeps nothing
 * between calls. lowestReadable() serves both adoptedBrightness() on the way into the hold and
 * giveUpLevel() on the way out, while rampStarts() and rampLevel() describe the climb back to
 * full. An unreadable display is treated per question: lowestReadable() skips it, rampStarts()
 * takes it as full, and status() takes it as not held.
 */
#include "engine/BacklightHold.h"

#include <algorithm>
#include <cmath>

#include "rules/NumberText.h"
#include "system/ScreenSafety.h"

namespace BacklightHold {

// An empty optional compares unequal to true, which is how an unread power state passes as mains.
bool active(bool flickerSafe, bool wontHold, std::optional<bool> onBattery, bool flickerOnBattery) {
    return flickerSafe && !wontHold && (onBattery != true || flickerOnBattery);
}

std::optional<float> lowestReadable(const std::vector<Reading>& displays) {
    std::optional<float> lowest;
    for (const Reading& d : displays)
        if (d.level && (!lowest || *d.level < *lowest)) lowest = d.level;
    return lowest;
}

std::optional<double> mirroredBrightness(const std::vector<Reading>& displays,
                                         std::uint32_t mainDisplay, double brightness) {
    if (displays.empty()) return std::nullopt;
    const Reading* chosen = &displays.front();
    for (const Reading& d : displays)
        if (d.display == mainDisplay) chosen = &d;
    // If the chosen display is unreadable there is no change; another display's readable level is
    // not used instead.
    if (!chosen->level) return std::nullopt;
    const double level = *chosen->level;
    // With brightness 0.5, a level of 0.503 is ignored and 0.51 is taken over. The tolerance keeps
    // small rounding differences from counting as a change.
    if (std::abs(level - brightness) <= 0.004) return std::nullopt;
    return level;
}

// The backlight clamp comes last so that the result lies in the hardware's range whatever the
// software range allows.
float pushLevel(double brightness) {
    return static_cast<float>(
        ScreenSafety::clampBacklight(ScreenSafety::clampBrightness(brightness)));
}

std::optional<double> adoptedBrightness(const std::vector<Reading>& displays, bool clampToBacklight,
                                        bool lockedOrPrompting) {
    // With nothing readable the level becomes 1, which the next test treats as full, so the
    // brightness stays as it is.
    const double level = std::min(1.0, static_cast<double>(lowestReadable(displays).value_or(1)));
    if (level >= fullLevel || lockedOrPrompting) return std::nullopt;
    return clampToBacklight ? ScreenSafety::clampBacklight(level)
                            : ScreenSafety::clampBrightness(level);
}

float lockScreenLevel(bool locked, bool prompting, double brightness, double powerDim) {
    if (!locked && !prompting) return 1.0f;
    // Brightness 0.8 on a dimming battery (factor 0.9) asks for 0.72, as long as the software
    // range leaves 0.8 alone; the backlight clamp then has the last word.
    const float level = static_cast<float>(ScreenSafety::clampBrightness(brightness) * powerDim);
    return static_cast<float>(ScreenSafety::clampBacklight(level));
}

// An unreadable display does not count as below full, so it cannot trigger another hold by itself.
bool anyBelowFull(const std::vector<Reading>& displays) {
    return std::any_of(displays.begin(), displays.end(),
                       [](const Reading& d) { return d.level && *d.level < fullLevel; });
}

// With lockLevel 0.7 a reading of 0.705 is left alone and 0.75 is brought down. Readings below the
// lock level are never raised.
std::optional<float> lockedClamp(std::optional<float> reading, float lockLevel) {
    if (!reading || !(*reading > lockLevel + 0.01f)) return std::nullopt;
    return static_cast<float>(ScreenSafety::clampBacklight(lockLevel));
}

std::optional<std::vector<float>> rampStarts(const std::vector<Reading>& displays) {
    std::vector<float> starts;
    bool below = false;
    for (const Reading& d : displays) {
        // Each display adds an entry, readable or not, so the starts match the displays by index.
        starts.push_back(d.level.value_or(1.0f));
        below = below || starts.back() < fullLevel;
    }
    if (!below) return std::nullopt;
    return starts;
}

// From 0.5, tick 3 gives t = 0.25 and s = 0.156, so about 0.578 before the clamp; tick 6 gives
// 0.75 and tick 12 gives 1. Ticks outside 0 to rampSteps are pinned to the ends.
float rampLevel(float start, int tick) {
    const double t = std::clamp(tick, 0, rampSteps) / static_cast<double>(rampSteps);
    const double s = t * t * (3 - 2 * t);
    return static_cast<float>(ScreenSafety::clampBacklight(start + (1.0 - start) * s));
}

// A drop to ratio 0.8 at brightness 0.5 asks for 0.4, subject to the software range.
double foldedBrightness(double ratio, double brightness) {
    return ScreenSafety::clampBrightness(ratio * brightness);
}

float giveUpLevel(const std::vector<Reading>& displays) {
    return lowestReadable(displays).value_or(1.0f);
}

// Only ever raises: a brightness already above the safe floor is kept.
double giveUpBrightness(double brightness) {
    return std::max(ScreenSafety::safeBrightness, brightness);
}

// The order of the tests sets which reason is shown: a display that gave up is named before the
// battery, and neither appears while the mode is off.
std::string status(const StatusInput& in) {
    if (!in.flickerSafe) return "";
    if (in.wontHold)
        return "Paused: this display won't stay at 100%, so the backlight dims as usual";
    if (!in.active) return "Paused on battery: the backlight dims to save power";
    std::vector<std::string> parts;
    if (!in.displays.empty()) {
        // One display that is unreadable or below fullLevel is enough to report the whole group as
        // not holding.
        const bool held = std::all_of(in.displays.begin(), in.displays.end(), [](const Reading& d) {
            return d.level && *d.level >= fullLevel;
        });
        if (!held) {
            parts.push_back("Display won't hold 100%");
        } else {
            const std::string name =
                in.displays.size() == 1 && in.displays.front().builtin
                    ? "Built-in panel"
                    : NumberText::decimal(static_cast<std::int64_t>(in.displays.size())) +
                          " Apple displays";
            parts.push_back(name + " locked at 100%");
        }
    }
    if (in.ddcLocked >= 1)
        parts.push_back(NumberText::decimal(in.ddcLocked) + " external monitor" +
                        (in.ddcLocked == 1 ? "" : "s") + " locked via DDC");
    if (parts.empty()) return "No display with controllable backlight";
    std::string joined = parts.front();
    // Gives, for example, "Built-in panel locked at 100% · 2 external monitors locked via DDC".
    for (std::size_t i = 1; i < parts.size(); ++i) joined += " \u00b7 " + parts[i];
    return joined;
}

std::string giveUpMessage(float level) {
    return "The backlight won't stay at 100% (it reads " + NumberText::fixed(level, 6) +
           "); dimming goes back to the backlight";
}

}  // namespace BacklightHold
