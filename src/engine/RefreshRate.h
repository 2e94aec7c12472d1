#pragma once
// A steady refresh rate on a fast built-in panel: the choice of a 60 Hz mode of the current
// size (pure, over a mode list), and the pin and restore that act on the first online built-in
// display. Every failure ends an attempt quietly; `changed` is set only by a completed pin.
#include <optional>
#include <string>
#include <vector>

#include "platform/CoreGraphics.h"
#include "platform/DisplayModes.h"

namespace RefreshRate {

inline constexpr double steadyHz = 60.0;
inline constexpr double fastHz = 119.0;

using Mode = platform::displaymodes::Mode;

// Width, height, pixel width and pixel height all equal.
bool sameSize(const Mode& a, const Mode& b);
// Some mode of the current one's size runs at fastHz or more.
bool isFast(const Mode& current, const std::vector<Mode>& modes);
// The mode to pin: the first of the current size within 0.01 of 60 Hz that the desktop can
// use, on a fast panel not already within 0.5 of 60 Hz; nullopt leaves the display alone.
std::optional<Mode> pinChoice(const Mode& current, const std::vector<Mode>& modes);
// "ProMotion" at fastHz or more, else the rate as "%.0f Hz"; "n/a" without a rate.
std::string labelFor(std::optional<double> rate);

// A pin took effect and the permanent configuration has not been put back since.
bool changed();

std::vector<Mode> modes(platform::cg::DirectDisplayID display);
std::optional<platform::cg::DirectDisplayID> fastBuiltInDisplay();
std::string label();
void pinTo60();
void restore();

}  // namespace RefreshRate
