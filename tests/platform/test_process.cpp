// The guard's primitives: the poll loop, process-exit and signal sources, spawning children.
#include <gtest/gtest.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <memory>
#include <string>
#include <thread>

#include "platform/PollLoop.h"
#include "platform/Process.h"
#include "platform/ProcessExitSource.h"
#include "platform/RunLoop.h"
#include "platform/SignalSource.h"

// These tests drive the poll loop, the exit and signal sources and the spawn helper with real
// pipes, signals and child processes. Handlers are expected to run only while the loop runs, so a
// test sets up its sources, causes the event, runs the loop through runFor or runUntil, and then
// checks plain counters that the handlers raised. Children come from a small probe program whose
// first argument picks its behaviour. A spawned child belongs to the test, which has to reap it,
// and a sleeper must be killed first. Changes to process-wide state such as the loop runner or the
// descriptor limit are undone so that later steps can rely on it.
extern char** environ;

namespace {

using platform::PollLoop;
using platform::ProcessExitSource;
using platform::SignalSource;
namespace process = platform::process;
using Clock = std::chrono::steady_clock;

// The two literals are joined at compile time, so the macro must expand to a string literal.
const std::string kProbe = MIRL_TEST_BIN_DIR "/process_probe";

// A steady clock keeps the limits right even when the wall clock is set during a run.
double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Returns the exit status, or 128 + the signal that ended the child.
int reap(pid_t pid) {
    int status = 0;
    // This blocks until the child ends, so a sleeper must be killed before it is reaped. A child
    // that was already reaped gives -1, which no real status can be.
    if (::waitpid(pid, &status, 0) != pid) return -1;
    // Without WUNTRACED only ended children are reported, so a status that is not an exit is a
    // signal. SIGKILL, signal 9, gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// ASSERT macros need a void function, so a failure here is only recorded. Callers must check that
// the pid is positive before they signal it, since kill with -1 addresses every process the caller
// may signal.
pid_t spawnSleeper(process::SpawnOptions options = {}) {
    auto child = process::spawn(kProbe, {"sleep"}, options);
    EXPECT_TRUE(child.ok()) << child.error;
    return child.pid;
}

// Runs the loop until `done` holds or `limit` seconds pass.
template <typename Done>
void runUntil(Done done, double limit = 10) {
    // Reaching the limit is not reported here, so the caller has to check its counter afterwards.
    // A condition that already holds returns without running the loop.
    auto start = Clock::now();
    while (!done() && secondsSince(start) < limit) PollLoop::current().runFor(0.02);
}

TEST(PollLoop, RunForServesQueueTimersAndWatchesUntilTheDeadline) {
    auto& loop = PollLoop::current();
    int posted = 0, fired = 0, cancelledFired = 0, reads = 0;
    loop.post([&] { ++posted; });
    auto timer = loop.addTimer(0.05, [&] { ++fired; });
    auto cancelled = loop.addTimer(0.05, [&] { ++cancelledFired; });
    cancelled.cancel();

    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    auto watch = loop.watch(fds[0], [&] {
        char c;
        // Taking the only byte empties the pipe, so the watch has no reason to fire again.
        if (::read(fds[0], &c, 1) == 1) ++reads;
    });
    ASSERT_EQ(::write(fds[1], "x", 1), 1);

    auto start = Clock::now();
    loop.runFor(0.3);
    double elapsed = secondsSince(start);
    // All the work is done long before 0.3 seconds, yet the run must last its full time. The bound
    // of 0.29 leaves a little room for timer rounding.
    EXPECT_GE(elapsed, 0.29);
    EXPECT_LT(elapsed, 2.0);
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(timer.active());
    EXPECT_EQ(cancelledFired, 0);
    EXPECT_EQ(reads, 1);

    // A zero-length run still makes one pass; an unwatched fd is left alone.
    watch.cancel();
    ASSERT_EQ(::write(fds[1], "y", 1), 1);
    loop.post([&] { ++posted; });
    loop.runFor(0);
    EXPECT_EQ(posted, 2);
    // The byte "y" is waiting in the pipe, so a watch that survived cancel would have made this 2.
    EXPECT_EQ(reads, 1);
    ::close(fds[0]);
    ::close(fds[1]);
}

TEST(PollLoop, PostFromAnotherThreadWakesTheLoop) {
    auto& loop = PollLoop::current();
    Clock::time_point postedAt, ranAt;
    std::thread poster([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        postedAt = Clock::now();
        loop.post([&] {
            ranAt = Clock::now();
            loop.quit();
        });
    });
    auto start = Clock::now();
    loop.runFor(20);  // nothing else is due: only the post can end the wait
    double elapsed = secondsSince(start);
    // Joining comes before postedAt is read, because the other thread wrote it, and a thread
    // destroyed while joinable ends the program.
    poster.join();
    EXPECT_LT(elapsed, 5.0);
    EXPECT_LT(std::chrono::duration<double>(ranAt - postedAt).count(), 2.0);
}

// No call here asks for a negative time, so -1 shows that the runner was never called.
double runnerSeconds = -1;
void recordingRunner(double seconds) {
    runnerSeconds = seconds;
}

TEST(RunLoop, RunCurrentForNestsOnThePollLoopUnlessARunnerIsInstalled) {
    auto& loop = PollLoop::current();
    std::string order;
    // The display code runs the loop from inside work the loop is running.
    loop.post([&] {
        order += "outer ";
        PollLoop::current().post([&] { order += "inner "; });
        // The nested run must serve the queue while the outer callback is still on the stack. If
        // it did not, the order would read "outer done inner ".
        platform::runloop::runCurrentFor(0.05);
        order += "done";
    });
    loop.runFor(0.2);
    EXPECT_EQ(order, "outer inner done");

    int ran = 0;
    platform::runloop::setRunner(recordingRunner);
    loop.post([&] { ++ran; });
    platform::runloop::runCurrentFor(0.5);
    EXPECT_EQ(runnerSeconds, 0.5);
    // An installed runner takes the place of the loop, so the posted callback stays in the queue
    // until the runner is removed.
    EXPECT_EQ(ran, 0);

    // The runner outlives this test unless it is removed, and the exit handler in the next test
    // needs the real loop.
    platform::runloop::setRunner(nullptr);
    platform::runloop::runCurrentFor(0.05);
    EXPECT_EQ(ran, 1);
}

TEST(ProcessExitSource, FiresOnceWhenAWatchedChildIsKilled) {
    pid_t child = spawnSleeper();
    ASSERT_GT(child, 0);
    int fired = 0;
    // Because the handler runs the loop again, the source must count as fired before it calls the
    // handler, or the nested run could deliver the same exit twice.
    ProcessExitSource source(child, [&] {
        ++fired;
        // The guard's recovery runs the loop again from this handler.
        platform::runloop::runCurrentFor(0.05);
    });
    EXPECT_EQ(source.error(), 0);
    PollLoop::current().runFor(0.1);
    EXPECT_EQ(fired, 0);

    ASSERT_EQ(::kill(child, SIGKILL), 0);
    runUntil([&] { return fired > 0; });
    // One more run gives a wrong second delivery the chance to show.
    PollLoop::current().runFor(0.1);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(source.fired());
    // The source only reports the exit. Had it collected the child as well, reap would return -1
    // instead of 137.
    EXPECT_EQ(reap(child), 128 + SIGKILL);
}

TEST(ProcessExitSource, GoneOrInvalidPidsFireOnceOnTheLoop) {
    pid_t reaped = spawnSleeper();
    ASSERT_GT(reaped, 0);
    ::kill(reaped, SIGKILL);
    reap(reaped);

    // A reaped pid names no process any more, and 0 and -5 never name a single one. All three
    // count as already ended and not as errors.
    for (pid_t pid : {reaped, 0, -5}) {
        SCOPED_TRACE(pid);
        int fired = 0;
        ProcessExitSource source(pid, [&] { ++fired; });
        EXPECT_EQ(fired, 0) << "delivered inside the constructor";
        PollLoop::current().runFor(0.05);
        PollLoop::current().runFor(0.05);
        EXPECT_EQ(fired, 1);
        EXPECT_EQ(source.error(), 0);
    }
}

TEST(ProcessExitSource, FallsBackToCheckingWhenNoPidfdCanBeMade) {
    pid_t child = spawnSleeper();
    ASSERT_GT(child, 0);
    // The same calls once with descriptors to spare: UBSan checks a type through a pipe the
    // first time it meets it, and would misreport when none can be made.
    {
        ProcessExitSource warmUp(child, [] {});
    }
    // Leave no descriptor free, so pidfd_open fails with EMFILE.
    rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    // dup returns the lowest free descriptor. If that is 7, a limit of 7 allows only 0 to 6, which
    // are all taken, so nothing more can be opened.
    int lowest = ::dup(0);
    ASSERT_GE(lowest, 0);
    ::close(lowest);
    rlimit tight = saved;
    // Only the soft limit is lowered, so it can be raised again without privileges.
    tight.rlim_cur = lowest;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    int fired = 0;
    ProcessExitSource source(child, [&] { ++fired; });
    ::setrlimit(RLIMIT_NOFILE, &saved);
    // The error tells why no descriptor was made, but the source still works, as the kill below
    // shows.
    EXPECT_EQ(source.error(), EMFILE);

    PollLoop::current().runFor(0.25);
    EXPECT_EQ(fired, 0);
    ::kill(child, SIGKILL);
    runUntil([&] { return fired > 0; });
    PollLoop::current().runFor(0.25);
    EXPECT_EQ(fired, 1);
    reap(child);
}

TEST(ProcessExitSource, CancelledOrDestroyedSourcesStaySilent) {
    // Both sources that must stay silent share this counter.
    int fired = 0;
    // Destroyed while its immediate delivery is still queued.
    {
        ProcessExitSource gone(0, [&] { ++fired; });
    }

    pid_t child = spawnSleeper();
    ASSERT_GT(child, 0);
    ProcessExitSource cancelled(child, [&] { ++fired; });
    cancelled.cancel();

    // A handler that drops its own source.
    pid_t other = spawnSleeper();
    ASSERT_GT(other, 0);
    int selfDropped = 0;
    // The pointer is declared first because the handler captures it by reference and resets it.
    std::unique_ptr<ProcessExitSource> dropping;
    dropping = std::make_unique<ProcessExitSource>(other, [&] {
        ++selfDropped;
        // This destroys the source while its handler is running, so the handler touches no
        // captured state afterwards.
        dropping.reset();
    });

    ::kill(child, SIGKILL);
    ::kill(other, SIGKILL);
    runUntil([&] { return selfDropped > 0; });
    PollLoop::current().runFor(0.1);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(selfDropped, 1);
    EXPECT_EQ(dropping, nullptr);
    reap(child);
    reap(other);
}

TEST(SignalSource, SigtermToSelfRunsOnTheLoop) {
    int handled = 0;
    SignalSource source(SIGTERM, [&] { ++handled; });
    ASSERT_EQ(source.error(), 0);
    EXPECT_FALSE(source.pending());

    ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
    // The signal is held until the loop runs. With the default action in force it would have ended
    // the test process.
    EXPECT_TRUE(source.pending());
    EXPECT_EQ(handled, 0);
    runUntil([&] { return handled > 0; });
    EXPECT_EQ(handled, 1);
    EXPECT_FALSE(source.pending());

    // Later signals keep coming through the same source.
    ::kill(::getpid(), SIGTERM);
    runUntil([&] { return handled > 1; });
    EXPECT_EQ(handled, 2);

    // 0 and 1000 are not signal numbers, and SIGKILL and SIGSTOP can be neither caught nor
    // blocked.
    for (int bad : {0, SIGKILL, SIGSTOP, 1000}) {
        SignalSource invalid(bad, [] {});
        EXPECT_EQ(invalid.error(), EINVAL) << bad;
    }
}

TEST(SignalSource, SignalPendingBeforeTheSourceIsDelivered) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    // Blocking comes first, so that SIGTERM stays pending instead of ending the process before a
    // source exists.
    ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &set, nullptr), 0);
    ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);

    int handled = 0;
    SignalSource source(SIGTERM, [&] { ++handled; });
    ASSERT_EQ(source.error(), 0);
    EXPECT_TRUE(source.pending());
    runUntil([&] { return handled > 0; });
    EXPECT_EQ(handled, 1);
    EXPECT_FALSE(source.pending());
}

