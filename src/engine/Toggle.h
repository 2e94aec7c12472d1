#pragma once
// What the global hot key's toggle does, as pure decisions. Turning the paper screen off through
// the hot key keeps the screen readable without ever darkening a display: the backlight is read
// again, and only displays whose own reading is below the floor are raised to it. Under the
// backlight hold the backlights read the level they are pinned to, not what the screen shows
// (the brightness is software dimming then), so the reading is not taken and no backlight is
// touched: the brightness simply rises to the floor.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/Backlights.h"

namespace Toggle {

inline constexpr double kBrightnessFloor = 0.5;  // ScreenSafety.safeBrightness

enum class Step {
    refuse,  // a paper lock holds the paper screen on: run the lock's refusal instead
    flip,    // write !enabled
};
Step step(bool enabled, bool paperLock);

struct Floor {
    // The engine's brightness to write (with its reaction) when it is below the floor: the fresh
    // reading of the main display (else the first readable one) when that is brighter, so the
    // engine never believes in a dimmer screen than the one shown.
    std::optional<double> brightness;
    // The displays to set to the floor: those read below it now. Unreadable ones are left alone.
    std::vector<std::uint32_t> raise;
};
// After the hot key turned the paper screen off, from the backlights as read now; `holding`: the
// backlight hold applies, and the readings are not looked at.
Floor floor(double brightness, const std::vector<Backlights::Reading>& readings,
            std::uint32_t mainDisplay, bool holding);

}  // namespace Toggle
