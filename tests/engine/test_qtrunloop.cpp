// The application's run loop: runCurrentFor() spins Qt's loop, main-queue hops and delayed work.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include "EngineFixture.h"
#include "platform/RunLoop.h"
#include "platform/qt/Clock.h"
#include "platform/qt/QtRunLoop.h"

namespace {

class QtRunLoopTest : public enginetest::EngineFixture {};

TEST_F(QtRunLoopTest, RunCurrentForRunsQtTimersAndQueuedWork) {
    // Installed before `runCurrentFor`, so that waiting there turns Qt's loop, and removed at the
    // end of the test so that later tests do not inherit it.
    platform::qt::installRunLoop();
    int queued = 0, timed = 0;
    platform::qt::runOnMain([&] { ++queued; });
    // The 20 ms timer fits well inside the 100 ms run. The check on elapsed time accepts 90 ms,
    // which leaves 10 ms for timers that fire a little early.
    QTimer::singleShot(20, [&] { ++timed; });
    QElapsedTimer elapsed;
    elapsed.start();
    platform::runloop::runCurrentFor(0.1);
    EXPECT_EQ(queued, 1);
    EXPECT_EQ(timed, 1);
    EXPECT_GE(elapsed.elapsed(), 90);
    platform::qt::uninstallRunLoop();
}

TEST_F(QtRunLoopTest, DelayedWorkRunsOnceAndOnlyTheLastScheduled) {
    platform::qt::DelayedWork work;
    std::vector<int> ran;
    work.schedule(10, [&] { ran.push_back(1); });
    // Scheduling again replaces the waiting job, so 1 never reaches `ran`.
    work.schedule(10, [&] { ran.push_back(2); });
    EXPECT_TRUE(work.pending());
    work.fireNow();
    // The first `fireNow` used up the job, so this one finds nothing to run and adds no second 2.
    work.fireNow();
    EXPECT_EQ(ran, std::vector<int>{2});
    EXPECT_FALSE(work.pending());

    work.schedule(0, [&] { ran.push_back(3); });
    work.cancel();
    // A job with no delay could run in this turn of the loop; cancelling it first is what keeps 3
    // out.
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, std::vector<int>{2});

    // The real timer runs it too.
    work.schedule(0.01, [&] { ran.push_back(4); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !work.pending(); }, 5000));
    EXPECT_EQ(ran, (std::vector<int>{2, 4}));
}

TEST_F(QtRunLoopTest, TheClockCanBeSetAndAdvanced) {
    const auto t = std::chrono::system_clock::from_time_t(1'800'000'000);
    platform::qt::Clock::set(t);
    platform::qt::Clock::advance(1.5);
    EXPECT_DOUBLE_EQ(platform::qt::Clock::seconds(), 1'800'000'001.5);
    // Goes back to the real time, so the set value does not leak into later code. The 5 second
    // tolerance covers the gap between the two clock readings.
    platform::qt::Clock::reset();
    EXPECT_NEAR(
        platform::qt::Clock::seconds(),
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count(),
        5);
}

}  // namespace
