// The system tools by their Mac paths: which program actually runs, and the runner's pipe and
// time limit.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/SystemTools.h"

namespace {

namespace tools = platform::tools;
using std::chrono::milliseconds;

class SystemToolsTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("MIRL_HOST_TOOL", "/opt/mirl host/mirl-host", 1); }
    void TearDown() override { unsetenv("MIRL_HOST_TOOL"); }
};

TEST_F(SystemToolsTest, MapsTheMacToolsToTheirStandIns) {
    auto codesign = tools::resolve("/usr/bin/codesign", {"-d", "-r-", "/A B.app"});
    EXPECT_EQ(codesign.program, "/opt/mirl host/mirl-host");
    EXPECT_EQ(codesign.args,
              (std::vector<std::string>{"tool", "codesign", "-d", "-r-", "/A B.app"}));
    auto kill = tools::resolve("/bin/kill", {"-0", "1"});
    EXPECT_EQ(kill.program, "/bin/kill");
    EXPECT_EQ(kill.args, (std::vector<std::string>{"-0", "1"}));
}

TEST_F(SystemToolsTest, RewritesOnlyWholeToolWordsInAShellScript) {
    struct Row {
        const char* script;
        const char* expected;
    };
    // A path is replaced only where it is a whole word that starts a command. So
    // "/usr/bin/openssl" stays, as does the path given to echo as an argument, while a ";" starts
    // a new command even without a space after it.
    for (Row row : {
             Row{"/bin/sleep 0.5; /usr/bin/open \"$1\"",
                 "/bin/sleep 0.5; '/opt/mirl host/mirl-host' tool open \"$1\""},
             Row{"/usr/bin/xattr -dr q \"$0\"",
                 "'/opt/mirl host/mirl-host' tool xattr -dr q \"$0\""},
             Row{"/usr/bin/openssl x; echo /usr/bin/open",
                 "/usr/bin/openssl x; echo /usr/bin/open"},
             Row{"x/usr/bin/open y", "x/usr/bin/open y"},
             Row{"true;/usr/bin/open y", "true;'/opt/mirl host/mirl-host' tool open y"},
         }) {
        auto sh = tools::resolve("/bin/sh", {"-c", row.script, "0", "1"});
        EXPECT_EQ(sh.program, "/bin/sh");
        ASSERT_EQ(sh.args.size(), 4u);
        EXPECT_EQ(sh.args[1], row.expected) << row.script;
    }
    // The arguments after the script are data, never rewritten.
    auto sh = tools::resolve("/bin/sh", {"-c", "true", "/usr/bin/open", "/usr/bin/open"});
    // With -c, the word after the script becomes $0, so index 2 is the first of the data
    // arguments.
    EXPECT_EQ(sh.args[2], "/usr/bin/open");
}

TEST_F(SystemToolsTest, ReadsAllOutputAndKeepsItsTimeLimit) {
    auto big = tools::run("/bin/sh",
                          {"-c", "head -c 1000000 /dev/zero | tr '\\0' x; echo err >&2; exit 3"},
                          milliseconds(20000));
    EXPECT_EQ(big.status, 3);
    EXPECT_FALSE(big.timedOut);
    // One million bytes plus the four of "err" and its newline, so standard error lands in the
    // same output. That is more than a pipe normally holds, so the runner has to read while the
    // tool is still writing.
    EXPECT_EQ(big.output.size(), 1000004u);

    const auto start = std::chrono::steady_clock::now();
    auto hung = tools::run("/bin/sleep", {"30"}, milliseconds(300));
    EXPECT_TRUE(hung.timedOut);
    EXPECT_EQ(hung.status, -1);
    // The sleep would take 30 seconds, so returning within 5 shows that the limit ended the wait.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

    // Output closed early does not let a hanging tool past its limit either.
    auto quiet = tools::run("/bin/sh", {"-c", "exec >/dev/null 2>&1; sleep 30"}, milliseconds(300));
    // End of file on the pipe does not mean the tool has ended, so the limit must also cover the
    // wait for its exit.
    EXPECT_TRUE(quiet.timedOut);

    auto missing = tools::run("/no/such/tool", {}, milliseconds(1000));
    EXPECT_EQ(missing.status, -1);
    EXPECT_NE(missing.startError, 0);
}

TEST_F(SystemToolsTest, ToolsReadTheNullDevice) {
    // Whatever this process's standard input is (a terminal, a pipe with data), a tool never
    // reads it, nor waits on it.
    int ours[2];
    ASSERT_EQ(::pipe(ours), 0);
    // The original input is kept so it can be put back before anything is checked.
    const int saved = ::dup(STDIN_FILENO);
    ::dup2(ours[0], STDIN_FILENO);
    auto input = tools::run("/bin/readlink", {"/proc/self/fd/0"}, milliseconds(5000));
    // The pipe now on standard input has an open write end and no data, so a cat that inherited it
    // would wait until the time limit.
    auto reads = tools::run("/bin/cat", {}, milliseconds(5000));
    ::dup2(saved, STDIN_FILENO);
    for (int fd : {saved, ours[0], ours[1]}) ::close(fd);
    EXPECT_EQ(input.output, "/dev/null\n");
    EXPECT_FALSE(reads.timedOut) << "cat waited on our standard input";
    EXPECT_EQ(reads.status, 0);
}

}  // namespace
