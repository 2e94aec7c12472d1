// Finding another running instance by bundle identifier.
#include <signal.h>
#include <unistd.h>

#include "AppFixture.h"
#include "app/ToveMain.h"
#include "host/State.h"

namespace {

class ToveMainTest : public apptest::AppFixture {};

TEST_F(ToveMainTest, FindsOnlyOtherLiveInstances) {
    const std::string id = "app.mirl.Screen";
    EXPECT_FALSE(ToveMain::findRunningApp(id, ::getpid())) << "this process is no other instance";

    const pid_t other = mirltest::startProgram("/bin/sleep", {"30"});
    ASSERT_GT(other, 0);
    // Each entry is right in one half only: a live process under another identifier, and the right
    // identifier with a process that does not exist.
    host::set("applications",
              host::Json::array({{{"bundleIdentifier", "com.other"}, {"pid", other}},
                                 {{"bundleIdentifier", id}, {"pid", 999999999}}}));
    EXPECT_FALSE(ToveMain::findRunningApp(id, ::getpid())) << "an ended process counted";
    // Now one entry has both the identifier and a live process.
    host::set("applications[0].bundleIdentifier", id);
    EXPECT_TRUE(ToveMain::findRunningApp(id, ::getpid()));
    ::kill(other, SIGKILL);
    // A killed child keeps its pid until it is waited for, so it is collected before the last
    // look.
    mirltest::waitExit(other);
    EXPECT_FALSE(ToveMain::findRunningApp(id, ::getpid()));
}

}  // namespace
