// The real MirlGuard binary against a temporary simulated Mac, with a stand-in application as
// its parent.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "guard/Guard.h"
#include "host/Root.h"
#include "host/State.h"
#include "platform/CFPreferences.h"
#include "platform/Defaults.h"
#include "support/GarbledBaselines.h"
#include "support/HostFixture.h"
#include "support/OddFiles.h"
#include "system/Domain.h"
#include "system/FontSmoothing.h"
#include "system/Recovery.h"
#include "system/SystemColor.h"

namespace {

using Clock = std::chrono::steady_clock;
// Both paths are joined at compile time from macros the build defines. The tests run these as
// separate programs, since what they check is signals, exit statuses and the death of a parent
// process.
const std::string kGuard = MIRL_BUNDLE_DIR "/Contents/MacOS/MirlGuard";
const std::string kParent = MIRL_TEST_BIN_DIR "/guard_parent";

using mirltest::waitExit;

// With ownGroup the new process leads its own process group, so kill(-pid) reaches it and its
// group without touching the test runner.
pid_t spawn(const std::string& program, const std::vector<std::string>& args, bool ownGroup = false,
            const std::string& output = "/dev/null") {
    return mirltest::startProgram(program, args,
                                  {.out = output, .err = "=out", .ownGroup = ownGroup});
}

// A pid that names no process any more.
pid_t deadPid() {
    // Until a child has been waited for, its pid still names a zombie, so the wait has to come
    // before the pid is handed out as dead.
    const pid_t pid = spawn("/bin/true", {});
    waitExit(pid, std::chrono::seconds(10));
    return pid;
}

// A snapshot of what the guard has to restore, compared as one value through the defaulted
// equality. The recovery's own records are not part of it, so they can't upset a comparison. An
// absent fontSmoothing differs from a set one, so a value left behind where there was none counts
// as a difference.
struct Display {
    host::Json filters, nightShift, framebuffers;
    std::optional<plist::Value> fontSmoothing;
    bool operator==(const Display&) const = default;
};

// The values come from two stores: the filters, Night Shift and framebuffers from the host state,
// font smoothing from the preferences. One store can therefore be damaged in a test while the
// other is still compared.
Display display() {
    const host::Json s = host::read();
    return {s["filters"], s["nightShift"], s["framebuffers"],
            platform::cfprefs::copyValue("AppleFontSmoothing", platform::cfprefs::kAnyApplication,
                                         platform::cfprefs::Host::Current)};
}

class GuardTest : public mirltest::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        // Orphaned guards come to us, so their exit status can be read.
        prctl(PR_SET_CHILD_SUBREAPER, 1);
        found_ = display();
    }
    // children_ may still list processes that have already been waited for; kill then fails and
    // its result is ignored. A test that stopped early at an ASSERT leaves live ones, and these
    // are ended here.
    void TearDown() override {
        for (pid_t pid : children_) kill(pid, SIGKILL);
        // The loop ends at 0 (children left, none has exited yet) as well as at -1 (no children
        // left), so it can't block on a process that is slow to die.
        while (waitpid(-1, nullptr, WNOHANG) > 0) {
        }
        HostFixture::TearDown();
    }

    // In crash mode ready is just the pid, as in "1234"; in clean mode the guard's exit status
    // follows, as in "1234 0".
    struct Started {
        pid_t parent = -1;
        pid_t guard = -1;
        std::string ready;  // what the parent wrote
    };
    // Starts the stand-in application in its own process group; returns once its guard is armed.
    Started startParent(const std::string& mode) {
        const std::string readyFile = (root() / "ready").string();
        Started s;
        s.parent = spawn(kParent, {mode, kGuard, readyFile}, true);
        children_.push_back(s.parent);
        for (int i = 0; i < 2000 && !std::ifstream(readyFile); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::ifstream in(readyFile);
        std::getline(in, s.ready);
        // stoi stops at the space, so "1234 0" gives 1234. If the file never appeared, ready is
        // empty and stoi throws, which fails the test here rather than later with a wrong pid.
        s.guard = std::stoi(s.ready);
        children_.push_back(s.guard);
        return s;
    }

    platform::Defaults domain() const { return *platform::Defaults::suite(Domain::name); }
    // This date tells a guard that recovered from one that merely exited, since both end with
    // status 0.
    bool recorded() const { return domain().object("lastCrashRecovery").has_value(); }

    Display found_;
    std::vector<pid_t> children_;
};

