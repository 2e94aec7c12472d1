#pragma once
// The diagnostics report for support: the version, the machine, every screen, the settings and
// the state of the display features, one fact per line. Pure: the engine gathers a Snapshot,
// these functions give its text. The line shapes are fixed; support reads them by eye and by
// script.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Mode.h"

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
    bool enabled = false;
    Mode mode = Mode::paper;
    double warmth = 0, ink = 0, brightness = 1, cotton = 0;
    bool grayscale = false;
    double grayLevel = 1, colorLevel = 1;
    bool keysHandled = false;
    bool flickerSafe = false, flickerOnBattery = false, noDither = false;
    std::optional<bool> ditherNow;
    std::string backlightStatus;
    bool fontSmoothingOff = false, fontSmoothingSetByMirl = false;
    bool matchRoom = false, roomSensor = false, following = false;
    std::optional<double> roomLux, roomRatio;
    std::vector<ResetEntry> resets;  // any order; the report sorts them by name
    bool autoSchedule = false;
    std::int64_t dayHour = 0, eveningHour = 0, nightHour = 0;
    Mode dayMode = Mode::paper, eveningMode = Mode::paper, nightMode = Mode::paper;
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
