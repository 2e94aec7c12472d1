// Pausing on the engine: the listed application in front steps the paper look aside, through
// the activation notice at once and the upkeep tick otherwise.
#include "engine/Engine.h"
#include "engine/Pausing.h"
#include "platform/Events.h"

void Engine::observeAppActivation() {
    observe(platform::events::Center::workspace,
            platform::events::kDidActivateApplicationNotification, [this] { appActivated(); });
}

void Engine::appActivated() {
    updatePausedApp();
}

void Engine::updatePausedApp() {
    if (stopped_) return;
    Pausing::PauseList list;
    for (auto it = pauseApps_.cbegin(); it != pauseApps_.cend(); ++it)
        list.emplace(it.key().toStdString(), it.value().toStdString());
    // The workspace is asked only when something is listed.
    const auto front = list.empty() ? std::nullopt : Pausing::frontBundleIdentifier();
    const auto candidate = Pausing::candidate(list, front, paperLock.has_value());
    std::optional<std::string> paused;
    if (pausedApp_) paused = pausedApp_->toStdString();
    const Pausing::Update update = Pausing::update(paused, candidate, enabled_, running_);
    if (!update.changed) return;
    setPausedApp(candidate ? std::optional<QString>(QString::fromStdString(*candidate))
                           : std::nullopt);
    if (update.reapply) apply(false, false, 0.6, 0);
}

std::optional<QString> Engine::pauseNote() const {
    std::optional<std::string> paused;
    if (pausedApp_) paused = pausedApp_->toStdString();
    const auto note = Pausing::pauseNote(enabled_, paused);
    if (!note) return std::nullopt;
    return QString::fromStdString(*note);
}
