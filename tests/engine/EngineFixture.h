#pragma once
// Engine tests run on Qt's offscreen platform with a fresh simulated Mac each, as the application
// ("app.mirl.Screen", so the settings domain is the standard defaults), with the clock frozen and
// the restore's half-second wait reduced to one pass of the event loop.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <QObject>
#include <chrono>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "host/Calls.h"
#include "host/State.h"
#include "platform/Defaults.h"
#include "platform/qt/StateWatcher.h"
#include "support/HostFixture.h"

namespace enginetest {

// Counts the D-Bus signals routed to its slot.
class SignalCounter : public QObject {
    Q_OBJECT
public:
    int count = 0;
public slots:
    void hit() { ++count; }
};

// Hears this process's change announcements ("app.mirl.Screen.changed") on a connection of its
// own; other tests share the session bus and post the same signal.
class ChangeListener {
public:
    ChangeListener();
    ~ChangeListener();
    // Whether there is a session bus to listen on.
    bool listening() const { return listening_; }
    // The announcements heard since the last call: a marker sent after them over the engine's
    // connection arrives after them, so all of them are in.
    int heard();

private:
    bool listening_ = false;
    SignalCounter changed_, marker_;
};

// Waits until the process blocks SIGTERM (the guard has armed its signal source).
bool waitUntilBlocksSigterm(pid_t pid, std::chrono::milliseconds timeout);

class EngineFixture : public mirltest::HostFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new engine over the test's domain; the settings load now. Its events come from the
    // test's own state watcher unless the options name another.
    std::unique_ptr<Engine> makeEngine(Engine::Options options = {});
    platform::qt::StateWatcher& watcher() { return *watcher_; }
    platform::Defaults& prefs() { return *prefs_; }

    // The state file's value at `path`, as a double / bool.
    static double number(const std::string& path);
    static bool flag(const std::string& path);
    // Night Shift strengths sent since the last host::calls::clear() (0 for "switched off").
    static std::vector<double> nightShiftSends();

private:
    std::optional<platform::Defaults> prefs_;
    // Per test: the application's shared watcher would follow one machine for the process.
    std::unique_ptr<platform::qt::StateWatcher> watcher_;
};

}  // namespace enginetest
