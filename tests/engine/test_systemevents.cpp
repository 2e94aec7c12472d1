// The system events' decisions and the settle debouncer.
#include "engine/SystemEvents.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <memory>

#include "engine/Settle.h"
#include "host/Verbs.h"
#include "platform/CoreGraphics.h"
#include "platform/DisplayReconfiguration.h"
#include "platform/Events.h"
#include "support/HostFixture.h"

namespace {

class SystemEventsTest : public mirltest::HostFixture {};

TEST_F(SystemEventsTest, LockStateFromTheSessionDictionary) {
    const char* key = platform::cg::kSessionScreenIsLockedKey;
    struct Row {
        const char* label;
        std::optional<plist::Dict> session;
        bool locked;
    };
    // A missing session or key means unlocked. Numbers count as locked when they are not zero, so
    // 0.5 locks without being rounded down, but the text "true" does not.
    const Row rows[] = {
        {"NoSession", std::nullopt, false},       {"NoKey", plist::Dict{}, false},
        {"True", plist::Dict{{key, true}}, true}, {"False", plist::Dict{{key, false}}, false},
        {"One", plist::Dict{{key, 1}}, true},     {"Zero", plist::Dict{{key, 0}}, false},
        {"Real", plist::Dict{{key, 0.5}}, true},  {"Text", plist::Dict{{key, "true"}}, false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(SystemEvents::screenIsLocked(r.session), r.locked) << r.label;
}

TEST_F(SystemEventsTest, ReadsTheLockAndTheScreensOfTheMachine) {
    // The unlocked, awake start is checked first, so the true results below must come from the two
    // verbs.
    EXPECT_FALSE(SystemEvents::readScreenLock());
    EXPECT_FALSE(SystemEvents::mainDisplayAsleep());
    host::verbs::lock();
    host::verbs::sleep();
    EXPECT_TRUE(SystemEvents::readScreenLock());
    EXPECT_TRUE(SystemEvents::mainDisplayAsleep());
    // A system wake with the screens still dark waits for them.
    host::verbs::wake();
    EXPECT_FALSE(SystemEvents::wakeGoesOn(platform::events::kDidWakeNotification,
                                          SystemEvents::mainDisplayAsleep()));
}

TEST_F(SystemEventsTest, WakeAndReconfigurationFilters) {
    EXPECT_FALSE(SystemEvents::wakeGoesOn(platform::events::kDidWakeNotification, true));
    EXPECT_TRUE(SystemEvents::wakeGoesOn(platform::events::kDidWakeNotification, false));
    // The notice that the screens woke goes on even when the display is reported asleep; only the
    // system's own wake notice heeds that argument.
    EXPECT_TRUE(SystemEvents::wakeGoesOn(platform::events::kScreensDidWakeNotification, true));
    // The begin flag rules a callback out whatever other flags come with it; without it even an
    // empty flag set counts.
    EXPECT_FALSE(SystemEvents::reconfigurationCounts(platform::cg::kDisplayBeginConfigurationFlag |
                                                     platform::cg::kDisplayAddFlag));
    EXPECT_TRUE(SystemEvents::reconfigurationCounts(platform::cg::kDisplayAddFlag));
    EXPECT_TRUE(SystemEvents::reconfigurationCounts(0));
    // With the first two arguments true, either of the last two is enough to turn the keys off.
    EXPECT_TRUE(SystemEvents::keysActive(true, true, false, false));
    EXPECT_FALSE(SystemEvents::keysActive(true, true, true, false));
    EXPECT_FALSE(SystemEvents::keysActive(true, true, false, true));
}

TEST_F(SystemEventsTest, SettleRunsOnlyTheLastOfABurst) {
    std::unique_ptr<QCoreApplication> app;
    int argc = 1;
    char name[] = "engine_tests";
    char* argv[] = {name, nullptr};
    // Qt's timers need an application object and a process may hold only one, so an instance that
    // already exists is reused.
    if (!QCoreApplication::instance()) app = std::make_unique<QCoreApplication>(argc, argv);
    Settle settle(SystemEvents::kSettleDelay);
    int runs = 0, last = 0;
    // Each call replaces the pending request. The counter is captured by value, so the surviving
    // closure still holds its own 3 after the loop has ended.
    for (int i = 1; i <= 3; ++i) settle.schedule([&, i] { ++runs, last = i; });
    EXPECT_TRUE(settle.pending());
    // Runs the pending request at once, which spares the test the one-second delay.
    settle.fireNow();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(last, 3);
    EXPECT_FALSE(settle.pending());
    EXPECT_EQ(settle.delay(), 1.0);

    // The timer itself runs it too, once, for the last request.
    Settle quick(0.02);
    for (int i = 1; i <= 3; ++i) quick.schedule([&, i] { ++runs, last = i * 10; });
    QElapsedTimer waited;
    waited.start();
    // The timer fires only while events are processed. The 5000 ms limit ends the wait if it never
    // does, and the checks below then fail.
    while (quick.pending() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // The count carries on from the 1 left by fireNow(), so 2 means that the timer added exactly
    // one run.
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(last, 30);
}

}  // namespace
