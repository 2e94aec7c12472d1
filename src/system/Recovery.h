#pragma once
// The display state found at engine start (the baseline) and putting it back: kept in the
// settings domain so that the guard can restore it after a crash and a later start does not
// capture already-changed state as a new baseline. Every operation takes the opened domain
// (Domain::open()); writes report nothing and each operation ends with a synchronise.
#include <cstdint>
#include <map>
#include <string>

#include "platform/Defaults.h"
#include "system/DisplayServices.h"  // Recovery::brightnessDisplays()
#include "system/Dither.h"
#include "system/Domain.h"
#include "system/ScreenSafety.h"
#include "system/SystemColor.h"

namespace Recovery {

inline constexpr const char* domain = Domain::name;

// SystemColor::snapshot() as found at the first start that had no baseline (dictionary).
inline constexpr const char* baselineKey = "systemBaseline";
// Dithering before this system first switched it off (boolean).
inline constexpr const char* ditherBaselineKey = "toveDitherBaseline";
// Set once at the first start, never cleared (boolean).
inline constexpr const char* nightShiftFixKey = "nightShiftFix1111";
// The engine's dithering setting; only a constant here.
inline constexpr const char* noDitherKey = "toveNoDither";
// Monitor key -> level: copied from ddcRetry at start / not yet put back at stop.
inline constexpr const char* ddcSavedKey = "ddcSaved";
inline constexpr const char* ddcRetryKey = "ddcRetry";
// Written by the guard after its restore (date).
inline constexpr const char* lastCrashRecoveryKey = "lastCrashRecovery";

// Setting: the bundle identifier of an outside dithering-control application. While one runs,
// the dithering and uniformity restores leave those settings to it.
inline constexpr const char* ditherUtilityBundleID = "org.ditherctl.DitherControl";

// Monitor key -> DDC level.
using MonitorLevels = std::map<std::string, std::int64_t>;

// Whether an application with ditherUtilityBundleID is running.
bool ditherUtilityRunning();

// Records the baseline unless one is already stored (left by a run that did not restore).
void saveBaseline(platform::Defaults store, bool onboarded);
// Keeps the dithering state once, then switches dithering off on every service.
void disableDither(platform::Defaults store);
// Puts the kept dithering state back (unless the outside utility runs) and drops it.
void restoreDither(platform::Defaults store);
// What restore() puts back besides the filters and Night Shift.
struct RestoreOptions {
    // Set every readable backlight to `level` (clamped to the safe range).
    bool brightness = false;
    double level = 1.0;
    // Put dithering / uniformity correction back to the baseline (unless the outside utility
    // runs).
    bool dither = false;
    bool uniformity = false;
    // Monitor levels not yet put back; kept under ddcRetryKey for a later run.
    MonitorLevels ddc = {};
};

// Puts the baseline back and removes it, then runs the current run loop for 0.5 s. A stored
// baseline that is not what a capture writes here (SystemColor::isSnapshot) counts as none: the
// filters and Night Shift are reset, and the log says so.
void restore(platform::Defaults defaults, const RestoreOptions& options = {});
// Filters and Night Shift from the baseline; nothing is removed.
void restoreColor(platform::Defaults store);

}  // namespace Recovery
