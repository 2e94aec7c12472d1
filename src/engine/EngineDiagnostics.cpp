// The diagnostics report on the engine: the machine's part read now, the engine's own state
// added, the text composed by Diagnostics. It shows, writes and sends nothing.
#include <chrono>

#include "engine/Diagnostics.h"
#include "engine/Engine.h"

namespace {

// Seconds since the clock's own epoch with the fraction kept: a time 1500 ms after it gives 1.5.
double secondsOf(Engine::TimePoint t) {
    return std::chrono::duration<double>(t.time_since_epoch()).count();
}

}  // namespace

// Fills one snapshot from the members and hands it over for composing. Apart from the machine
// reading, the values are what the engine last stored, so the report can lag behind the display.
std::string Engine::diagnostics() {
    Diagnostics::Snapshot s;
    Diagnostics::readMachine(s);
    s.enabled = enabled_;
    s.mode = mode_;
    s.warmth = warmth_;
    s.ink = ink_;
    s.brightness = brightness_;
    s.cotton = cotton_;
    s.grayscale = grayscale_;
    s.grayLevel = grayLevel_;
    s.colorLevel = colorLevel_;
    s.keysHandled = keysHandled_;
    s.flickerSafe = flickerSafe_;
    s.flickerOnBattery = flickerOnBattery_;
    s.noDither = noDither_;
    s.backlightStatus = backlightStatus_.toStdString();
    s.matchRoom = matchRoom_;
    s.roomSensor = roomSensor_;
    // Tells whether the room watch is running at this moment, which is separate from the switch
    // copied above: the switch can be on while nothing is being followed.
    s.following = roomWatch_.isActive();
    s.roomLux = roomLux_;
    s.roomRatio = roomRatio_;
    for (const auto& [name, reset] : resets_)
        s.resets.push_back({name, reset.count, secondsOf(reset.last)});
    s.autoSchedule = autoSchedule_;
    s.dayHour = dayHour_;
    s.eveningHour = eveningHour_;
    s.nightHour = nightHour_;
    s.dayMode = dayMode_;
    s.eveningMode = eveningMode_;
    s.nightMode = nightMode_;
    s.monitors = 0;  // the engine finds no monitors
    s.ddcLocked = ddcLocked_;
    // Two tests, because the key may be absent or may hold something other than a date. In either
    // case the snapshot's own default stays.
    if (const auto recovered = d_.object(Recovery::lastCrashRecoveryKey))
        if (const plist::Date* date = recovered->asDate())
            s.lastCrashRecovery = date->unixSeconds();
    s.backlightWontHold = backlightWontHold_;
    s.watchHeld = watch_.heldConfirmed;
    s.watchMisses = watch_.misses;
    // The pointer is empty when no guard was created, so it is tested first and the report then
    // says the guard is not running.
    s.guardRunning = guardProcess_ && guardProcess_->isRunning();
    for (const QString& name : conflicts_) s.conflicts.push_back(name.toStdString());
    return Diagnostics::report(s);
}
