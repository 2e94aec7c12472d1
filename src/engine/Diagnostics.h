#pragma once
// The diagnostics report for support: the version, the machine, every screen, the settings and
// the state of the display features, one fact per line. Pure: the engine gathers a Snapshot,
// these functions give its text. The line shapes are fixed; support reads them by eye and by
// script.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Settings.h"

namespace Diagnostics {

struct Screen {
    std::string name;
    double width = 0, height = 0;
    double scale = 1;
    bool builtin = false;
    std::optional<float> backlight;  // nullopt: not readable
};

struct ResetEntry {
    std::string name;
    std::int64_t count = 0;
    double lastReset = 0;  // seconds since 1970
};

struct Snapshot {
    std::optional<std::string> version, build;
    std::string osVersion, model;
    std::vector<Screen> screens;
    // The engine's settings; each prints where its row says (Settings::Report).
    Settings::Values settings;
    bool keysHandled = false;
    std::optional<bool> ditherNow;
    std::string backlightStatus;
    bool fontSmoothingOff = false, fontSmoothingSetByMirl = false;
    bool roomSensor = false, following = false;
    std::optional<double> roomLux, roomRatio;
    std::vector<ResetEntry> resets;  // any order; the report sorts them by name
    std::int64_t monitors = 0, ddcLocked = 0;
    std::optional<double> lastCrashRecovery;  // seconds since 1970
    bool backlightWontHold = false, watchHeld = false;
    std::int64_t watchMisses = 0;
    bool guardRunning = false;
    std::vector<std::string> conflicts;
};

// Fills what the machine tells, not the engine: the bundle's version and build, the system and
// model, every screen with its backlight, the dithering state and the font smoothing.
void readMachine(Snapshot& s);

std::vector<std::string> lines(const Snapshot& s);
// The lines joined with "\n", none at the end.
std::string report(const Snapshot& s);

// A date as "2026-12-31 11:20:36 +0000" (UTC).
std::string dateText(double secondsSince1970);
// A floating number as the shortest text that reads back the same, whole numbers with ".0".
std::string floatText(double value);

}  // namespace Diagnostics
