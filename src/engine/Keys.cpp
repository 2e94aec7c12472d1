// The brightness keys on the engine.
#include "engine/Keys.h"

#include <QPointer>

#include "engine/BrightnessHUD.h"
#include "engine/BrightnessKeys.h"
#include "engine/Engine.h"
#include "engine/Hold.h"
#include "engine/Published.h"
#include "engine/SystemEvents.h"

void Keys::setHandled(bool value) {
    publish(handled_, value, engine_, &Engine::keysHandledChanged);
}

void Keys::setActive(bool active) {
    // Installed only when switching on. The QPointer turns null once the engine is gone, so a late
    // key press does nothing.
    if (active) {
        // The tap's steps reach this engine while it exists.
        BrightnessKeys::setStepHandler([engine = QPointer<Engine>(&engine_)](double step) {
            if (engine) engine->keys().step(step);
        });
    }
    BrightnessKeys::setActive(active);
}

// Call this after any change to the hold, the lock or the prompt; nothing here observes them.
void Keys::update() {
    setActive(SystemEvents::keysActive(handled_, engine_.hold().active(), engine_.screenLocked(),
                                       engine_.prompting()));
}

void Keys::step(double step) {
    // A step can still arrive after the hold ended.
    if (!engine_.hold().active()) return;
    engine_.setBrightness(BrightnessKeys::stepped(engine_.brightness(), step));
    // Reads the brightness back, so the indicator shows what the engine kept rather than what was
    // asked for.
    BrightnessHUD::show(engine_.brightness());
}
