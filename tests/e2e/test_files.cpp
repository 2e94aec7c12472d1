// The whole application when its files fail it: the state and preferences files turning into
// something no reader can take while it runs, preferences that cannot be written, and a second
// launch against a channel that is full or an instance that does not answer.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "WholeProgram.h"
#include "host/AtomicFile.h"
#include "platform/PlistFile.h"
#include "support/OddFiles.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
namespace oddfiles = mirltest::oddfiles;

using mirltest::displayLook;
using mirltest::kApp;
using mirltest::kMirlHost;
using mirltest::kStatusStrip;
using mirltest::waitUntil;

std::string contentsOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class FilesTest : public mirltest::WholeProgramTest {
protected:
    void TearDown() override {
        for (std::size_t i = 0; i < started_.size(); ++i) {
            const pid_t pid = started_[i];
            // Not yet reaped: still running, or ended without a test waiting for it.
            if (::kill(pid, 0) == 0 && !mirltest::waitExit(pid, 0ms)) {
                ::kill(pid, SIGCONT);
                ::kill(pid, SIGTERM);
                if (!mirltest::waitExit(pid, 10s)) {
                    ::kill(pid, SIGKILL);
                    mirltest::waitExit(pid);
                }
            }
            if (HasFailure())
                std::cerr << "--- application " << i << " ---\n" << contentsOf(logOf(i)) << "\n";
        }
        WholeProgramTest::TearDown();
    }

    fs::path logOf(std::size_t index) const {
        return root().parent_path() / (root().filename().string() + "-run" + std::to_string(index));
    }

    // Standard error apart from standard output when `err` is given.
    pid_t start(const fs::path& err = {}) {
        const std::string out = logOf(started_.size()).string();
        const pid_t pid = mirltest::startProgram(
            kApp, {}, {.out = out, .err = err.empty() ? "=out" : err.string()});
        EXPECT_GT(pid, 0);
        started_.push_back(pid);
        return pid;
    }

    // The paper look on the display and the status item up.
    void expectShowing() {
        ASSERT_TRUE(waitUntil([&] { return paperLookShown(); })) << "no paper look";
        ASSERT_TRUE(waitUntil([&] { return desktop_->windowVisible(kStatusStrip); }));
    }

    static bool running(pid_t pid) { return !mirltest::waitExit(pid, 0ms).has_value(); }

    fs::path preferences() const { return root() / "Preferences/app.mirl.Screen.plist"; }

    // The domain as its file holds it now, read past this process's own view of it.
    plist::Dict onDisk() const {
        auto file = host::atomicfile::readWhole(preferences());
        auto dict = platform::plistfile::decode(file.bytes);
        return dict ? *dict : plist::Dict{};
    }

    // A look of the user's own, which only a restore from the real baseline puts back.
    host::Json setOwnLook() {
        host::set("nightShift.enabled", true);
        host::set("nightShift.strength", 0.75);  // exact as the float it is kept as
        host::set("filters.categories.3", true);
        host::set("filters.reduceWhitePoint", 0.4);
        return displayLook(host::read());
    }

    // An outside change the application answers with an apply and a save.
    static void changeAppearance(const char* to) {
        ASSERT_EQ(mirltest::runProgram(kMirlHost, {"appearance", to}), 0);
    }

    std::vector<pid_t> started_;
};

// The forms a file may take under a running program that no reader can take.
class UnreadableFileTest : public FilesTest, public testing::WithParamInterface<const char*> {
protected:
    const oddfiles::OddFile& form() const { return oddfiles::named(GetParam()); }
};

const char* const kUnreadableForms[] = {"LinkLoop", "DanglingLink", "Directory", "Garbage"};

TEST_P(UnreadableFileTest, TheStateFileTurningUnreadableLeavesTheApplicationRunning) {
    domain().set("toveOpened", true);
    const pid_t app = start();
    expectShowing();
    const fs::path state = root() / "state.json";
    for (const char* appearance : {"dark", "light"}) {
        SCOPED_TRACE(appearance);
        form().place(state);
        std::this_thread::sleep_for(500ms);
        ASSERT_TRUE(running(app)) << "it ended";
        // The next change of the state keeps the file aside; the application's answer to it
        // writes its look back.
        changeAppearance(appearance);
        EXPECT_TRUE(waitUntil([&] { return paperLookShown(); })) << "the look was not re-applied";
        EXPECT_EQ(host::read()["appearance"], appearance);
    }
    ASSERT_EQ(::kill(app, SIGTERM), 0);
    EXPECT_EQ(mirltest::waitExit(app, mirltest::kPatience), 0);
    EXPECT_EQ(displayLook(host::read()), baseline_);
}

