// Loading the engine's settings at creation, saving them, and announcing the change.
#include "engine/Engine.h"
#include "engine/RoomMatch.h"
#include "engine/Settings.h"
#include "engine/SettingsStore.h"
#include "platform/qt/DistributedNotifications.h"

using namespace SettingsStore;

void Engine::loadSettings() {
    settings_ = Settings::load(d_);
    pauseApps_ = storedPauseApps(d_, pauseAppsKey);
    room_->loadRatio(d_);
}

void Engine::save() {
    if (!live()) return;
    // One locked write for all of them.
    d_.update([this](plist::Dict& dict) { Settings::write(dict, settings_); });
    announceChange();
}

void Engine::announceChange() {
    announcing_.schedule(announceDelay, [this] { postChanged(); });
}

void Engine::postChanged() {
    platform::qt::distributed::post(QString::fromLatin1(changedNotification));
}
