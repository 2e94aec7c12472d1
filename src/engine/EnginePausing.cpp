// The pause list on the engine: what the user adds and removes, and the note the panel shows.
// Which application pauses the look now is PauseWatch's.
#include "engine/Engine.h"
#include "engine/PauseWatch.h"
#include "engine/Pausing.h"
#include "platform/Bundle.h"

std::optional<QString> Engine::pauseNote() const {
    std::optional<std::string> paused;
    if (pausedApp()) paused = pausedApp()->toStdString();
    const auto note = Pausing::pauseNote(enabled(), paused);
    if (!note) return std::nullopt;
    return QString::fromStdString(*note);
}

bool Engine::addPauseApps(const std::vector<std::filesystem::path>& urls) {
    const Pausing::PauseList list = PauseWatch::listOf(pauseApps_);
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
