// Command URLs on the engine.
#include "engine/Commands.h"

#include <QByteArray>
#include <QMetaProperty>
#include <QVariant>

#include "engine/CommandUrl.h"
#include "engine/Engine.h"
#include "engine/PaperLocking.h"

namespace {

// A change's number as a value of its property's type: the walk gives switches as 0 or 1 and
// hours whole.
QVariant typed(double value, QMetaType type) {
    if (type == QMetaType::fromType<bool>()) return QVariant(value != 0);
    if (type == QMetaType::fromType<int>()) return QVariant(static_cast<int>(value));
    return QVariant(value);
}

}  // namespace

void Commands::handle(std::string_view url, bool silent) {
    Engine& e = engine_;
    const auto& lock = e.paperLock().lock();
    const CommandUrl::Plan plan = CommandUrl::plan(
        url, silent, e.enabled(), lock ? std::optional(lock->grayMin) : std::nullopt);
    if (plan.refused) e.paperLock().refuse();
    if (plan.toggle) e.setEnabled(!e.enabled());
    if (plan.enabled) e.setEnabled(*plan.enabled);
    if (plan.mode) e.setMode(*plan.mode);
    if (plan.dayMode) e.setDayMode(*plan.dayMode);
    if (plan.eveningMode) e.setEveningMode(*plan.eveningMode);
    if (plan.nightMode) e.setNightMode(*plan.nightMode);
    if (plan.hold) e.setScheduleHeld(*plan.hold);
    const QMetaObject& meta = *e.metaObject();
    for (const CommandUrl::Change& change : plan.changes) {
        if (change.name == CommandUrl::inCaptures) {
            e.overlay().setInCaptures(change.value != 0);
            continue;
        }
        // Through the setting's property, whose setter runs its reaction.
        const QByteArray name(change.name.data(), static_cast<qsizetype>(change.name.size()));
        const QMetaProperty property = meta.property(meta.indexOfProperty(name.constData()));
        property.write(&e, typed(change.value, property.metaType()));
    }
    if (plan.enforceLock) e.paperLock().enforce();
}
