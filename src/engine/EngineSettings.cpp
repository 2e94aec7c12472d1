// Loading the engine's settings at creation, saving them, and announcing the change.
#include "engine/Engine.h"
#include "engine/RoomMatch.h"
#include "engine/Settings.h"
#include "engine/SettingsStore.h"
#include "platform/qt/DistributedNotifications.h"

using namespace SettingsStore;

template <typename Visit>
void Engine::eachSetting(Visit&& visit) {
    visit(Settings::enabled, enabled_);
    visit(Settings::mode, mode_);
    visit(Settings::grayscale, grayscale_);
    visit(Settings::grayLevel, grayLevel_);
    visit(Settings::colorLevel, colorLevel_);
    visit(Settings::warmth, warmth_);
    visit(Settings::ink, ink_);
    visit(Settings::cotton, cotton_);
    visit(Settings::autoSchedule, autoSchedule_);
    visit(Settings::dayHour, dayHour_);
    visit(Settings::dayMode, dayMode_);
    visit(Settings::eveningHour, eveningHour_);
    visit(Settings::nightHour, nightHour_);
    visit(Settings::eveningMode, eveningMode_);
    visit(Settings::nightMode, nightMode_);
    visit(Settings::noDither, noDither_);
    visit(Settings::flickerOnBattery, flickerOnBattery_);
    visit(Settings::brightness, brightness_);
    visit(Settings::flickerSafe, flickerSafe_);
    visit(Settings::noUniformity, noUniformity_);
    visit(Settings::steadyRefresh, steadyRefresh_);
    visit(Settings::matchRoom, matchRoom_);
    visit(Settings::scheduleHeld, scheduleHeld_);
}

void Engine::loadSettings() {
    eachSetting([this](const auto& setting, auto& field) { field = Settings::load(d_, setting); });
    pauseApps_ = storedPauseApps(d_, pauseAppsKey);
    room_->loadRatio(d_);
}

void Engine::save() {
    if (!live()) return;
    // One locked write for all of them.
    d_.update([this](plist::Dict& dict) {
        eachSetting(
            [&dict](const auto& setting, auto& field) { Settings::write(dict, setting, field); });
    });
    announceChange();
}

void Engine::announceChange() {
    announcing_.schedule(announceDelay, [this] { postChanged(); });
}

void Engine::postChanged() {
    platform::qt::distributed::post(QString::fromLatin1(changedNotification));
}
