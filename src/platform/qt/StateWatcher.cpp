#include "platform/qt/StateWatcher.h"

#include <QCoreApplication>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "host/Root.h"
#include "host/State.h"
#include "platform/DisplayReconfiguration.h"
#include "platform/HotKey.h"
#include "platform/PowerSources.h"
#include "platform/qt/DistributedNotifications.h"

namespace platform::qt {

namespace {
QString statePath() {
    return QString::fromStdString((host::root() / "state.json").string());
}
}  // namespace

StateWatcher& StateWatcher::shared() {
    static StateWatcher* watcher = new StateWatcher(QCoreApplication::instance());
    return *watcher;
}

StateWatcher::StateWatcher(QObject* parent) : QObject(parent) {
    coalesce_.setSingleShot(true);
    coalesce_.setInterval(0);
    connect(&coalesce_, &QTimer::timeout, this, &StateWatcher::check);
    connect(&files_, &QFileSystemWatcher::fileChanged, this, &StateWatcher::scheduleCheck);
    connect(&files_, &QFileSystemWatcher::directoryChanged, this, &StateWatcher::scheduleCheck);
    last_ = host::read();
    arm();
}

// An atomic replace puts a new file at the path: the watch on the old one goes with it, so the
// path is added again whenever it is missing from the list. The directory watch sees a state
// file that did not exist yet, and the one that replaces a path no file can be watched at (a
// link in a loop or to nothing, a folder), which reads as fresh.
void StateWatcher::arm() {
    const QString dir = QString::fromStdString(host::ensureDir(host::root()).string());
    if (!files_.directories().contains(dir)) files_.addPath(dir);
    const QString file = statePath();
    std::error_code ec;
    if (!files_.files().contains(file) && std::filesystem::is_regular_file(file.toStdString(), ec))
        files_.addPath(file);
}

void StateWatcher::scheduleCheck() {
    if (!coalesce_.isActive()) coalesce_.start();
}

// Each section of the state that stands for system events: a pure comparison of its own
// projection, and the signals it turns into. Another event is another section.
void StateWatcher::check() {
    arm();
    nlohmann::json now = host::read();
    const nlohmann::json before = std::exchange(last_, std::move(now));
    screenLayoutSection(before, last_);
    powerSection(before, last_);
    deliverEvents(before, last_);
}

// Any change of the power sources is a power-source notification, as the system sends one for
// every change of any source; the callbacks sort out whether anything they follow moved.
void StateWatcher::powerSection(const nlohmann::json& before, const nlohmann::json& after) {
    const auto power = [](const nlohmann::json& state) {
        auto it = state.is_object() ? state.find("power") : state.end();
        return it == state.end() ? nlohmann::json() : *it;
    };
    if (power(before) != power(after)) platform::power::deliverChange();
}

void StateWatcher::screenLayoutSection(const nlohmann::json& before, const nlohmann::json& after) {
    for (const auto& call : cg::reconfigurations(before, after))
        emit displayReconfigured(call.display, call.flags);
}

// The momentary events counted since the last read, in the order events::fired() gives.
void StateWatcher::deliverEvents(const nlohmann::json& before, const nlohmann::json& after) {
    bool activated = false;
    for (const auto& [name, times] :
         events::fired(events::counters(before), events::counters(after))) {
        for (std::uint64_t i = 0; i < times; ++i) {
            if (name == events::kHotKey) {
                hotkey::press(hotkey::kPaperKey);
            } else if (name == events::kReconfigure) {
                std::vector<cg::DirectDisplayID> online(16);
                std::uint32_t count = 0;
                cg::getOnlineDisplayList(static_cast<std::uint32_t>(online.size()), online.data(),
                                         &count);
                online.resize(count);
                for (auto id : online)
                    emit displayReconfigured(id, cg::kDisplayBeginConfigurationFlag);
                for (auto id : online) emit displayReconfigured(id, cg::kDisplaySetModeFlag);
            } else if (auto posted = events::notificationOf(name)) {
                activated = activated || name == events::kActivate;
                const QString notification = QString::fromUtf8(posted->name);
                const bool onBus = posted->center == events::Center::distributed &&
                                   !distributed::signalName(notification).member.isEmpty();
                if (onBus)
                    distributed::post(notification);
                else
                    emit notificationPosted(posted->center, notification);
            }
        }
    }
    const auto front = [](const nlohmann::json& state) {
        auto it = state.is_object() ? state.find("frontmost") : state.end();
        return it == state.end() ? nlohmann::json() : *it;
    };
    if (!activated && front(before) != front(after))
        emit notificationPosted(events::Center::workspace,
                                QString::fromUtf8(events::kDidActivateApplicationNotification));
}

int registerDisplayReconfigurationCallback(DisplayReconfigurationCallback callback,
                                           void* userInfo) {
    if (!callback) return 0;
    QObject::connect(
        &StateWatcher::shared(), &StateWatcher::displayReconfigured, &StateWatcher::shared(),
        [callback, userInfo](std::uint32_t d, std::uint32_t f) { callback(d, f, userInfo); });
    return 0;
}

}  // namespace platform::qt
