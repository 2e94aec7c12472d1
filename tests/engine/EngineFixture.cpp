/*
 * Gives the engine tests their surroundings: one Qt application for the whole process, and around
 * each test a fresh simulated host, a frozen clock and a state watcher. Engines made by the
 * fixture take their events from that watcher unless the options name another source. The listener
 * counts change signals on a second bus connection and uses a marker signal to know that the
 * earlier ones are in.
 */
#include "EngineFixture.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QTest>
#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>

#include "platform/Bundle.h"
#include "platform/RunLoop.h"
#include "platform/qt/Clock.h"
#include "platform/qt/DistributedNotifications.h"
#include "system/Domain.h"

namespace enginetest {

namespace {

// One application object per test process, on the offscreen platform.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // The platform is picked while QApplication is constructed, so the variable has to be set
        // first. The argument count and array are static because Qt keeps referring to them for as
        // long as the application object lives.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "engine_tests";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<QApplication> app_;
};

// Registered during static initialisation, so it is in place before the tests run; GoogleTest owns
// and deletes the object.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

void onePass(double) {
    QCoreApplication::processEvents();
}

}  // namespace

bool waitUntilBlocksSigterm(pid_t pid, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(status, line);) {
            // The mask is hexadecimal with signal n at bit n - 1: SIGTERM is 15, so its bit is
            // 0x4000. A process that has gone has no status file to read, and the wait then lasts
            // until the timeout.
            if (line.rfind("SigBlk:", 0) == 0 &&
                (std::stoull(line.substr(7), nullptr, 16) & (1ull << (SIGTERM - 1))))
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

void EngineFixture::SetUp() {
    HostFixture::SetUp();
    platform::bundle::setMainIdentifierForTesting(Domain::name);
    platform::runloop::setRunner(&onePass);
    // 2026-06-15 12:00 local: an ordinary day-time moment.
    platform::qt::Clock::set(std::chrono::system_clock::from_time_t(
        QDateTime(QDate(2026, 6, 15), QTime(12, 0)).toSecsSinceEpoch()));
    prefs_ = Domain::open();
    watcher_ = std::make_unique<platform::qt::StateWatcher>();
    host::calls::clear();
}

void EngineFixture::TearDown() {
    watcher_.reset();
    platform::qt::Clock::reset();
    platform::runloop::setRunner(nullptr);
    HostFixture::TearDown();
}

std::unique_ptr<Engine> EngineFixture::makeEngine(Engine::Options options) {
    if (!options.events) options.events = watcher_.get();
    return std::make_unique<Engine>(*prefs_, std::move(options));
}

double EngineFixture::number(const std::string& path) {
    return host::get(path).value_or(host::Json()).get<double>();
}

bool EngineFixture::flag(const std::string& path) {
    return host::get(path).value_or(host::Json()).get<bool>();
}

// A strength counts only once a setEnabled: call follows it: strength 0.5, then on, then off gives
// {0.5, 0}.
std::vector<double> EngineFixture::nightShiftSends() {
    std::vector<double> sends;
    double strength = 0;
    for (const auto& call : host::calls::all()) {
        if (call.name == "setStrength:commit:") strength = call.args[0].get<double>();
        if (call.name == "setEnabled:") sends.push_back(call.args[0].get<bool>() ? strength : 0);
    }
    return sends;
}

namespace {
const char* const kListener = "enginetest.listener";
}  // namespace

ChangeListener::ChangeListener() {
    QDBusConnection listener =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, kListener);
    if (!listener.isConnected()) return;
    const auto name = platform::qt::distributed::signalName("app.mirl.Screen.changed");
    // Matching on this process's unique bus name keeps out the same signal sent by other
    // processes.
    const QString self = QDBusConnection::sessionBus().baseService();
    listening_ =
        listener.connect(self, name.path, name.interface, name.member, &changed_, SLOT(hit())) &&
        listener.connect(self, "/mirl/test", "mirl.test", "marker", &marker_, SLOT(hit()));
    // A round trip, so the bus has both match rules before anything is sent.
    listener.interface()->isServiceRegistered("org.freedesktop.DBus");
}

ChangeListener::~ChangeListener() {
    QDBusConnection::disconnectFromBus(kListener);
}

int ChangeListener::heard() {
    // Cleared first, or the marker of an earlier call would end the wait at once. Without a
    // session bus no marker arrives and the expectation fails after 10 seconds, so callers check
    // listening() beforehand.
    marker_.count = 0;
    QDBusConnection::sessionBus().send(
        QDBusMessage::createSignal("/mirl/test", "mirl.test", "marker"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return marker_.count > 0; }, 10000));
    return std::exchange(changed_.count, 0);
}

}  // namespace enginetest
