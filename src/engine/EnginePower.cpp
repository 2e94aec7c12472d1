// The power source on the engine: the reading at start, the notification callback installed at
// every start, and what a change between battery and mains does. BatteryDim decides.
#include <QPointer>

#include "engine/BacklightHold.h"
#include "engine/BatteryDim.h"
#include "engine/Engine.h"
#include "platform/PowerSources.h"
#include "platform/qt/QtRunLoop.h"

namespace {

// Runs where the notification is delivered: it only hops to the main thread, where the engine
// that installed it (when it still exists) reacts.
void powerSourceCallback(void* context) {
    platform::qt::runOnMain([context] {
        const QPointer<Engine>& engine = *static_cast<QPointer<Engine>*>(context);
        if (engine) engine->powerSourceChanged();
    });
}

}  // namespace

bool Engine::onBatteryPower() {
    return BatteryDim::onBatteryPower();
}

bool Engine::systemDimsOnBattery() {
    return BatteryDim::systemDimsOnBattery();
}

void Engine::installPowerSource() {
    // Sources are never removed, so their context outlives any engine: a guarded pointer that
    // reads null once this engine is gone.
    auto* context = new QPointer<Engine>(this);
    powerSource_ = platform::power::addNotificationSource(&powerSourceCallback, context);
    if (!powerSource_) delete context;
}

void Engine::powerSourceChanged() {
    if (stopped_) return;
    const bool now = onBatteryPower();
    const bool wasActive = flickerSafeActive();
    const bool nowActive =
        BacklightHold::active(flickerSafe_, backlightWontHold_, now, flickerOnBattery_);
    const BatteryDim::Plan plan =
        BatteryDim::onChange(stopped_, onBattery_, now, wasActive, nowActive);
    if (!plan.changed) return;
    setOnBattery(now);
    resetBacklightWatch();
    updateBacklightWatch();
    // The tool runs only on battery.
    powerDim_ = BatteryDim::powerDim(now, now && systemDimsOnBattery());
    if (plan.switchHold) applyKeysAndBacklight();
    if (plan.applyLook) apply({.ease = 1.0});
    if (plan.updateStatus) updateBacklightStatus();
    if (plan.delayedHolds)
        for (double at : BatteryDim::delayedHoldTimes) queueStep(at, [this] { holdBacklight(); });
}
