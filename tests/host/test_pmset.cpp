// The "pmset" stand-in and the power verb, as the application meets them: the tool run as a
// child process with its fixed argument list.
#include <gtest/gtest.h>

#include "host/State.h"
#include "platform/Task.h"
#include "support/HostFixture.h"

namespace {

using platform::Task;

class PmsetTest : public mirltest::HostFixture {
protected:
    // Reads the output to its end before waiting for the exit. The other way round, a child that
    // filled the pipe would block on its write while the test waited for it. Callers that do not
    // care about the exit status leave status null.
    static std::string run(const std::vector<std::string>& args, int* status = nullptr) {
        Task tool = Task::launch("/usr/bin/pmset", args, Task::Stream::Pipe, Task::Stream::Null);
        EXPECT_TRUE(tool.launched());
        std::string out = tool.readOutputToEnd();
        const int exit = tool.waitUntilExit();
        if (status) *status = exit;
        return out;
    }
};

TEST_F(PmsetTest, CustomSettingsCarryTheBatteryLessbright) {
    const std::string out = run({"-g", "custom"});
    // rfind with position 0 can match at the very start and nowhere else, so this is a starts-with
    // test.
    EXPECT_EQ(out.rfind("Battery Power:\n", 0), 0u);
    // Cuts the text off before the AC section, so a lessbright line there cannot satisfy the
    // battery check.
    const std::string battery = out.substr(0, out.find("AC Power:"));
    EXPECT_NE(battery.find("\n lessbright           1\n"), std::string::npos) << out;
    host::set("power.batteryLessbright", 0);
    const std::string off = run({"-g", "custom"});
    EXPECT_NE(off.substr(0, off.find("AC Power:")).find("\n lessbright           0\n"),
              std::string::npos)
        << off;
    // One for each of the two runs above.
    EXPECT_EQ(host::get("pmset.runs"), host::Json(2));

    int status = 0;
    EXPECT_EQ(run({"-g"}, &status), "");
    EXPECT_EQ(status, 1);
}

TEST_F(PmsetTest, PowerVerbSwitchesTheSource) {
    const std::string tool = MIRL_TOOLS_DIR "/mirl-host";
    EXPECT_EQ(mirltest::runProgram(tool, {"power", "battery"}), 0);
    EXPECT_EQ(host::get("power.source"), host::Json("Battery Power"));
    EXPECT_EQ(mirltest::runProgram(tool, {"power", "ac"}), 0);
    EXPECT_EQ(host::get("power.source"), host::Json("AC Power"));
    // An unknown source exits with 2 and leaves the earlier "AC Power" in place.
    EXPECT_EQ(mirltest::runProgram(tool, {"power", "mains"}), 2);
    EXPECT_EQ(host::get("power.source"), host::Json("AC Power"));
}

}  // namespace