TEST(Spawn, ChildStartsWithDefaultSignalStateWhateverTheParentHas) {
    sigset_t set, old;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGUSR1);
    ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &set, &old), 0);
    // An ignored signal stays ignored across exec, and the blocked mask is inherited too. SIGTERM
    // is both blocked and ignored here, SIGUSR1 only blocked and SIGHUP only ignored.
    auto oldTerm = ::signal(SIGTERM, SIG_IGN);
    auto oldHup = ::signal(SIGHUP, SIG_IGN);

    // Control: a plain posix_spawn passes both on, so the probe does see them.
    char mode[] = "signals";
    char* argv[] = {const_cast<char*>(kProbe.c_str()), mode, nullptr};
    pid_t plain = -1;
    ASSERT_EQ(::posix_spawn(&plain, kProbe.c_str(), nullptr, nullptr, argv, environ), 0);
    // The same probe with the same argument gives 3 here and 0 below, so the difference comes from
    // how it was spawned.
    EXPECT_EQ(reap(plain), 3);

    auto child = process::spawn(kProbe, {"signals"});
    ASSERT_TRUE(child.ok()) << child.error;
    EXPECT_EQ(reap(child.pid), 0);

    ::signal(SIGTERM, oldTerm);
    ::signal(SIGHUP, oldHup);
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