TEST_F(GuardTest, ParentKilledRestoresTheDisplayAndRecordsTheRecovery) {
    const Started s = startParent("crash");
    // Without this check a guard that did nothing would pass the comparison below.
    ASSERT_NE(display(), found_) << "the stand-in application changed nothing";

    const auto killed = Clock::now();
    kill(s.parent, SIGKILL);
    // waitExit reports death by a signal as 128 plus its number, so SIGKILL (9) is expected as
    // 137.
    ASSERT_EQ(waitExit(s.parent, std::chrono::seconds(5)), 128 + SIGKILL);
    const auto status = waitExit(s.guard, std::chrono::seconds(2));
    const auto took = std::chrono::duration<double>(Clock::now() - killed).count();

    ASSERT_EQ(status, 0);
    std::printf("recovery from the kill to the guard's exit: %.3f s\n", took);
    EXPECT_EQ(display(), found_);
    const auto when = domain().object("lastCrashRecovery");
    ASSERT_TRUE(when && when->asDate());
    // Both baselines are spent by the recovery; one left behind could be applied again over
    // settings made since.
    EXPECT_FALSE(domain().object(Recovery::baselineKey));
    EXPECT_FALSE(domain().object(Recovery::ditherBaselineKey));
}

TEST_F(GuardTest, CleanStopTerminatesTheGuardWhichRestoresNothing) {
    const Started s = startParent("clean");
    EXPECT_EQ(s.ready, std::to_string(s.guard) + " 0");
    ASSERT_EQ(waitExit(s.parent, std::chrono::seconds(5)), 0);
    EXPECT_NE(display(), found_);
    EXPECT_FALSE(recorded());
    // The baseline survives because a guard told to stop leaves it alone; the changed display
    // above shows the same.
    EXPECT_TRUE(domain().object(Recovery::baselineKey));
}

TEST_F(GuardTest, SigintToTheApplicationsGroupLeavesTheGuardToRecover) {
    const Started s = startParent("crash");
    // The negative pid addresses the whole group. The guard left that group before it armed, so it
    // does not get the SIGINT and learns of it only through the application's death.
    kill(-s.parent, SIGINT);  // Control-C in the terminal that started the application
    ASSERT_EQ(waitExit(s.parent, std::chrono::seconds(5)), 128 + SIGINT);
    ASSERT_EQ(waitExit(s.guard, std::chrono::seconds(2)), 0);
    EXPECT_EQ(display(), found_);
    EXPECT_TRUE(recorded());
}

TEST_F(GuardTest, SigtermPendingWhenTheParentExitsWins) {
    const Started s = startParent("crash");
    // Stopping the guard first lets both events pile up: by the time SIGCONT wakes it, the parent
    // is gone and SIGTERM is pending. Sent to a running guard, the two would race and the outcome
    // would depend on timing.
    kill(s.guard, SIGSTOP);
    kill(s.parent, SIGKILL);
    ASSERT_TRUE(waitExit(s.parent, std::chrono::seconds(5)));
    kill(s.guard, SIGTERM);
    kill(s.guard, SIGCONT);
    ASSERT_EQ(waitExit(s.guard, std::chrono::seconds(2)), 0);
    EXPECT_NE(display(), found_);
    EXPECT_FALSE(recorded());
    EXPECT_TRUE(domain().object(Recovery::baselineKey));
}

