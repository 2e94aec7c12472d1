// The engine's operations whose features build on this engine, grouped by feature. Each body is
// the inactive form the running application sees until that feature lands; each feature replaces
// its group with a file of its own.
#include "engine/Engine.h"

// --- Schedule: switching the mode as the day's periods begin.
void Engine::runSchedule() {}

// --- Pausing for chosen applications.
void Engine::observeAppActivation() {}
void Engine::appActivated() {
    updatePausedApp();
}
void Engine::updatePausedApp() {}

// --- Paper lock.
void Engine::enforcePaperLock() {}

// --- Power source and battery dimming.
bool Engine::onBatteryPower() {
    return false;
}
bool Engine::systemDimsOnBattery() {
    return false;
}
void Engine::installPowerSource() {}
void Engine::powerSourceChanged() {}

// --- Flicker-safe backlight hold.
bool Engine::flickerSafeActive() const {
    return false;
}
void Engine::syncBrightnessFromBacklight() {}
void Engine::adoptBacklightLevel(bool) {}
void Engine::updateBacklightWatch() {}
void Engine::updateBacklightStatus() {}
void Engine::pushMonitorLevel() {}
void Engine::flickerSafeReaction() {}
void Engine::flickerOnBatteryReaction() {}

// --- External monitor lock: no monitor is ever found, so nothing is saved to put back.
void Engine::restoreDDC() {}
void Engine::lockExternalMonitors() {
    restoreDDC();
}

// --- Room-light matching.
bool Engine::ambientLightAvailable() {
    return false;
}
void Engine::updateRoomRatio() {}
void Engine::matchRoomReaction() {}

// --- Steady refresh rate.
void Engine::pinRefreshRateTo60() {}
void Engine::restoreRefreshRateIfChanged() {}
void Engine::steadyRefreshReaction() {}

// --- Uniformity correction.
void Engine::noUniformityReaction() {}

// --- Global hot key.
void Engine::registerHotKey() {}

// --- Brightness keys.
void Engine::setBrightnessKeysActive(bool) {}

// --- Upkeep timer and conflict check.
void Engine::upkeepTimer() {
    tick();
}
void Engine::tick() {}
void Engine::checkConflicts() {}

// --- System-prompt detector.
void Engine::promptWatch() {}

// --- System events.
bool Engine::screenIsLocked() {
    return false;
}
void Engine::setScreenLocked(bool locked) {
    screenLocked_ = locked;
}
void Engine::observeScreenLock() {}
void Engine::observeThemeChanges() {}
void Engine::observeSleepAndWake() {}
void Engine::registerDisplayReconfiguration() {}
void Engine::observeClockChanges() {}
