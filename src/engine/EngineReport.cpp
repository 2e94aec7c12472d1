// The support report, from the engine's public state only.
#include "engine/EngineReport.h"

#include <chrono>

#include "engine/Diagnostics.h"
#include "engine/Engine.h"
#include "engine/Hold.h"
#include "engine/RoomMatch.h"
#include "system/Recovery.h"

namespace {

double secondsOf(Engine::TimePoint t) {
    return std::chrono::duration<double>(t.time_since_epoch()).count();
}

}  // namespace

std::string diagnosticsReport(Engine& e) {
    Diagnostics::Snapshot s;
    Diagnostics::readMachine(s);
    s.enabled = e.enabled();
    s.mode = e.mode();
    s.warmth = e.warmth();
    s.ink = e.ink();
    s.brightness = e.brightness();
    s.cotton = e.cotton();
    s.grayscale = e.grayscale();
    s.grayLevel = e.grayLevel();
    s.colorLevel = e.colorLevel();
    s.keysHandled = e.keysHandled();
    s.flickerSafe = e.flickerSafe();
    s.flickerOnBattery = e.flickerOnBattery();
    s.noDither = e.noDither();
    s.backlightStatus = e.backlightStatus().toStdString();
    s.matchRoom = e.matchRoom();
    s.roomSensor = e.roomSensor();
    s.following = e.room().following();
    s.roomLux = e.room().lux();
    s.roomRatio = e.room().ratio();
    for (const auto& [name, reset] : e.resets())
        s.resets.push_back({name, reset.count, secondsOf(reset.last)});
    s.autoSchedule = e.autoSchedule();
    s.dayHour = e.dayHour();
    s.eveningHour = e.eveningHour();
    s.nightHour = e.nightHour();
    s.dayMode = e.dayMode();
    s.eveningMode = e.eveningMode();
    s.nightMode = e.nightMode();
    s.monitors = 0;  // the engine finds no monitors
    s.ddcLocked = e.ddcLocked();
    if (const auto recovered = e.store().object(Recovery::lastCrashRecoveryKey))
        if (const plist::Date* date = recovered->asDate())
            s.lastCrashRecovery = date->unixSeconds();
    s.backlightWontHold = e.backlightWontHold();
    s.watchHeld = e.hold().watchState().heldConfirmed;
    s.watchMisses = e.hold().watchState().misses;
    s.guardRunning = e.guardProcess() && e.guardProcess()->isRunning();
    for (const QString& name : e.conflicts()) s.conflicts.push_back(name.toStdString());
    return Diagnostics::report(s);
}