// A guard whose process is already gone recovers at once, and only once: a second recovery
// would find the baseline spent and reset the user's own filters.
class GuardAloneTest : public GuardTest {
protected:
    // The order matters: the user's filters are set and recorded before the baseline is saved, and
    // the application's changes come last. Saving any later would make those changes part of the
    // baseline.
    void SetUp() override {
        GuardTest::SetUp();
        SystemColor::apply(
            {.grayscale = true, .warmth = 0.3, .grayLevel = 0.8});  // the user's own filters
        userOwn_ = display();
        Recovery::saveBaseline(domain(), false);
        SystemColor::apply({.red = true, .warmth = 0.9});
        SystemColor::setNightShift(0.6f);
    }
    Display userOwn_;
};

TEST_F(GuardAloneTest, WatchedProcessAlreadyGoneRecoversExactlyOnce) {
    const pid_t guard = spawn(kGuard, {std::to_string(deadPid())});
    children_.push_back(guard);
    ASSERT_EQ(waitExit(guard, std::chrono::seconds(5)), 0);
    // One comparison covers both mistakes: with no recovery the red filter at warmth 0.9 would
    // remain, and with a second one the filters would be reset. Neither equals userOwn_.
    EXPECT_EQ(display(), userOwn_);
    EXPECT_TRUE(recorded());
}

TEST_F(GuardAloneTest, ABaselineNoCaptureWritesIsRestoredAsNone) {
    // Copied before the loop because each recovery removes the key. The rows derive their damaged
    // versions from this sound capture.
    const plist::Dict captured = *domain().object(Recovery::baselineKey)->asDict();
    for (const auto& row : mirltest::garbled::rows()) {
        SCOPED_TRACE(row.name);
        domain().set(Recovery::baselineKey, row.make(captured));
        // The previous round ended in a reset, so the display has to be changed again for this
        // round's reset to show.
        SystemColor::apply({.red = true, .warmth = 0.9, .whitePoint = 0.3});
        SystemColor::setNightShift(0.6f);
        const pid_t guard = spawn(kGuard, {std::to_string(deadPid())});
        children_.push_back(guard);
        ASSERT_EQ(waitExit(guard, std::chrono::seconds(5)), 0);
        mirltest::garbled::expectReset(host::read(), row.name);
        EXPECT_FALSE(domain().object(Recovery::baselineKey));
        EXPECT_TRUE(recorded());
    }
}

TEST_F(GuardAloneTest, SigtermDuringRecoveryLetsItFinish) {
    const pid_t guard = spawn(kGuard, {std::to_string(deadPid())});
    children_.push_back(guard);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // inside the half-second wait
    // Here the recovery has already begun, so SIGTERM must not cut it short. In
    // SigtermPendingWhenTheParentExitsWins the signal is there before the guard acts on the exit,
    // and it wins.
    kill(guard, SIGTERM);
    ASSERT_EQ(waitExit(guard, std::chrono::seconds(5)), 0);
    EXPECT_EQ(display(), userOwn_);
    EXPECT_TRUE(recorded());
}

TEST_F(GuardAloneTest, ArgumentsDecideWhetherItRuns) {
    // With a dead pid such as 4321, "+4321" parses to the same number and the guard recovers at
    // once. The refused rows come first, so they run while the baseline is still there to be
    // compared.
    const std::string dead = std::to_string(deadPid());
    const struct {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{}, 64},
        {{""}, 64},
        {{"12x"}, 64},
        {{"--dock-check"}, 64},
        {{"--dock-inset"}, 64},
        {{"2147483648"}, 64},
        {{"-2147483649"}, 64},
        {{"+"}, 64},
        {{" 12"}, 64},
        {{"+" + dead}, 0},
        {{dead, "--ignored", "further"}, 0},
    };
    const std::string output = (root() / "output").string();
    for (const auto& c : cases) {
        // Read anew in each round, so a refused start is compared with the state just before it.
        const auto before = display();
        const auto baseline = domain().object(Recovery::baselineKey);
        const pid_t guard = spawn(kGuard, c.args, false, output);
        children_.push_back(guard);
        const std::string label = c.args.empty() ? "(none)" : c.args[0];
        ASSERT_EQ(waitExit(guard, std::chrono::seconds(5)), c.status) << label;
        if (c.status == 64) {
            std::ifstream in(output);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "") << label;
            EXPECT_EQ(display(), before) << label;
            EXPECT_EQ(domain().object(Recovery::baselineKey), baseline) << label;
            EXPECT_FALSE(recorded()) << label;
        } else {
            EXPECT_TRUE(recorded()) << label;
            // Cleared so that the next accepted row has to write its own record to pass.
            domain().remove("lastCrashRecovery");
        }
    }
}

