// The steady refresh rate on the engine: pinned at start and on every upkeep tick while the
// switch is on, put back when it goes off or the engine stops.
#include "engine/Engine.h"
#include "engine/RefreshRate.h"

void Engine::pinRefreshRateTo60() {
    RefreshRate::pinTo60();
}

void Engine::restoreRefreshRateIfChanged() {
    // restore() acts only after a pin that took effect.
    RefreshRate::restore();
}

void Engine::steadyRefreshReaction() {
    if (steadyRefresh_) {
        pinRefreshRateTo60();
    } else {
        restoreRefreshRateIfChanged();
    }
    save();
}
