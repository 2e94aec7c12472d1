#pragma once
// Turns outside changes of the simulated Mac's state into the system events the application
// observes. It watches <root>/state.json and the root directory with QFileSystemWatcher (no
// polling), re-arms after every atomic replace, and on each change compares the new state with
// the last one section by section: only a section's own projection counts, so the
// application's own writes (filters, Night Shift and backlight, 40 a second during a fade) never
// look like an event. A burst of file events is read once per pass of the event loop.
// Main thread only. An unreadable state file reads as a fresh machine (host::read()).
#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "platform/Events.h"

namespace platform::qt {

class StateWatcher : public QObject {
    Q_OBJECT
public:
    // The process's watcher, made on first use (needs the application object).
    static StateWatcher& shared();

    explicit StateWatcher(QObject* parent = nullptr);

    // Reads the state now and emits what changed since the last read; the watcher calls it
    // itself after file events, tests may call it directly.
    void check();

signals:
    // A display reconfiguration callback: first the begin call of every display touched, then
    // the after calls (flags as in platform/DisplayReconfiguration.h).
    void displayReconfigured(std::uint32_t display, std::uint32_t flags);
    // A notification of one of the system's centres (names in platform/Events.h), once per
    // event the simulated Mac counted: the appearance, the screens' and the system's sleep and
    // wake, the activation of another application (also when "frontmost" was set by hand) and
    // the clock. The two lock notices are distributed notifications with a D-Bus form: they go
    // to the session bus (platform/qt/DistributedNotifications.h) instead, as the system posts
    // them to every process. The hot key goes to platform::hotkey::press().
    void notificationPosted(platform::events::Center center, const QString& name);

private:
    void arm();
    void scheduleCheck();
    void screenLayoutSection(const nlohmann::json& before, const nlohmann::json& after);

    void deliverEvents(const nlohmann::json& before, const nlohmann::json& after);

    QFileSystemWatcher files_;
    QTimer coalesce_;
    nlohmann::json last_;
};

// CGDisplayRegisterReconfigurationCallback over the shared watcher: the callback runs on the main
// thread for every reconfiguration until the process ends. Returns 0 (kCGErrorSuccess).
using DisplayReconfigurationCallback = void (*)(std::uint32_t display, std::uint32_t flags,
                                                void* userInfo);
int registerDisplayReconfigurationCallback(DisplayReconfigurationCallback callback, void* userInfo);

}  // namespace platform::qt