TEST(Spawn, ProcessGroups) {
    for (bool own : {false, true}) {
        SCOPED_TRACE(own);
        pid_t child = spawnSleeper({.ownProcessGroup = own});
        ASSERT_GT(child, 0);
        // A child that leads its own group has a group id equal to its pid; otherwise it stays in
        // the test's group.
        EXPECT_EQ(::getpgid(child), own ? child : ::getpgrp());
        ::kill(child, SIGKILL);
        reap(child);
    }

    auto mover = process::spawn(kProbe, {"setpgid"});
    ASSERT_TRUE(mover.ok());
    EXPECT_EQ(reap(mover.pid), 0);
}

TEST(Spawn, FailuresAndLiveness) {
    struct Case {
        std::string path;
        int error;
    } cases[] = {
        {"/nonexistent/process_probe", ENOENT},
        {"/tmp", EACCES},
        {"", ENOENT},
    };
    for (const auto& c : cases) {
        auto result = process::spawn(c.path, {});
        EXPECT_FALSE(result.ok()) << c.path;
        // The failed exec is reported by the call itself, with no child left to reap.
        EXPECT_EQ(result.error, c.error) << c.path;
        EXPECT_EQ(result.pid, -1) << c.path;
    }

    EXPECT_TRUE(process::isAlive(::getpid()));
    EXPECT_EQ(process::parentPid(), ::getppid());
    // To kill, 0 and -1 mean whole sets of processes, so a bare probe with signal 0 would call
    // them alive.
    for (pid_t bad : {0, -1}) EXPECT_FALSE(process::isAlive(bad));

    pid_t child = spawnSleeper();
    ASSERT_GT(child, 0);
    EXPECT_TRUE(process::isAlive(child));
    ::kill(child, SIGKILL);
    siginfo_t info;
    // WNOWAIT waits for the end but leaves the zombie in place, and a zombie's pid still exists
    // for kill.
    ASSERT_EQ(::waitid(P_PID, child, &info, WEXITED | WNOWAIT), 0);
    EXPECT_FALSE(process::isAlive(child)) << "a zombie has ended";
    reap(child);
    EXPECT_FALSE(process::isAlive(child));
}

}  // namespace
