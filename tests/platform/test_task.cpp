// Child processes run to their end: output through a pipe, exit status, launch failures, and the
// system tools mapped to the simulated Mac's stand-ins.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "host/State.h"
#include "platform/Task.h"
#include "support/HostFixture.h"

namespace {

using platform::Task;
const std::string kProbe = MIRL_TEST_BIN_DIR "/process_probe";

class TaskTest : public mirltest::HostFixture {};

TEST_F(TaskTest, ReadsOutputAndStatus) {
    Task echo =
        Task::launch("/bin/echo", {"one two", "$HOME"}, Task::Stream::Pipe, Task::Stream::Null);
    ASSERT_TRUE(echo.launched());
    // No shell is involved, so "$HOME" is not expanded and the space does not split the argument.
    // The output is read before the wait, since a child that fills the pipe cannot exit until
    // someone reads it.
    EXPECT_EQ(echo.readOutputToEnd(), "one two $HOME\n") << "arguments reach it as they are";
    EXPECT_EQ(echo.waitUntilExit(), 0);
    EXPECT_FALSE(echo.isRunning());

    Task failing =
        Task::launch("/bin/ls", {"/no/such/path"}, Task::Stream::Null, Task::Stream::Null);
    EXPECT_NE(failing.waitUntilExit(), 0);
}

TEST_F(TaskTest, StandardInputIsTheNullDevice) {
    int ours[2];
    ASSERT_EQ(::pipe(ours), 0);
    const int saved = ::dup(STDIN_FILENO);
    ::dup2(ours[0], STDIN_FILENO);
    // The launch happens while our pipe is standard input, so a child that inherited it would
    // print a pipe name instead of the null device.
    Task input =
        Task::launch("/bin/readlink", {"/proc/self/fd/0"}, Task::Stream::Pipe, Task::Stream::Null);
    ::dup2(saved, STDIN_FILENO);
    for (int fd : {saved, ours[0], ours[1]}) ::close(fd);
    EXPECT_EQ(input.readOutputToEnd(), "/dev/null\n") << "not our standard input";
    EXPECT_EQ(input.waitUntilExit(), 0);
}

TEST_F(TaskTest, LaunchFailures) {
    Task missing = Task::launch("/no/such/program", {}, Task::Stream::Pipe, Task::Stream::Null);
    EXPECT_FALSE(missing.launched());
    EXPECT_EQ(missing.error(), ENOENT);
    // With no child there is nothing to read, and the call must return at once instead of waiting.
    EXPECT_EQ(missing.readOutputToEnd(), "");

    host::set("missing.tools", host::Json::array({"/usr/bin/killall"}));
    Task tool = Task::launch("/usr/bin/killall", {"Dock"}, Task::Stream::Null, Task::Stream::Null);
    EXPECT_FALSE(tool.launched());
    // A tool marked missing in the host state fails just like a program that does not exist.
    EXPECT_EQ(tool.error(), ENOENT);
}

TEST_F(TaskTest, TerminatesAChildThatDoesNotEnd) {
    Task sleeper = Task::launch(kProbe, {"sleep"}, Task::Stream::Null, Task::Stream::Null);
    ASSERT_TRUE(sleeper.launched());
    EXPECT_TRUE(sleeper.isRunning());
    sleeper.terminate();
    // Ended by a signal, the child reports 128 plus its number: 143 for SIGTERM, which is 15.
    EXPECT_EQ(sleeper.waitUntilExit(), 128 + SIGTERM);
}

TEST_F(TaskTest, SystemToolsAreTheSimulatedMacsStandIns) {
    const auto killall = platform::resolveTool("/usr/bin/killall", {"Dock"});
    EXPECT_EQ(killall.path, std::string(MIRL_TOOLS_DIR) + "/mirl-host");
    EXPECT_EQ(killall.args, (std::vector<std::string>{"tool", "killall", "Dock"}));
    EXPECT_EQ(platform::resolveTool("/usr/bin/osascript", {"-e", "x"}).args,
              (std::vector<std::string>{"tool", "osascript", "-e", "x"}));
    const auto other = platform::resolveTool("/bin/echo", {"a"});
    EXPECT_EQ(other.path, "/bin/echo");
    EXPECT_EQ(other.args, std::vector<std::string>{"a"});

    Task dock = Task::launch("/usr/bin/killall", {"Dock"}, Task::Stream::Null, Task::Stream::Null);
    // The wait must come before the state is read, because the restart is recorded by the child
    // process.
    EXPECT_EQ(dock.waitUntilExit(), 0);
    EXPECT_EQ(host::get("dock.restarts"), host::Json(1));
    Task nothing =
        Task::launch("/usr/bin/killall", {"Finder"}, Task::Stream::Null, Task::Stream::Null);
    EXPECT_EQ(nothing.waitUntilExit(), 1) << "no such process";
}

}  // namespace
