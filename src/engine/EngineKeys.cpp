// The brightness keys on the engine: the tap's switch, kept in line with the hold, the lock and
// the prompt, and the step a key makes with its indicator.
#include <QPointer>

#include "engine/BrightnessHUD.h"
#include "engine/BrightnessKeys.h"
#include "engine/Engine.h"
#include "engine/SystemEvents.h"

void Engine::setBrightnessKeysActive(bool active) {
    if (active) {
        // The tap's steps reach this engine while it exists.
        BrightnessKeys::setStepHandler([engine = QPointer<Engine>(this)](double step) {
            if (engine) engine->stepBrightness(step);
        });
    }
    BrightnessKeys::setActive(active);
}

void Engine::updateBrightnessKeys() {
    setBrightnessKeysActive(
        SystemEvents::keysActive(keysHandled_, flickerSafeActive(), screenLocked_, prompting_));
}

void Engine::stepBrightness(double step) {
    if (!flickerSafeActive()) return;
    setBrightness(BrightnessKeys::stepped(brightness_, step));
    BrightnessHUD::show(brightness_);
}
