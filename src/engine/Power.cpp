// The power source on the engine. BatteryDim decides.
#include "engine/Power.h"

#include <QPointer>

#include "engine/BacklightHold.h"
#include "engine/BatteryDim.h"
#include "engine/Engine.h"
#include "engine/Hold.h"
#include "engine/Published.h"
#include "platform/PowerSources.h"
#include "platform/qt/QtRunLoop.h"

namespace {

// Runs where the notification is delivered: it only hops to the main thread, where the engine
// that installed it (when it still exists) reacts.
void powerSourceCallback(void* context) {
    platform::qt::runOnMain([context] {
        const QPointer<Engine>& engine = *static_cast<QPointer<Engine>*>(context);
        if (engine) engine->power().sourceChanged();
    });
}

// The held level's factor; the system's tool is asked only on battery.
double dimFor(bool onBattery) {
    return BatteryDim::powerDim(onBattery, onBattery && BatteryDim::systemDimsOnBattery());
}

}  // namespace

void Power::setOnBattery(const std::optional<bool>& value) {
    publish(onBattery_, value, engine_, &Engine::onBatteryChanged);
}

void Power::read() {
    setOnBattery(BatteryDim::onBatteryPower());
}

void Power::readWithDimming() {
    read();
    dim_ = dimFor(onBattery_.value_or(false));
}

void Power::installSource() {
    // Sources are never removed, so their context outlives any engine: a guarded pointer that
    // reads null once this engine is gone.
    auto* context = new QPointer<Engine>(&engine_);
    if (!platform::power::addNotificationSource(&powerSourceCallback, context)) delete context;
}

void Power::sourceChanged() {
    if (engine_.stopped()) return;
    const bool now = BatteryDim::onBatteryPower();
    Hold& hold = engine_.hold();
    const bool wasActive = hold.active();
    const bool nowActive = BacklightHold::active(engine_.flickerSafe(), hold.wontHold(), now,
                                                 engine_.flickerOnBattery());
    const BatteryDim::Plan plan =
        BatteryDim::onChange(engine_.stopped(), onBattery_, now, wasActive, nowActive);
    if (!plan.changed) return;
    setOnBattery(now);
    dim_ = dimFor(now);
    hold.powerChanged(plan);
}
