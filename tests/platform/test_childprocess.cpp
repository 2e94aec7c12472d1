// An owned child: launched once, terminated only while it is ours to signal, waited for with a
// limit.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>

#include "platform/ChildProcess.h"

namespace {

using platform::process::ChildProcess;
using Clock = std::chrono::steady_clock;

class ChildProcessTest : public ::testing::Test {};

TEST_F(ChildProcessTest, AFailedLaunchIsKeptButNeverSignalled) {
    ChildProcess child("/nonexistent/MirlGuard", {"1"});
    EXPECT_FALSE(child.launch());
    EXPECT_NE(child.launchError(), 0);
    EXPECT_FALSE(child.isRunning());
    EXPECT_FALSE(child.terminate());
    EXPECT_FALSE(child.waitForExit(0.1));
}

TEST_F(ChildProcessTest, TerminateThenWaitReapsAndTheReapedIdIsNeverSignalledAgain) {
    ChildProcess child("/bin/sleep", {"30"});
    ASSERT_TRUE(child.launch());
    const pid_t pid = child.pid();
    EXPECT_TRUE(child.launch());  // a second launch starts nothing new
    EXPECT_EQ(child.pid(), pid);
    EXPECT_TRUE(child.isRunning());

    const auto started = Clock::now();
    EXPECT_FALSE(child.waitForExit(0.1));  // still running: gives up at the limit
    EXPECT_GE(Clock::now() - started, std::chrono::milliseconds(100));

    EXPECT_TRUE(child.terminate());
    EXPECT_TRUE(child.waitForExit(5));
    EXPECT_EQ(child.exitStatus(), 128 + SIGTERM);
    EXPECT_FALSE(child.isRunning());
    EXPECT_FALSE(child.terminate());
    EXPECT_TRUE(child.waitForExit(0));
}

TEST_F(ChildProcessTest, AChildThatEndedByItselfIsReapedNotSignalled) {
    ChildProcess child("/bin/sh", {"-c", "exit 3"});
    ASSERT_TRUE(child.launch());
    ASSERT_TRUE(child.waitForExit(5));
    EXPECT_EQ(child.exitStatus(), 3);
    EXPECT_FALSE(child.terminate());
}

}  // namespace
