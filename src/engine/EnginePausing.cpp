// Pausing on the engine: the listed application in front steps the paper look aside, through
// the activation notice at once and the upkeep tick otherwise.
#include "engine/Engine.h"
#include "engine/Pausing.h"
#include "platform/Bundle.h"
#include "platform/Events.h"

namespace {

Pausing::PauseList pauseList(const QMap<QString, QString>& apps) {
    Pausing::PauseList list;
    for (auto it = apps.cbegin(); it != apps.cend(); ++it)
        list.emplace(it.key().toStdString(), it.value().toStdString());
    return list;
}

}  // namespace

void Engine::observeAppActivation() {
    observe(platform::events::Center::workspace,
            platform::events::kDidActivateApplicationNotification, [this] { appActivated(); });
}

void Engine::appActivated() {
    updatePausedApp();
}

void Engine::updatePausedApp() {
    if (stopped_) return;
    const Pausing::PauseList list = pauseList(pauseApps_);
    // The workspace is asked only when something is listed.
    const auto front = list.empty() ? std::nullopt : Pausing::frontBundleIdentifier();
    const auto candidate = Pausing::candidate(list, front, paperLock.has_value());
    std::optional<std::string> paused;
    if (pausedApp_) paused = pausedApp_->toStdString();
    const Pausing::Update update = Pausing::update(paused, candidate, enabled_, running_);
    if (!update.changed) return;
    setPausedApp(candidate ? std::optional<QString>(QString::fromStdString(*candidate))
                           : std::nullopt);
    if (update.reapply) apply({.save = false});
}

std::optional<QString> Engine::pauseNote() const {
    std::optional<std::string> paused;
    if (pausedApp_) paused = pausedApp_->toStdString();
    const auto note = Pausing::pauseNote(enabled_, paused);
    if (!note) return std::nullopt;
    return QString::fromStdString(*note);
}

bool Engine::addPauseApps(const std::vector<std::filesystem::path>& urls) {
    const Pausing::PauseList list = pauseList(pauseApps_);
    std::vector<Pausing::Pick> picks;
    for (const auto& url : urls) picks.push_back({url, platform::bundle::infoDictionaryOf(url)});
    const Pausing::Added added = Pausing::add(list, picks);
    if (added.list != list) {
        QMap<QString, QString> apps;
        for (const auto& [id, name] : added.list)
            apps.insert(QString::fromStdString(id), QString::fromStdString(name));
        setPauseApps(apps);
    }
    return added.allAdded;
}

void Engine::removePauseApp(const QString& bundleIdentifier) {
    if (!pauseApps_.contains(bundleIdentifier)) return;
    QMap<QString, QString> apps = pauseApps_;
    apps.remove(bundleIdentifier);
    setPauseApps(apps);
}
