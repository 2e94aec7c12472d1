// The Qt forms of the signal and process-exit sources: handlers run on the event loop.
#include <pthread.h>
#include <signal.h>

#include <cerrno>

#include "AppFixture.h"
#include "platform/qt/QtProcessExitSource.h"
#include "platform/qt/QtSignalSource.h"

namespace {

using namespace std::chrono_literals;
using platform::qt::QtProcessExitSource;
using platform::qt::QtSignalSource;

class QtSourcesTest : public apptest::AppFixture {};

// Signals go to this thread only, so no other thread of the test can take them.
void sendToSelf(int signal) {
    // The signal goes to one thread, not the whole process, so it lands where the test and its
    // loop run.
    ASSERT_EQ(::pthread_kill(::pthread_self(), signal), 0);
}

TEST_F(QtSourcesTest, ASignalRunsTheHandlerOnTheLoopOncePerBurst) {
    int runs = 0;
    // The handler only counts, so the number of runs can be told apart from the number of signals
    // sent.
    QtSignalSource source(SIGUSR1, [&] { ++runs; });
    ASSERT_EQ(source.error(), 0);
    sendToSelf(SIGUSR1);
    sendToSelf(SIGUSR1);
    EXPECT_EQ(runs, 0) << "ran outside the loop";
    EXPECT_TRUE(spinUntil([&] { return runs > 0; }));
    // Without this wait the count would be read right after the first run, and a second one still
    // on its way would go unseen.
    spinFor(50ms);
    EXPECT_EQ(runs, 1);
    source.cancel();
    sendToSelf(SIGUSR1);  // blocked for good: it stays pending and nothing runs
    spinFor(50ms);
    EXPECT_EQ(runs, 1);
}

TEST_F(QtSourcesTest, ASignalSentBeforeTheSourceExistsIsDelivered) {
    // Blocking has to come before the send: left unblocked and unhandled, SIGUSR2 would end the
    // test process. Blocked, it stays pending until the source made below takes it.
    ASSERT_EQ(QtSignalSource::blockEarly(SIGUSR2), 0);
    sendToSelf(SIGUSR2);
    bool ran = false;
    QtSignalSource source(SIGUSR2, [&] { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_TRUE(spinUntil([&] { return ran; }));
}

TEST_F(QtSourcesTest, SignalsThatCannotBeCaughtAreRefused) {
    // SIGKILL and SIGSTOP cannot be caught, 0 is no signal and 1000 is beyond the range. The
    // refusal shows in error().
    for (int signal : {SIGKILL, SIGSTOP, 0, 1000}) {
        QtSignalSource source(signal, [] {});
        EXPECT_EQ(source.error(), EINVAL) << signal;
    }
}

TEST_F(QtSourcesTest, AProcessExitRunsTheHandlerOnTheLoop) {
    const pid_t child = mirltest::startProgram("/bin/sleep", {"0.2"});
    ASSERT_GT(child, 0);
    bool exited = false;
    QtProcessExitSource source(child, [&] { exited = true; });
    EXPECT_EQ(source.error(), 0);
    EXPECT_TRUE(spinUntil([&] { return exited; }));
    EXPECT_TRUE(source.fired());
    // The source leaves the exit status to be collected: waitExit still gets the child's 0 after
    // the handler has run.
    EXPECT_EQ(mirltest::waitExit(child), 0);
}

TEST_F(QtSourcesTest, NoProcessCountsAsEndedButNeverInsideTheConstructor) {
    // No process has the number 0 or -5, and 999999999 is above the largest pid Linux gives out.
    for (pid_t pid : {0, -5, 999999999}) {
        bool exited = false;
        QtProcessExitSource source(pid, [&] { exited = true; });
        EXPECT_FALSE(exited) << pid;
        EXPECT_TRUE(spinUntil([&] { return exited; })) << pid;
    }
}

TEST_F(QtSourcesTest, ACancelledExitSourceStaysQuiet) {
    const pid_t child = mirltest::startProgram("/bin/sleep", {"0.1"});
    bool exited = false;
    QtProcessExitSource source(child, [&] { exited = true; });
    source.cancel();
    // Once this returns the child has ended, so the spin below covers the time in which a live
    // source would have fired.
    EXPECT_EQ(mirltest::waitExit(child), 0);
    spinFor(100ms);
    EXPECT_FALSE(exited);
}

}  // namespace
