// The state watcher turns the simulated Mac's event verbs into notifications, hot-key presses
// and reconfiguration callbacks.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "host/State.h"
#include "host/Verbs.h"
#include "platform/DisplayReconfiguration.h"
#include "platform/HotKey.h"
#include "platform/qt/StateWatcher.h"
#include "support/HostFixture.h"

namespace {

namespace events = platform::events;
namespace hotkey = platform::hotkey;

// QDBusConnection::connect finds its slot by the SLOT() string, so the receiver has to be a
// QObject with Q_OBJECT. As the class stands in a .cpp file, the .moc include at the end of the
// file is needed too.
class SignalCatcher : public QObject {
    Q_OBJECT
public:
    QString sender;  // only this connection's signals count: the bus may be shared
    QStringList members;
public slots:
    void caught(const QDBusMessage& message) {
        if (message.service() == sender) members << message.member();
    }
};

// Each test changes the simulated Mac through verbs or state writes, calls check(), and then reads
// what the watcher's signals left in `posted` and `calls`. The connections are direct, so both are
// filled by the time check() returns and no event loop has to run.
class StateWatcherEventsTest : public mirltest::HostFixture {
protected:
    void SetUp() override {
        mirltest::HostFixture::SetUp();
        // A process can hold only one application object, so one that exists already is used as it
        // is.
        if (!QCoreApplication::instance()) app_ = std::make_unique<QCoreApplication>(argc_, argv_);
        watcher_ = std::make_unique<platform::qt::StateWatcher>();
        QObject::connect(
            watcher_.get(), &platform::qt::StateWatcher::notificationPosted,
            [this](events::Center, const QString& name) { posted.push_back(name.toStdString()); });
        QObject::connect(watcher_.get(), &platform::qt::StateWatcher::displayReconfigured,
                         [this](std::uint32_t display, std::uint32_t flags) {
                             calls.push_back({display, flags});
                         });
    }
    void TearDown() override {
        // The watcher goes before the base fixture takes down the host state it was made on.
        watcher_.reset();
        // The handler a test installs counts in a local variable that is gone by now, so it must
        // not stay for the next test.
        hotkey::resetForTesting();
        mirltest::HostFixture::TearDown();
    }
    void check() { watcher_->check(); }

    std::vector<std::string> posted;
    std::vector<platform::cg::DisplayReconfiguration> calls;

private:
    // QCoreApplication keeps references to argc and argv. The three members stand before app_ so
    // that they are destroyed after it.
    int argc_ = 1;
    char name_[16] = "app_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QCoreApplication> app_;
    std::unique_ptr<platform::qt::StateWatcher> watcher_;
};

TEST_F(StateWatcherEventsTest, LockNoticesGoToTheSessionBus) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) GTEST_SKIP() << "no D-Bus session bus";
    SignalCatcher catcher;
    // Signals carry the unique name of the connection that sent them, which is what caught()
    // compares with.
    catcher.sender = bus.baseService();
    for (const char* member : {"screenIsLocked", "screenIsUnlocked"})
        ASSERT_TRUE(bus.connect({}, "/com/apple", "com.apple", member, &catcher,
                                SLOT(caught(QDBusMessage))));
    // The match rules go to the bus without a reply; a blocking call behind them makes sure
    // they are in place before the notices are sent.
    ASSERT_TRUE(bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus")));
    // A new connection holds back what it receives until the event loop has run once; a signal
    // held back that way is delivered after the ones that come in once delivery resumes, so
    // the order would not be the one sent.
    QCoreApplication::processEvents();
    host::verbs::lock();
    host::verbs::unlock();
    check();
    // The lock notices travel over the bus alone and are not repeated as notificationPosted.
    EXPECT_TRUE(posted.empty());
    QElapsedTimer waited;
    waited.start();
    // Gives up after five seconds, so a lost signal fails the comparison below and does not hang
    // the test.
    while (catcher.members.size() < 2 && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(catcher.members, (QStringList{"screenIsLocked", "screenIsUnlocked"}));
}

TEST_F(StateWatcherEventsTest, VerbsBecomeTheSystemsNotifications) {
    host::verbs::appearance("dark");
    check();
    EXPECT_EQ(posted, (std::vector<std::string>{"AppleInterfaceThemeChangedNotification"}));
    posted.clear();
    check();
    EXPECT_TRUE(posted.empty()) << "nothing new";
    // Four verbs make five notices, as going to sleep announces both the machine and its screens.
    // A single check() delivers them in the order of the verbs.
    host::verbs::sleep();
    host::verbs::wake();
    host::verbs::wakeScreens();
    host::verbs::clock();
    check();
    EXPECT_EQ(posted,
              (std::vector<std::string>{
                  "NSWorkspaceWillSleepNotification", "NSWorkspaceScreensDidSleepNotification",
                  "NSWorkspaceDidWakeNotification", "NSWorkspaceScreensDidWakeNotification",
                  "NSSystemTimeZoneDidChangeNotification"}));
}

// The verb and a plain write to `frontmost` both count as an activation, and each is reported
// once: two steps, two notices.
TEST_F(StateWatcherEventsTest, ActivationOnceWhetherByVerbOrByHand) {
    host::verbs::activate("com.apple.Preview");
    check();
    host::set("frontmost", "com.apple.Safari");
    check();
    EXPECT_EQ(posted,
              (std::vector<std::string>(2, "NSWorkspaceDidActivateApplicationNotification")));
}

TEST_F(StateWatcherEventsTest, HotKeyPressesAndReconfigurationCallbacks) {
    int presses = 0;
    // The comma expression counts the press and then returns kNoErr.
    hotkey::installHandler([&](hotkey::HotKeyID) { return ++presses, hotkey::kNoErr; });
    hotkey::registerHotKey(hotkey::kVK_Escape,
                           hotkey::kControlKey | hotkey::kOptionKey | hotkey::kCmdKey,
                           {hotkey::fourCharCode("VKRD"), 1});
    // The presses pile up before the one check() below, and none may be merged with another: three
    // verbs, three calls of the handler.
    host::verbs::hotKey();
    host::verbs::hotKey();
    host::verbs::hotKey();
    host::verbs::reconfigure();
    check();
    EXPECT_EQ(presses, 3);
    // One verb gives a pair of calls for display 1, the begin flag first and then the change
    // itself.
    EXPECT_EQ(calls, (std::vector<platform::cg::DisplayReconfiguration>{
                         {1, platform::cg::kDisplayBeginConfigurationFlag},
                         {1, platform::cg::kDisplaySetModeFlag}}));
}

}  // namespace

#include "test_statewatcher_events.moc"
