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

// --- Global hot key.
void Engine::registerHotKey() {}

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
