// One running instance per bundle identifier on the simulated Mac.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <optional>

#include "host/State.h"
#include "platform/Instance.h"
#include "platform/Workspace.h"
#include "support/HostFixture.h"

namespace {

namespace fs = std::filesystem;
using host::Json;

class InstanceTest : public mirltest::HostFixture {};

// Only entries carrying this process's own pid are counted, so seeded or simulated ones never are:
// an entry with no pid reads as 0, which getpid() never returns.
std::size_t entriesFor(const std::string& id) {
    std::size_t n = 0;
    const Json state = host::read();
    for (const auto& entry : state["applications"])
        n += entry.value("bundleIdentifier", "") == id && entry.value("pid", 0) == ::getpid();
    return n;
}

TEST_F(InstanceTest, OnlyOneClaimHoldsAndItIsListedWhileItLasts) {
    {
        // The claim lasts as long as this object, so the inner block decides when the lock and the
        // listed entry go away.
        auto first = platform::instance::claim("app.mirl.Screen");
        ASSERT_TRUE(first);
        // flock() locks belong to the open file, so a second claim fails even in this process.
        EXPECT_FALSE(platform::instance::claim("app.mirl.Screen"));
        // Another identifier is free to claim. The result is a temporary, so this claim ends with
        // the statement.
        EXPECT_TRUE(platform::instance::claim("app.mirl.Other"));
        EXPECT_EQ(entriesFor("app.mirl.Screen"), 1u);
    }
    EXPECT_EQ(entriesFor("app.mirl.Screen"), 0u);
    EXPECT_TRUE(platform::instance::claim("app.mirl.Screen")) << "the lock was not released";
}

TEST_F(InstanceTest, ClaimingDropsEntriesOfEndedProcessesAndKeepsOthers) {
    // Three seeds cover three cases: this identifier with a pid too large for a Linux process,
    // another identifier with the same dead pid, and this identifier with no pid. Only the first
    // is dropped, so 3 - 1 + 1 new entry leaves 3.
    host::set("applications", Json::array({
                                  {{"bundleIdentifier", "app.mirl.Screen"}, {"pid", 999999999}},
                                  {{"bundleIdentifier", "com.other"}, {"pid", 999999999}},
                                  {{"bundleIdentifier", "app.mirl.Screen"}, {"name", "simulated"}},
                              }));
    auto claim = platform::instance::claim("app.mirl.Screen");
    ASSERT_TRUE(claim);
    const Json apps = host::read()["applications"];
    ASSERT_EQ(apps.size(), 3u);
    // The survivors keep their order and the new entry goes at the end.
    EXPECT_EQ(apps[0]["bundleIdentifier"], "com.other");
    EXPECT_EQ(apps[1]["name"], "simulated");
    EXPECT_EQ(apps[2]["pid"], ::getpid());
}

TEST_F(InstanceTest, HostileIdentifiersStayInsideTheLaunchFolder) {
    auto claim = platform::instance::claim("../../escape");
    ASSERT_TRUE(claim);
    // Joined unchanged, Launch/../../escape.lock would land beside the root, which is the path
    // checked here.
    EXPECT_FALSE(fs::exists(root().parent_path() / "escape.lock"));
    std::size_t locks = 0;
    for (const auto& entry : fs::directory_iterator(root() / "Launch")) {
        // rfind with position 0 matches only at the start, so this is a prefix test on the lock's
        // file name.
        EXPECT_EQ(entry.path().filename().string().rfind("id-", 0), 0u) << entry.path();
        ++locks;
    }
    EXPECT_EQ(locks, 1u);
}

TEST_F(InstanceTest, ARootThatCannotBeWrittenIsAnErrorNotAnotherInstance) {
    std::ofstream(root() / "Launch") << "a file where the folder should be";
    // Cleared first, so a nonzero value afterwards comes from the failed claim.
    errno = 0;
    EXPECT_FALSE(platform::instance::claim("app.mirl.Screen"));
    EXPECT_NE(errno, 0);
    // EWOULDBLOCK is what a non-blocking flock() reports for a lock already held, so it has to
    // stay reserved for "another instance is running".
    EXPECT_NE(errno, EWOULDBLOCK);
}

mode_t modeOf(const fs::path& path) {
    // lstat() reports on a link itself, not its target. The mask drops the file type, so a
    // folder's 040700 becomes 0700; if the call fails, the zeroed struct gives 0.
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

TEST_F(InstanceTest, TheChannelLivesInAFolderOnlyThisUserCanEnter) {
    const auto here = platform::instance::channelPath("app.mirl.Screen");
    ASSERT_TRUE(here);
    EXPECT_EQ(here, platform::instance::channelPath("app.mirl.Screen"));
    EXPECT_NE(here, platform::instance::channelPath("app.mirl.Other"));
    EXPECT_EQ(here->parent_path(), root() / "Channels");
    EXPECT_EQ(modeOf(here->parent_path()), 0700u);

    // Opened up by someone, it is closed again; a link in its place is not followed.
    ASSERT_EQ(::chmod(here->parent_path().c_str(), 0777), 0);
    EXPECT_EQ(platform::instance::channelPath("app.mirl.Screen"), here);
    EXPECT_EQ(modeOf(here->parent_path()), 0700u);
    // fs::remove() deletes a folder only when it is empty, which holds because asking for the path
    // leaves no socket behind.
    fs::remove(here->parent_path());
    fs::create_directories(root() / "open");
    fs::create_directory_symlink(root() / "open", here->parent_path());
    EXPECT_FALSE(platform::instance::channelPath("app.mirl.Screen"));

    ::setenv("MIRL_HOST", (root() / "elsewhere").c_str(), 1);
    EXPECT_NE(platform::instance::channelPath("app.mirl.Screen"), here);
}

TEST_F(InstanceTest, ARootTooDeepForASocketUsesThePrivateRuntimeFolder) {
    // A name of 120 characters is legal for a folder but already longer than the 108 bytes a Linux
    // socket address has for its path.
    const fs::path deep = root() / std::string(120, 'd');
    ::setenv("MIRL_HOST", deep.c_str(), 1);
    const fs::path runtime = root() / "run";
    fs::create_directories(runtime);
    const char* was = std::getenv("XDG_RUNTIME_DIR");
    // Copied into a string because the pointer from getenv() may not survive the setenv() below.
    const std::optional<std::string> saved = was ? std::optional<std::string>(was) : std::nullopt;
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    ASSERT_EQ(::chmod(runtime.c_str(), 0755), 0);
    EXPECT_FALSE(platform::instance::channelPath("app.mirl.Screen")) << "a shared runtime folder";

    ASSERT_EQ(::chmod(runtime.c_str(), 0700), 0);
    const auto path = platform::instance::channelPath("app.mirl.Screen");
    ASSERT_TRUE(path);
    EXPECT_EQ(path->parent_path(), runtime / "mirl");
    EXPECT_EQ(modeOf(path->parent_path()), 0700u);
    ::setenv("MIRL_HOST", (deep / "other").c_str(), 1);
    // Both roots fall back to the same runtime folder, so the socket's name has to differ by root.
    EXPECT_NE(platform::instance::channelPath("app.mirl.Screen"), path) << "roots share it";
    // A variable that was unset is removed again rather than left behind as an empty one.
    if (saved)
        ::setenv("XDG_RUNTIME_DIR", saved->c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