// An odd file put in place of the state file or of the guard's defaults domain while the guard
// watches: it neither waits on it nor crashes, restores everything it can still read, and exits
// in its usual time.
struct OddCase {
    int row;  // in mirltest::oddfiles::all(); -1 for none (the usual time)
    bool domain;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// OddCase.
void PrintTo(const OddCase& c, std::ostream* out) {
    *out << (c.row < 0 ? "nothing" : mirltest::oddfiles::all()[c.row].name) << " in place of "
         << (c.domain ? "the domain" : "state.json");
}

class GuardOddFileTest : public GuardTest, public testing::WithParamInterface<OddCase> {
protected:
    void SetUp() override {
        GuardTest::SetUp();
        namespace cfprefs = platform::cfprefs;
        // Gives font smoothing a set value, so the recovery has to bring back that value and not
        // merely remove the key.
        cfprefs::setValue(FontSmoothing::key, plist::Value(2), cfprefs::kAnyApplication,
                          cfprefs::Host::Current);
        SystemColor::apply(
            {.grayscale = true, .warmth = 0.3, .grayLevel = 0.8});  // the user's own filters
        userOwn_ = display();
    }
    // GetParam works only in the TEST_P cases. The plain TEST_F tests on this fixture must not
    // call target(), and they build their paths themselves.
    std::filesystem::path target() const {
        return GetParam().domain ? host::preferencesDir() / (std::string(Domain::name) + ".plist")
                                 : root() / "state.json";
    }
    Display userOwn_;
};

TEST_P(GuardOddFileTest, RecoversWhatItCanReadInItsUsualTime) {
    namespace odd = mirltest::oddfiles;
    const OddCase c = GetParam();
    const odd::OddFile* row = c.row < 0 ? nullptr : &odd::all()[c.row];
    const Started s = startParent("crash");  // baseline saved, display changed, guard watching
    if (row) row->place(target());
    ASSERT_NE(display(), userOwn_);

    const auto killed = Clock::now();
    kill(s.parent, SIGKILL);
    ASSERT_EQ(waitExit(s.parent, std::chrono::seconds(5)), 128 + SIGKILL);
    const auto status = waitExit(s.guard, std::chrono::seconds(5));
    const double took = std::chrono::duration<double>(Clock::now() - killed).count();
    ASSERT_EQ(status, 0);
    std::printf("recovery from the kill to the guard's exit, %s in place of %s: %.3f s\n",
                row ? row->name : "nothing", c.domain ? "the domain" : "state.json", took);

    if (row) {
        // One copy means the odd file was set aside once and not again by later writes.
        // symlink_status does not follow links, so a link to a regular file would not pass as a
        // proper replacement.
        EXPECT_EQ(odd::keptAside(target()).size(), 1u);
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(target())));
    }
    EXPECT_EQ(display().fontSmoothing, userOwn_.fontSmoothing);
    EXPECT_TRUE(recorded());
    // The baseline lives in the domain. With state.json replaced it can still be read, so the
    // whole display is expected back; with the domain replaced the filters and Night Shift can
    // only go to their off state.
    if (c.domain && row) {  // no baseline to read: the filters and Night Shift are reset
        const host::Json now = host::read();
        for (const auto& [category, on] : now["filters"]["categories"].items())
            EXPECT_EQ(on, false) << category;
        EXPECT_EQ(now["nightShift"]["enabled"], false);
    } else {
        EXPECT_EQ(display(), userOwn_);
    }
}

