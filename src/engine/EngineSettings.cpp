// Loading the engine's settings at creation, saving them, and announcing the change.
#include "engine/Engine.h"
#include "engine/RoomMatch.h"
#include "engine/SettingsStore.h"
#include "platform/qt/DistributedNotifications.h"
#include "system/SystemColor.h"

using namespace SettingsStore;

void Engine::loadSettings() {
    const platform::Defaults& d = d_;
    const Mode loadedMode = storedMode(d, "mode", Mode::paper);
    enabled_ = storedBool(d, "enabled", true);
    pauseApps_ = storedPauseApps(d, pauseAppsKey);
    mode_ = loadedMode;
    grayscale_ = storedBool(d, "grayscale", true);
    grayLevel_ = storedLevel(d, "grayLevel", 1.0, SystemColor::minGray, 1.0);
    colorLevel_ = storedLevel(d, "colorLevel", 0.55, SystemColor::minGray, 1.0);
    warmth_ = storedLevel(d, "tint", Modes::warmthPreset(loadedMode), 0.0, 1.0);
    ink_ = storedLevel(d, "ink", Modes::inkPreset(loadedMode), 0.0, maxInk);
    brightness_ = 1.0;
    cotton_ = storedLevel(d, "cotton", 0.5, 0.0, 1.0);
    flickerSafe_ = false;
    noDither_ = storedBool(d, "toveNoDither", false);
    flickerOnBattery_ = storedBool(d, flickerOnBatteryKey, false);
    noUniformity_ = false;
    steadyRefresh_ = false;
    matchRoom_ = false;
    room_->loadRatio(d);
    autoSchedule_ = storedBool(d, "autoSchedule", false);
    dayHour_ = storedHour(d, "dayHour", 7);
    eveningHour_ = storedHour(d, "eveningHour", 18);
    nightHour_ = storedHour(d, "nightHour", 22);
    dayMode_ = storedMode(d, "dayMode", Mode::paper);
    eveningMode_ = storedMode(d, "eveningMode", Mode::amber);
    nightMode_ = storedMode(d, "nightMode", Mode::ember);
    scheduleHeld_ = false;
}

void Engine::save() {
    if (!live()) return;
    // One locked write for all of them, in the order of savedKeys.
    d_.update([this](plist::Dict& dict) {
        dict["enabled"] = enabled_;
        dict["mode"] = Modes::raw(mode_);
        dict["grayscale"] = grayscale_;
        dict["grayLevel"] = grayLevel_;
        dict["colorLevel"] = colorLevel_;
        dict["tint"] = warmth_;
        dict["ink"] = ink_;
        dict["cotton"] = cotton_;
        dict["autoSchedule"] = autoSchedule_;
        dict["dayHour"] = dayHour_;
        dict["dayMode"] = Modes::raw(dayMode_);
        dict["eveningHour"] = eveningHour_;
        dict["nightHour"] = nightHour_;
        dict["eveningMode"] = Modes::raw(eveningMode_);
        dict["nightMode"] = Modes::raw(nightMode_);
        dict["toveNoDither"] = noDither_;
    });
    announceChange();
}

void Engine::announceChange() {
    announcing_.schedule(announceDelay, [this] { postChanged(); });
}

void Engine::postChanged() {
    platform::qt::distributed::post(QString::fromLatin1(changedNotification));
}
