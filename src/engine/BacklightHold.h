#pragma once
// The decisions of the flicker-safe backlight hold and of the mirroring that runs when the hold
// is off: which level to adopt, what to write to each backlight, the ramp back up, the give-up
// and the status line. Pure; the engine reads the displays and writes what these answer.
//
// Every level these functions give for a hardware backlight has been through
// ScreenSafety::clampBacklight, so no write they decide can leave a panel unreadably dark; the
// software brightness they give keeps its own range (ScreenSafety::clampBrightness).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Backlights.h"

namespace BacklightHold {

using Reading = Backlights::Reading;

inline constexpr double fullLevel = 0.99;  // at or above: the backlight counts as held
inline constexpr int rampSteps = 12;       // ticks of 0.05 s
inline constexpr double rampTick = 0.05;
inline constexpr double rampRelease = 1.5;  // the watch waits this long once a ramp starts
inline constexpr double settleTime = 5.0;   // drops this soon after a reset count as settling
inline constexpr double watchInterval = 0.5;
// After a lock: clamps at these offsets, seconds.
inline constexpr std::array<double, 9> lockedClampTimes = {0, 0.15, 0.3, 0.5, 0.75, 1, 1.5, 2, 3};

// The hold applies: the mode is on, no display gave up, and not on battery unless the hold is
// wanted there too. A power state not read yet counts as mains.
bool active(bool flickerSafe, bool wontHold, std::optional<bool> onBattery, bool flickerOnBattery);

// The lowest readable level; nullopt when none can be read.
std::optional<float> lowestReadable(const std::vector<Reading>& displays);

// The software brightness to take from the backlight while the hold is off: the main display's
// level (else the first display's) when it moved more than 0.004 from brightness; nullopt for
// no change (no display, unreadable, or close enough).
std::optional<double> mirroredBrightness(const std::vector<Reading>& displays,
                                         std::uint32_t mainDisplay, double brightness);

// The hardware level that gives a software brightness to the backlights (the push and the
// switch back from the hold).
float pushLevel(double brightness);

// Entering the hold: the dimming the backlight did becomes software dimming. The lowest
// readable level (1.0 when none is lower) below fullLevel gives the new brightness, clamped to
// the backlight's range when clampToBacklight, else to the software range. nullopt: leave the
// brightness alone (the backlight was full, or the screen is locked or a prompt shows).
std::optional<double> adoptedBrightness(const std::vector<Reading>& displays, bool clampToBacklight,
                                        bool lockedOrPrompting);

// The level held now: full, or while locked or prompting the software brightness times the
// battery dimming factor.
float lockScreenLevel(bool locked, bool prompting, double brightness, double powerDim);

// The upkeep tick holds again when some display reads below full level.
bool anyBelowFull(const std::vector<Reading>& displays);

// The locked-screen clamp for one display: lockLevel when its reading is above lockLevel by
// more than 0.01; nullopt leaves it (also when unreadable).
std::optional<float> lockedClamp(std::optional<float> reading, float lockLevel);

// The ramp's start levels, one per display (1.0 for an unreadable one); nullopt when none is
// below full level, so a plain hold does.
std::optional<std::vector<float>> rampStarts(const std::vector<Reading>& displays);
// Display level after `tick` of rampSteps ticks: a smoothstep from start to full.
float rampLevel(float start, int tick);

// The watch folded a drop to ratio r of full level into the software brightness.
double foldedBrightness(double ratio, double brightness);

// Giving up: the level the log names (1.0 when nothing reads) and the brightness raised to the
// safe floor.
float giveUpLevel(const std::vector<Reading>& displays);
double giveUpBrightness(double brightness);

struct StatusInput {
    bool flickerSafe = false;
    bool wontHold = false;
    bool active = false;
    std::vector<Reading> displays;
    std::int64_t ddcLocked = 0;
};
// The status line shown for the hold; empty while the mode is off.
std::string status(const StatusInput& in);

// The give-up's line for the engine's log.
std::string giveUpMessage(float level);

}  // namespace BacklightHold
