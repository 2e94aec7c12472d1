// One running instance per bundle identifier on the simulated Mac.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "host/State.h"
#include "platform/Instance.h"
#include "platform/Workspace.h"
#include "support/HostFixture.h"

namespace {

namespace fs = std::filesystem;
using host::Json;

class InstanceTest : public mirltest::HostFixture {};

std::size_t entriesFor(const std::string& id) {
    std::size_t n = 0;
    const Json state = host::read();
    for (const auto& entry : state["applications"])
        n += entry.value("bundleIdentifier", "") == id && entry.value("pid", 0) == ::getpid();
    return n;
}

TEST_F(InstanceTest, OnlyOneClaimHoldsAndItIsListedWhileItLasts) {
    {
        auto first = platform::instance::claim("app.mirl.Screen");
        ASSERT_TRUE(first);
        // flock() locks belong to the open file, so a second claim fails even in this process.
        EXPECT_FALSE(platform::instance::claim("app.mirl.Screen"));
        EXPECT_TRUE(platform::instance::claim("app.mirl.Other"));
        EXPECT_EQ(entriesFor("app.mirl.Screen"), 1u);
    }
    EXPECT_EQ(entriesFor("app.mirl.Screen"), 0u);
    EXPECT_TRUE(platform::instance::claim("app.mirl.Screen")) << "the lock was not released";
}

TEST_F(InstanceTest, ClaimingDropsEntriesOfEndedProcessesAndKeepsOthers) {
    host::set("applications", Json::array({
                                  {{"bundleIdentifier", "app.mirl.Screen"}, {"pid", 999999999}},
                                  {{"bundleIdentifier", "com.other"}, {"pid", 999999999}},
                                  {{"bundleIdentifier", "app.mirl.Screen"}, {"name", "simulated"}},
                              }));
    auto claim = platform::instance::claim("app.mirl.Screen");
    ASSERT_TRUE(claim);
    const Json apps = host::read()["applications"];
    ASSERT_EQ(apps.size(), 3u);
    EXPECT_EQ(apps[0]["bundleIdentifier"], "com.other");
    EXPECT_EQ(apps[1]["name"], "simulated");
    EXPECT_EQ(apps[2]["pid"], ::getpid());
}

TEST_F(InstanceTest, HostileIdentifiersStayInsideTheLaunchFolder) {
    auto claim = platform::instance::claim("../../escape");
    ASSERT_TRUE(claim);
    EXPECT_FALSE(fs::exists(root().parent_path() / "escape.lock"));
    std::size_t locks = 0;
    for (const auto& entry : fs::directory_iterator(root() / "Launch")) {
        EXPECT_EQ(entry.path().filename().string().rfind("id-", 0), 0u) << entry.path();
        ++locks;
    }
    EXPECT_EQ(locks, 1u);
}

TEST_F(InstanceTest, ARootThatCannotBeWrittenIsAnErrorNotAnotherInstance) {
    std::ofstream(root() / "Launch") << "a file where the folder should be";
    errno = 0;
    EXPECT_FALSE(platform::instance::claim("app.mirl.Screen"));
    EXPECT_NE(errno, 0);
    EXPECT_NE(errno, EWOULDBLOCK);
}

TEST_F(InstanceTest, ChannelNamesFollowTheRootAndTheIdentifier) {
    const std::string here = platform::instance::channelName("app.mirl.Screen");
    EXPECT_EQ(here, platform::instance::channelName("app.mirl.Screen"));
    EXPECT_NE(here, platform::instance::channelName("app.mirl.Other"));
    EXPECT_EQ(here.find('/'), std::string::npos);
    ::setenv("MIRL_HOST", (root() / "elsewhere").c_str(), 1);
    EXPECT_NE(here, platform::instance::channelName("app.mirl.Screen"));
}

}  // namespace
