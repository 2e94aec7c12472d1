#include "engine/Engine.h"

Engine& Engine::shared() {
    static Engine* engine = new Engine();
    return *engine;
}

Engine::Engine() = default;

void Engine::start() {}
void Engine::stop() {}

void Engine::setEnabled(bool value) {
    if (value == enabled_) return;
    enabled_ = value;
    emit enabledChanged();
}
