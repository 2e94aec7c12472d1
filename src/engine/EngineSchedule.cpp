// The schedule on the engine: the period in force now from the injected clock, and what a run
// records and switches. Instants are kept in UTC, so a change of time zone that moves a start
// counts as a new period.
#include "engine/Engine.h"
#include "engine/PaperLocking.h"
#include "engine/SettingsStore.h"

namespace {

QDateTime nowUtc() {
    return QDateTime::fromMSecsSinceEpoch(
        static_cast<qint64>(platform::qt::Clock::seconds() * 1000.0), Qt::UTC);
}

}  // namespace

Schedule::Period Engine::period(const QDateTime& at) const {
    return Schedule::periodAt(
        {dayHour(), eveningHour(), nightHour(), dayMode(), eveningMode(), nightMode()}, at);
}

void Engine::restoreLastPeriod() {
    const auto name = d_.object(SettingsStore::lastPeriodKey);
    const auto at = d_.object(SettingsStore::lastPeriodAtKey);
    const std::string* storedName = name ? name->asString() : nullptr;
    const plist::Date* storedAt = at ? at->asDate() : nullptr;
    std::optional<QString> nameText;
    if (storedName) nameText = QString::fromStdString(*storedName);
    std::optional<QDateTime> stamp;
    if (storedAt)
        stamp = QDateTime::fromMSecsSinceEpoch(
            static_cast<qint64>(storedAt->unixSeconds() * 1000.0), Qt::UTC);
    lastPeriod_ = Schedule::restored(nameText, stamp, period(nowUtc()));
}

void Engine::runSchedule() {
    const Schedule::RunInputs in{.autoSchedule = autoSchedule(),
                                 .enabled = enabled(),
                                 .held = scheduleHeld(),
                                 .stopped = stopped(),
                                 .paperLock = paperLock_->held(),
                                 .mode = mode(),
                                 .lastPeriod = lastPeriod_};
    if (!in.autoSchedule || !in.enabled || in.held || in.stopped) return;
    const Schedule::RunOutcome out = Schedule::run(in, period(nowUtc()));
    if (out.record) {
        lastPeriod_ = out.record;
        // Straight to the defaults: no save of the other settings, no announcement.
        d_.set(SettingsStore::lastPeriodKey, out.record->name.toStdString());
        d_.set(SettingsStore::lastPeriodAtKey,
               plist::Date::fromUnix(platform::qt::Clock::seconds()));
    }
    if (out.switchTo) setMode(*out.switchTo);
}
