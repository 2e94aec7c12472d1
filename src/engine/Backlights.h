#pragma once
// The engine's one way to read and write the displays' backlights, for the hold, the mirroring,
// the upkeep tick and the hot key's floor alike.
#include <cstdint>
#include <optional>
#include <vector>

namespace Backlights {

// A backlight display as read now: nullopt when its level cannot be read.
struct Reading {
    std::uint32_t display = 0;
    std::optional<float> level;
    bool builtin = false;
};

// Every display whose backlight the display services can read (Recovery::brightnessDisplays()),
// with its level now.
std::vector<Reading> read();

// Sets one backlight, through ScreenSafety::clampBacklight so no write leaves a panel
// unreadably dark.
void set(std::uint32_t display, double level);

}  // namespace Backlights
