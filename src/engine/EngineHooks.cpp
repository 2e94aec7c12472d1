// The engine's operations whose features build on this engine, grouped by feature. Each body is
// the inactive form the running application sees until that feature lands; each feature replaces
// its group with a file of its own.
#include "engine/Engine.h"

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
void Engine::holdBacklight() {}
void Engine::resetBacklightWatch() {}
void Engine::scheduleLockedReasserts() {}
void Engine::rampBacklightUp() {}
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

// --- Brightness keys.
void Engine::setBrightnessKeysActive(bool) {}
