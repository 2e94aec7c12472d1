// Pausing on the engine.
#include "engine/PauseWatch.h"

#include "engine/Engine.h"
#include "engine/PaperLocking.h"
#include "engine/Published.h"

Pausing::PauseList PauseWatch::listOf(const QMap<QString, QString>& apps) {
    Pausing::PauseList list;
    for (auto it = apps.cbegin(); it != apps.cend(); ++it)
        list.emplace(it.key().toStdString(), it.value().toStdString());
    return list;
}

void PauseWatch::setPausedApp(const std::optional<QString>& value) {
    publish(pausedApp_, value, engine_, &Engine::pausedAppChanged);
}

// Runs on each upkeep tick as well as on activation, so an unchanged candidate has to end it
// before any signal or apply.
void PauseWatch::update() {
    if (engine_.stopped()) return;
    const Pausing::PauseList list = listOf(engine_.pauseApps());
    // The workspace is asked only when something is listed.
    const auto front = list.empty() ? std::nullopt : Pausing::frontBundleIdentifier();
    // A held paper lock leaves no candidate, so an update after a lock is set ends a running
    // pause.
    const auto candidate = Pausing::candidate(list, front, engine_.paperLock().held());
    std::optional<std::string> paused;
    // pausedApp_ holds the name from the list, because candidate() returns the entry's value and
    // not its key.
    if (pausedApp_) paused = pausedApp_->toStdString();
    const Pausing::Update update =
        Pausing::update(paused, candidate, engine_.enabled(), engine_.running());
    if (!update.changed) return;
    // Published before apply(), so that a look worked out there can already see the new value.
    setPausedApp(candidate ? std::optional<QString>(QString::fromStdString(*candidate))
                           : std::nullopt);
    if (update.reapply) engine_.apply({.save = false});
}