TEST_F(GuardOddFileTest, ALogThatCannotBeWrittenDoesNotHoldUpTheRecovery) {
    // Opening a FIFO for writing normally blocks until a reader appears, and none ever does here.
    // The garbage in the domain gives the guard something to log.
    ASSERT_EQ(::mkfifo((root() / "log.jsonl").c_str(), 0644), 0);
    mirltest::oddfiles::spill(host::preferencesDir() / (std::string(Domain::name) + ".plist"),
                              "garbage, which the guard reports as it keeps it aside");
    const pid_t guard = spawn(kGuard, {std::to_string(deadPid())});
    children_.push_back(guard);
    ASSERT_EQ(waitExit(guard, std::chrono::seconds(5)), 0);
    EXPECT_TRUE(recorded());
}

// The state file's lock is no file to lock: the state cannot be written, so the filters stay
// as they are, but the guard still restores the preferences and exits.
TEST_F(GuardOddFileTest, AnUnusableStateLockDoesNotStopTheRecovery) {
    const std::filesystem::path lock = root() / "state.lock";
    for (const bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "a FIFO" : "a directory");
        // The application has to change the state while its lock still works, so the lock is
        // replaced only after startParent returns.
        const Started s = startParent("crash");
        std::filesystem::remove_all(lock);
        ASSERT_EQ(fifo ? ::mkfifo(lock.c_str(), 0644) : ::mkdir(lock.c_str(), 0755), 0);
        kill(s.parent, SIGKILL);
        ASSERT_EQ(waitExit(s.parent, std::chrono::seconds(5)), 128 + SIGKILL);
        ASSERT_EQ(waitExit(s.guard, std::chrono::seconds(5)), 0);
        EXPECT_EQ(display().fontSmoothing, userOwn_.fontSmoothing);
        EXPECT_TRUE(recorded());
        std::filesystem::remove_all(lock);
        // A leftover ready file would satisfy startParent at once in the second round and hand
        // back the first guard's pid. The record is removed so that recorded() speaks for the new
        // round.
        std::filesystem::remove(root() / "ready");
        domain().remove("lastCrashRecovery");
    }
}

// GoogleTest calls this while registering tests, before any fixture exists. A row that is odd in
// both places gives two cases: row 3 would add {3, false} and {3, true}.
std::vector<OddCase> oddCases() {
    std::vector<OddCase> cases{{-1, false}};
    const auto& rows = mirltest::oddfiles::all();
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        if (rows[i].odd & mirltest::oddfiles::kState) cases.push_back({i, false});
        if (rows[i].odd & mirltest::oddfiles::kPreferences) cases.push_back({i, true});
    }
    return cases;
}

// Test names must be unique and made of letters, digits and underscores, which also binds the
// names of the odd-file rows. The suffix keeps the two cases of one row apart.
INSTANTIATE_TEST_SUITE_P(OddFiles, GuardOddFileTest, testing::ValuesIn(oddCases()),
                         [](const testing::TestParamInfo<OddCase>& info) {
                             if (info.param.row < 0) return std::string("OrdinaryFiles");
                             return std::string(mirltest::oddfiles::all()[info.param.row].name) +
                                    (info.param.domain ? "InPlaceOfTheDomain" : "InPlaceOfState");
                         });

// Calls the parser directly, without a process. The limits are tried from both sides: 2147483647
// is accepted and 2147483648 is not, while -2147483648 is still in range. Zero and negative
// numbers parse too.
TEST(GuardParse, SignedThirtyTwoBitDecimalOnly) {
    const struct {
        const char* text;
        std::optional<pid_t> pid;
    } cases[] = {
        {nullptr, std::nullopt},
        {"", std::nullopt},
        {"123", 123},
        {"+123", 123},
        {"-5", -5},
        {"0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"12x", std::nullopt},
        {"1 2", std::nullopt},
        {"--1", std::nullopt},
        {"0x10", std::nullopt},
        {"\xef\xbc\x91", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Guard::parsePid(c.text), c.pid) << (c.text ? c.text : "(null)");
}

}  // namespace
