#pragma once
// The power-source decisions: whether the system's power settings dim the display on battery
// (from the text of "pmset -g custom"), the dimming factor, and what a power-source
// notification makes the engine do. Pure.
#include <array>
#include <optional>
#include <string_view>

namespace BatteryDim {

inline constexpr double batteryFactor = 0.9;
// Seconds over which the overlay eases the look a change of the power source applies.
inline constexpr double lookEase = 1.0;
// Holds again at these offsets, seconds, after a change leaves the hold active.
inline constexpr std::array<double, 8> delayedHoldTimes = {0, 0.25, 0.5, 0.75, 1, 1.5, 2, 3};

// The battery section's "lessbright" line decides: off only when its last word is exactly "0".
// Any text without such a line (no battery section, no line, empty output) dims.
bool dimsOnBattery(std::string_view pmsetOutput);

// The factor for the held level: batteryFactor on battery when the system dims there, else 1.
double powerDim(bool onBattery, bool systemDims);

// The readers: the providing power source is "Battery Power" (no information: mains), and the
// system's own answer through "/usr/bin/pmset -g custom" (run to its end; a tool that cannot
// be started, or output that is not UTF-8, counts as dimming).
bool onBatteryPower();
bool systemDimsOnBattery();
bool isUtf8(std::string_view text);

// What one notification does, in this order.
struct Plan {
    bool changed = false;       // onBattery takes the new reading; the watch resets
    bool switchHold = false;    // the hold's activity flipped: bring keys and backlight in line
    bool applyLook = false;     // apply without a colour fade, saving
    bool updateStatus = false;  // after applyLook, with the hold active
    bool delayedHolds = false;  // hold again at delayedHoldTimes
    friend bool operator==(const Plan&, const Plan&) = default;
};
// stopped: the engine stopped (notifications still come). was: onBattery before; now: the new
// reading. wasActive/nowActive: the hold's activity before and with the new reading.
Plan onChange(bool stopped, std::optional<bool> was, bool now, bool wasActive, bool nowActive);

}  // namespace BatteryDim