TEST_P(UnreadableFileTest, ThePreferencesFileTurningUnreadableLosesNothingTheApplicationWrote) {
    const host::Json own = setOwnLook();
    const pid_t app = start();
    expectShowing();
    ASSERT_TRUE(waitUntil([&] { return onDisk().contains("toveOpened"); }));
    const plist::Dict before = onDisk();
    for (const char* key : {"systemBaseline", "nightShiftFix1111", "toveOpened", "enabled"})
        ASSERT_TRUE(before.contains(key)) << key;

    form().place(preferences());
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(running(app)) << "it ended";
    changeAppearance("dark");  // an apply and a save
    ASSERT_TRUE(waitUntil([&] { return !onDisk().empty(); })) << "nothing was written back";
    const plist::Dict after = onDisk();
    for (const auto& [key, value] : before) EXPECT_EQ(after.count(key), 1u) << key << " is lost";
    for (const char* key : {"systemBaseline", "nightShiftFix1111", "toveOpened"})
        EXPECT_EQ(after.at(key), before.at(key)) << key;
    EXPECT_EQ(oddfiles::keptAside(preferences()).size(), 1u);

    ASSERT_EQ(::kill(app, SIGTERM), 0);
    EXPECT_EQ(mirltest::waitExit(app, mirltest::kPatience), 0);
    EXPECT_EQ(displayLook(host::read()), own) << "the user's own look is gone";
}

INSTANTIATE_TEST_SUITE_P(Forms, UnreadableFileTest, testing::ValuesIn(kUnreadableForms),
                         [](const auto& info) { return std::string(info.param); });

// Where every write of the domain is put in place: a folder there makes each write fail after
// the lock and the read, as a full disk does.
fs::path blockWrites(const fs::path& file) {
    const fs::path temporary = file.string() + ".tmp";
    fs::create_directories(temporary);
    return temporary;
}

TEST_F(FilesTest, ABaselineThePreferencesRefuseIsRestoredFromMemoryAtQuit) {
    const host::Json own = setOwnLook();
    domain().set("toveOpened", true);
    blockWrites(preferences());
    const pid_t app = start();
    expectShowing();
    EXPECT_FALSE(onDisk().contains("systemBaseline"));
    changeAppearance("dark");
    changeAppearance("light");
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(running(app));
    const std::string told = contentsOf(logOf(0));
    std::size_t lines = 0;
    for (auto at = told.find("Could not write"); at != std::string::npos;
         at = told.find("Could not write", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << told;

    ASSERT_EQ(::kill(app, SIGTERM), 0);
    EXPECT_EQ(mirltest::waitExit(app, mirltest::kPatience), 0);
    EXPECT_EQ(displayLook(host::read()), own) << "the quit reset the user's own look";
}

TEST_F(FilesTest, ABaselineThePreferencesRefusedAtStartIsStoredByALaterSave) {
    const host::Json own = setOwnLook();
    domain().set("toveOpened", true);
    const fs::path blocked = blockWrites(preferences());
    const pid_t app = start();
    expectShowing();
    EXPECT_FALSE(onDisk().contains("systemBaseline"));
    fs::remove(blocked);
    changeAppearance("dark");
    ASSERT_TRUE(waitUntil([&] { return onDisk().contains("systemBaseline"); }))
        << "a later save did not store it";

    // The guard restores from the stored baseline.
    ASSERT_EQ(::kill(app, SIGKILL), 0);
    EXPECT_TRUE(waitUntil([&] { return onDisk().contains("lastCrashRecovery"); }));
    EXPECT_EQ(displayLook(host::read()), own);
}

// Connections to the running instance's channel that send nothing, as many as it holds.
class HeldConnections {
public:
    HeldConnections(const fs::path& socket, int count) {
        for (int i = 0; i < count; ++i) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
            if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
                fds_.push_back(fd);
            else
                ::close(fd);
        }
    }
    ~HeldConnections() {
        for (int fd : fds_) ::close(fd);
    }
    std::size_t size() const { return fds_.size(); }

private:
    std::vector<int> fds_;
};

TEST_F(FilesTest, ASecondLaunchWaitsForAFullChannelAndIsAnswered) {
    domain().set("toveOpened", true);
    const pid_t first = start();
    expectShowing();
    ASSERT_FALSE(panelShown());
    const HeldConnections held(root() / "Channels/app.mirl.Screen.socket", 8);
    ASSERT_EQ(held.size(), 8u);
    std::this_thread::sleep_for(300ms);  // taken up by the instance

    const pid_t second = start();
    EXPECT_EQ(mirltest::waitExit(second, mirltest::kPatience), 0);
    EXPECT_TRUE(waitUntil([&] { return panelShown(); })) << "the first did not show its panel";
    EXPECT_TRUE(running(first));
}

TEST_F(FilesTest, ASecondLaunchThatCannotAskTheFirstSaysSoAndFails) {
    domain().set("toveOpened", true);
    const pid_t first = start();
    expectShowing();
    // Stopped, it takes no connection from the queue and answers nothing.
    ASSERT_EQ(::kill(first, SIGSTOP), 0);
    const fs::path err = root() / "second.err";
    const auto began = std::chrono::steady_clock::now();
    const pid_t second = start(err);
    const auto status = mirltest::waitExit(second, mirltest::kPatience);
    const auto took = std::chrono::steady_clock::now() - began;
    ::kill(first, SIGCONT);
    ASSERT_TRUE(status.has_value()) << "it waits without end";
    EXPECT_NE(*status, 0);
    EXPECT_GT(took, 2s) << "it did not wait for the channel";
    const std::string told = contentsOf(err);
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
    EXPECT_NE(told.find("Mirl Tove: "), std::string::npos) << told;
}

}  // namespace
