#pragma once
// What the global hot key's toggle does, as pure decisions. Turning the paper screen off through
// the hot key keeps the screen readable without ever darkening a display: the backlight is read
// again, and only displays whose own reading is below the floor are raised to it.
#include <cstdint>
#include <optional>
#include <vector>

namespace Toggle {

inline constexpr double kBrightnessFloor = 0.5;  // ScreenSafety.safeBrightness

enum class Step {
    refuse,  // a paper lock holds the paper screen on: run paperLockRefused instead
    flip,    // write !enabled
};
Step step(bool enabled, bool paperLock);

struct DisplayReading {
    std::uint32_t display = 0;
    std::optional<double> level;  // nullopt: the display services cannot read it
};

struct Floor {
    // The engine's brightness to write (with its reaction) when it is below the floor.
    std::optional<double> brightness;
    // The displays to set to the floor: those read below it now. Unreadable ones are left alone.
    std::vector<std::uint32_t> raise;
};
// After the hot key turned the paper screen off.
Floor floor(double brightness, const std::vector<DisplayReading>& readings);

// The backlight of every online display, read now through the display services.
std::vector<DisplayReading> readBacklight();
// Sets each display of floor.raise to the floor; the engine's brightness is the caller's.
void raiseDisplays(const Floor& floor);

}  // namespace Toggle
