// The support report, from the engine's public state only.
#include "engine/EngineReport.h"

#include <chrono>

#include "engine/Diagnostics.h"
#include "engine/Engine.h"
#include "engine/Hold.h"
#include "engine/RoomMatch.h"
#include "system/Recovery.h"

namespace {

// Converts to fractional seconds from the clock's epoch, so 250 ms after it reads as 0.25.
double secondsOf(Engine::TimePoint t) {
    return std::chrono::duration<double>(t.time_since_epoch()).count();
}

}  // namespace

// Reads the engine through its accessors alone, so it needs no access to private members, and
// changes to the engine's internals matter here only if an accessor changes.
std::string diagnosticsReport(Engine& e) {
    Diagnostics::Snapshot s;
    Diagnostics::readMachine(s);
    // The settings are taken over as one value, so they need no line each here; the lines that
    // follow add state that is not taken from them.
    s.settings = e.settings();
    s.keysHandled = e.keysHandled();
    s.backlightStatus = e.backlightStatus().toStdString();
    s.roomSensor = e.roomSensor();
    s.following = e.room().following();
    s.roomLux = e.room().lux();
    s.roomRatio = e.room().ratio();
    for (const auto& [name, reset] : e.resets())
        s.resets.push_back({name, reset.count, secondsOf(reset.last)});
    s.monitors = 0;  // the engine finds no monitors
    s.ddcLocked = e.ddcLocked();
    // A missing entry, or one that is not a date, leaves the field at its default.
    if (const auto recovered = e.store().object(Recovery::lastCrashRecoveryKey))
        if (const plist::Date* date = recovered->asDate())
            s.lastCrashRecovery = date->unixSeconds();
    s.backlightWontHold = e.backlightWontHold();
    s.watchHeld = e.hold().watchState().heldConfirmed;
    s.watchMisses = e.hold().watchState().misses;
    // The null test comes first because an engine without a guard executable has no process object
    // to ask.
    s.guardRunning = e.guardProcess() && e.guardProcess()->isRunning();
    for (const QString& name : e.conflicts()) s.conflicts.push_back(name.toStdString());
    return Diagnostics::report(s);
}
