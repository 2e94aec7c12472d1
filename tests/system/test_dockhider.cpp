// The Dock facade against the simulated Mac: its preferences, the killall and osascript
// stand-ins, the ApplicationServices stand-in, and the real guard or a fake one, on virtual time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "VirtualTime.h"
#include "host/Calls.h"
#include "host/Root.h"
#include "host/State.h"
#include "platform/CFPreferences.h"
#include "platform/Defaults.h"
#include "platform/PlistFile.h"
#include "support/HostFixture.h"
#include "system/DockHider.h"

namespace {

using host::Json;
using plist::Dict;
using plist::Value;

// The macros must expand to string literals, since the path is joined at compile time.
const std::string kGuard = MIRL_BUNDLE_DIR "/Contents/MacOS/MirlGuard";
const std::string kFakeGuard = MIRL_TEST_BIN_DIR "/fake_guard";

// Reads the plist file itself rather than asking the preferences layer, so an expectation sees
// what was really stored for the Dock.
Dict dockPrefs() {
    return platform::plistfile::read(host::preferencesDir() / "com.apple.dock.plist");
}
// Merges key by key: keys missing from prefs keep their earlier value.
// CalibrationStopsWhenTheModeWasUndone relies on this, as its second call changes autohide and
// leaves tilesize at 50.
void setDockPrefs(const Dict& prefs) {
    for (const auto& [key, value] : prefs)
        platform::cfprefs::setValue(key, value, DockHider::dockDomain,
                                    platform::cfprefs::Host::Any);
}
platform::Defaults standard() {
    return platform::Defaults::standard();
}
// Empty when nothing is saved, which is how the tests tell that a restore has dropped the copy.
std::optional<Value> saved() {
    return standard().object(DockHider::savedKey);
}
// The counter is absent until the first restart, hence the fallback to 0. It counts from the start
// of the test, so a hide followed by a restore gives 2.
std::int64_t restarts() {
    return host::get("dock.restarts").value_or(0).get<std::int64_t>();
}
// The live switch's writes, in order.
std::vector<bool> liveSets() {
    // Sees calls since the last host::calls::clear(), so a test that wants one step's writes
    // clears the log just before that step.
    std::vector<bool> sets;
    for (const auto& call : host::calls::all())
        if (call.name == "CoreDockSetAutoHideEnabled") sets.push_back(call.args[0].get<bool>());
    return sets;
}
// The locator captures the path by value, because it is called long after this function has
// returned. Without a path it reports that there is no guard.
void useGuard(const std::optional<std::string>& path) {
    DockHider::setGuardLocator([path]() -> std::optional<DockHider::GuardPath> {
        if (!path) return std::nullopt;
        return DockHider::GuardPath(*path);
    });
}
// Answers are handed out one per run, as in CalibrationLearnsTheMarginAndResizes with 72 and then
// 70.2. A list of one also serves a cycle of several runs.
void fakeAnswers(const std::string& argument, const Json& answers) {
    host::set("testGuard.answers." + argument, answers);
}
// No record of runs means the fake guard wasn't started, which counts as 0.
int fakeRuns() {
    auto runs = host::get("testGuard.runs");
    return runs ? static_cast<int>(runs->size()) : 0;
}
// The live switch is looked up once per process, so a test that hides it runs alone (as ctest
// runs every test); false when it shares the process and must be skipped.
bool missSymbol(const char* name) {
    if (::testing::UnitTest::GetInstance()->test_to_run_count() > 1) return false;
    // Has to be set before the first call that looks the switch up; afterwards the result of that
    // lookup stays for the life of the process.
    host::set("missing.symbols", Json::array({name}));
    return true;
}
// A macro because GTEST_SKIP returns from the function it stands in: inside a helper it would
// leave the helper and the test body would run on.
#define MISS_SYMBOL(name)                                               \
    if (!missSymbol(name))                                              \
    GTEST_SKIP() << "needs a process of its own (ctest runs each test " \
                    "alone)"

// Runs each test on a virtual clock with no guard by default. Nothing scheduled happens until a
// test calls time.runFor, so delays can be checked on both sides of their due time.
class DockHiderTest : public mirltest::HostFixture {
protected:
    // The base fixture comes first because the later steps work on the host it prepares. The call
    // log is cleared last, so calls made during set-up don't show in liveSets or minimizeWrites.
    void SetUp() override {
        HostFixture::SetUp();
        time.install();
        useGuard(std::nullopt);
        host::calls::clear();
    }
    // Clock and guard locator are installed process-wide and would outlast this fixture, so both
    // are taken out before the base fixture is torn down.
    void TearDown() override {
        mirltest::VirtualTime::uninstall();
        DockHider::setGuardLocator(nullptr);
        HostFixture::TearDown();
    }
    int changes = 0;
    // The handler holds a pointer to the fixture and must not be called once the test is over.
    // Every handler from one test adds to the same count.
    DockHider::Handler counter() {
        return [this] { ++changes; };
    }
    mirltest::VirtualTime time;
};

// ---- hiding ----

struct HideCase {
    // Becomes part of the test's name through the lambda below the table, so it must be unique
    // there and use letters, digits or underscores only.
    const char* name;
    Dict before;                // the Dock's preferences
    // std::nullopt leaves the key unset, as before a first hide.
    std::optional<Dict> saved;  // "dockSaved" before
    Dict after;                 // the Dock's preferences after the hide
    std::optional<Dict> savedAfter;
    // Also decides whether the handler count is checked: the count of 30 is expected only after a
    // restart.
    int restarts;
};
// GoogleTest finds this by overload and prints the case's name in failures instead of the raw
// bytes of the struct.
void PrintTo(const HideCase& c, std::ostream* os) {
    *os << c.name;
}

// Adds parameters to the ordinary fixture, so the table rows share its clock, guard setting and
// counter with the plain tests.
class DockHiderHide : public DockHiderTest, public ::testing::WithParamInterface<HideCase> {};

// Checks that a hide saves the user's settings without overwriting an earlier copy, and restarts
// the Dock only when it has to.
TEST_P(DockHiderHide, SavesOnceAndHides) {
    const HideCase& c = GetParam();
    setDockPrefs(c.before);
    if (c.saved) standard().set(DockHider::savedKey, *c.saved);

    DockHider::hide(counter());
    // Outlasts the 15 s of half-second ticks (15 / 0.5 = 30 calls) and the moment 3 s after the
    // hide when a check would start.
    time.runFor(20);

    EXPECT_EQ(dockPrefs(), c.after);
    EXPECT_EQ(saved(), c.savedAfter ? std::optional<Value>(*c.savedAfter) : std::nullopt);
    EXPECT_EQ(restarts(), c.restarts);
    if (c.restarts > 0) {
        EXPECT_EQ(changes, 30) << "the half-second tick runs for 15 s";
    }
    EXPECT_FALSE(DockHider::checking()) << "no guard in the bundle: no check cycle";
}

// The state every hide aims for. A delay of 1000 s keeps the hidden Dock from sliding in when the
// pointer reaches the edge.
const Dict kHidden{{"autohide", true}, {"autohide-delay", 1000.0}};

// A saved delay of -1 stands for "no such key", so FirstHide stores -1 and a later restore removes
// the key. LeftOverFromAnEarlierRun finds the Dock hidden with no copy, so the 1000 s isn't taken
// for the user's own delay. In the two ReservedLayout rows the hide first returns the layout keys,
// with magnification 1 becoming true and -1 removing the key, then cuts the copy down to autohide
// and delay.
INSTANTIATE_TEST_SUITE_P(
    Cases, DockHiderHide,
    ::testing::Values(HideCase{"FirstHide",
                               {{"autohide", false}},
                               std::nullopt,
                               kHidden,
                               Dict{{"autohide", false}, {"delay", std::int64_t{-1}}},
                               1},
                      HideCase{"SecondHide", kHidden,
                               Dict{{"autohide", false}, {"delay", std::int64_t{-1}}}, kHidden,
                               Dict{{"autohide", false}, {"delay", std::int64_t{-1}}}, 0},
                      HideCase{"LeftOverFromAnEarlierRun", kHidden, std::nullopt, kHidden,
                               Dict{{"autohide", false}}, 0},
                      // A user's integer-typed delay reads as a number and is kept as it was.
                      HideCase{"IntegerDelay",
                               {{"autohide", true}, {"autohide-delay", std::int64_t{0}}},
                               std::nullopt,
                               kHidden,
                               Dict{{"autohide", true}, {"delay", std::int64_t{0}}},
                               1},
                      HideCase{"ReservedLayoutPutBackFirst",
                               {{"autohide", false},
                                {"autohide-delay", 1000.0},
                                {"tilesize", 50.0},
                                {"orientation", "bottom"},
                                {"magnification", false}},
                               Dict{{"autohide", true},
                                    {"delay", 0.5},
                                    {"tilesize", 64.0},
                                    {"orientation", "left"},
                                    {"magnification", std::int64_t{1}}},
                               Dict{{"autohide", true},
                                    {"autohide-delay", 1000.0},
                                    {"tilesize", 64.0},
                                    {"orientation", "left"},
                                    {"magnification", true}},
                               Dict{{"autohide", true}, {"delay", 0.5}},
                               1},
                      HideCase{"ReservedLayoutWithoutValues",
                               {{"tilesize", 50.0}, {"orientation", "bottom"}},
                               Dict{{"autohide", false},
                                    {"delay", std::int64_t{-1}},
                                    {"tilesize", std::int64_t{-1}},
                                    {"orientation", ""},
                                    {"magnification", std::int64_t{-1}}},
                               kHidden,
                               Dict{{"autohide", false}, {"delay", std::int64_t{-1}}},
                               1}),
    [](const auto& info) { return std::string(info.param.name); });

// The two runs bracket the nudge: nothing at 1.4 s, both writes by 1.6 s after the hide.
TEST_F(DockHiderTest, HideNudgesTheDockAfterItsRestart) {
    DockHider::hide(counter());
    time.runFor(1.4);
    EXPECT_TRUE(liveSets().empty());
    time.runFor(0.2);
    // The restarted Dock already reads auto-hide on: off first, then on, so it notices.
    EXPECT_EQ(liveSets(), (std::vector<bool>{false, true}));
}

// The 1000 s delay is already in place, so only the auto-hide flag differs and the live switch can
// set it. A single true is enough here, as no restarted Dock has to be made to notice. The handler
// runs 4 times instead of going through the 15 s tick.
TEST_F(DockHiderTest, HideBringsAutoHideBackLiveWhenOnlyItWasSwitchedOff) {
    setDockPrefs({{"autohide", false}, {"autohide-delay", 1000.0}});
    standard().set(DockHider::savedKey, Dict{{"autohide", false}});
    DockHider::hide(counter());
    time.runFor(5);
    EXPECT_EQ(liveSets(), std::vector<bool>{true});
    EXPECT_EQ(restarts(), 0);
    EXPECT_EQ(changes, 4);
}

// Without the live switch the scripting tool switches auto-hide on; when it fails or hangs, the
// preference is written and the Dock restarted.
struct ScriptCase {
    const char* name;
    Json osascript;  // the stand-in's settings
    // Hides the tool's path from the host, which is a different failure from a tool that starts
    // and returns an error.
    bool toolMissing;
    // 0 only where the script succeeds; each other row needs one restart to make the written
    // preference take effect.
    int restarts;
};
void PrintTo(const ScriptCase& c, std::ostream* os) {
    *os << c.name;
}
class DockHiderScript : public DockHiderTest, public ::testing::WithParamInterface<ScriptCase> {};

// Uses the same starting point as the live-switch test above, with the delay already at 1000 s, so
// any restart comes from the fallback and not from a changed delay.
TEST_P(DockHiderScript, FallsBackOnTheScriptThenOnARestart) {
    const ScriptCase& c = GetParam();
    // Comes first because nothing may look up the live switch before it is hidden.
    MISS_SYMBOL("CoreDockSetAutoHideEnabled");
    host::set("osascript", c.osascript);
    if (c.toolMissing) host::set("missing.tools", Json::array({"/usr/bin/osascript"}));
    setDockPrefs({{"autohide", false}, {"autohide-delay", 1000.0}});
    standard().set(DockHider::savedKey, Dict{{"autohide", false}});
    // The tool is a real child process: a sleep passes for real, so a quick one can end.
    time.realFraction = c.osascript.value("hangs", false) ? 0.05 : 1.0;

    const double start = time.now;
    DockHider::hide(counter());
    // The clock isn't advanced by the test between the two readings, so the difference is the time
    // hide itself spent waiting for the tool.
    const double blocked = time.now - start;

    EXPECT_EQ(dockPrefs().at("autohide"), Value(true));
    EXPECT_EQ(restarts(), c.restarts);
    if (c.osascript.value("hangs", false)) {
        EXPECT_NEAR(blocked, 3.0, 0.05) << "given up after 3 s";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DockHiderScript,
    ::testing::Values(ScriptCase{"ScriptWorks", {{"hangs", false}, {"status", 0}}, false, 0},
                      ScriptCase{"ScriptFails", {{"hangs", false}, {"status", 1}}, false, 1},
                      ScriptCase{"ScriptHangs", {{"hangs", true}, {"status", 0}}, false, 1},
                      ScriptCase{"NoScriptTool", {{"hangs", false}, {"status", 0}}, true, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- restoring ----

TEST_F(DockHiderTest, RestoreAfterAFirstHidePutsTheDockBack) {
    setDockPrefs({{"autohide", false}});
    DockHider::hide(counter());
    // Lets the hide's nudge and ticks finish first, so nothing still scheduled mixes with the
    // restore.
    time.runFor(20);
    DockHider::restore(standard());
    EXPECT_EQ(dockPrefs(), (Dict{{"autohide", false}})) << "the delay key is removed again";
    EXPECT_FALSE(saved());
    // One restart for the hide and one for the restore.
    EXPECT_EQ(restarts(), 2);
}

TEST_F(DockHiderTest, RestoreKeepsTheUsersOwnDelayAndNudges) {
    setDockPrefs({{"autohide", true}, {"autohide-delay", 0.5}});
    DockHider::hide(counter());
    time.runFor(20);
    // Drops the hide's own nudge from the log, leaving only the restore's writes for the liveSets
    // check.
    host::calls::clear();
    const double start = time.now;
    DockHider::restore(standard());
    EXPECT_EQ(dockPrefs(), (Dict{{"autohide", true}, {"autohide-delay", 0.5}}));
    EXPECT_EQ(restarts(), 2);
    // No runFor follows the restore, so it waits out the 1.5 s and nudges before it returns. A
    // hide instead schedules its nudge and returns.
    EXPECT_GE(time.now - start, 1.5);
    EXPECT_EQ(liveSets(), (std::vector<bool>{false, true}));
}

// Covers two ways of having nothing to undo: no saved copy at all, and a copy equal to the current
// preferences.
TEST_F(DockHiderTest, RestoreChangesNothingWithoutAnythingToUndo) {
    setDockPrefs({{"autohide", true}, {"autohide-delay", 0.5}});
    DockHider::restore(standard());
    EXPECT_EQ(dockPrefs(), (Dict{{"autohide", true}, {"autohide-delay", 0.5}}));
    EXPECT_EQ(restarts(), 0);

    // A copy that matches the Dock is dropped without a restart.
    standard().set(DockHider::savedKey, Dict{{"autohide", true}, {"delay", 0.5}});
    DockHider::restore(standard());
    EXPECT_FALSE(saved());
    EXPECT_EQ(restarts(), 0);
}

// ---- minimised windows across a restart ----

Json window(int id, bool minimized, bool comesBack) {
    // Uses this process's own pid, which belongs to a process that is certain to be running.
    // comesBack tells the simulated Dock restart to un-minimise the window.
    return {{"pid", static_cast<int>(getpid())},   {"id", id},     {"number", id},
            {"subrole", "AXStandardWindow"},       {"title", "W"}, {"minimized", minimized},
            {"unminimizeOnDockRestart", comesBack}};
}
// Lists the test process as an application without an activation policy; its windows are then
// treated like those of a regular application.
void runningSelf() {
    host::set("applications", Json::array({{{"bundleIdentifier", "org.example.Editor"},
                                            {"name", "Editor"},
                                            {"pid", static_cast<int>(getpid())}}}));
}
// Counts attempts, whatever value was written and whether or not it succeeded.
// ReminimisingEndsAfterFourSecondsInAnyCase depends on failed writes being counted.
int minimizeWrites(int id) {
    int n = 0;
    for (const auto& call : host::calls::all())
        if (call.name == "AXUIElementSetAttributeValue" && call.args[0] == id &&
            call.args[1] == "AXMinimized")
            ++n;
    return n;
}

// Gives each window a different course: the first is brought back by the restart, the second stays
// minimised, and the third was open all along and must stay open.
TEST_F(DockHiderTest, RestartKeepsMinimisedWindowsMinimised) {
    runningSelf();
    host::set("accessibility.windows",
              Json::array({window(1, true, true), window(2, true, false), window(3, false, true)}));
    const double start = time.now;
    // With true the call returns only when the re-minimising is over, so the results and the
    // elapsed time can be read straight after it.
    DockHider::restartDock(true);

    EXPECT_EQ(restarts(), 1);
    EXPECT_EQ(host::get("accessibility.windows[0].minimized"), Json(true)) << "brought back";
    EXPECT_EQ(minimizeWrites(1), 1);
    EXPECT_EQ(minimizeWrites(2), 0) << "stayed minimised";
    EXPECT_EQ(minimizeWrites(3), 0) << "was never minimised";
    // The window that stayed is done at its first reading after 2 s.
    EXPECT_GT(time.now - start, 2.0);
    EXPECT_LT(time.now - start, 2.5);
}

TEST_F(DockHiderTest, OnlyRegularApplicationsWindowsAreKeptMinimised) {
    // The parent process lives as long as this test: it stands in for an accessory application.
    const int agent = static_cast<int>(getppid());
    host::set("applications", Json::array({{{"bundleIdentifier", "org.example.Agent"},
                                            {"pid", agent},
                                            {"activationPolicy", "accessory"}}}));
    Json w = window(1, true, true);
    w["pid"] = agent;
    host::set("accessibility.windows", Json::array({w}));
    DockHider::restartDock(true);
    // The restart brought the window back, and it stays open because its application is an
    // accessory one.
    EXPECT_EQ(host::get("accessibility.windows[0].minimized"), Json(false));
    EXPECT_EQ(minimizeWrites(1), 0);
}

// Without accessibility trust the restart itself must still happen; the window it brings back
// simply stays open.
TEST_F(DockHiderTest, RestartWithoutTrustLeavesWindowsAlone) {
    runningSelf();
    host::set("accessibility.trusted", false);
    host::set("accessibility.windows", Json::array({window(1, true, true)}));
    DockHider::restartDock(true);
    EXPECT_EQ(restarts(), 1);
    EXPECT_EQ(host::get("accessibility.windows[0].minimized"), Json(false));
}

// Passes are 0.15 s apart, so five of them take 0.75 s. That is well short of the 2 s wait for a
// window that the restart didn't bring back.
TEST_F(DockHiderTest, ABroughtBackWindowIsDoneAfterFourMinimisedReadings) {
    runningSelf();
    host::set("accessibility.windows", Json::array({window(1, true, true)}));
    const double start = time.now;
    DockHider::restartDock(true);
    EXPECT_EQ(minimizeWrites(1), 1);
    // Pass 1 re-minimises it, passes 2 to 5 read it minimised.
    EXPECT_NEAR(time.now - start, 5 * 0.15, 1e-3);
}

TEST_F(DockHiderTest, ReminimisingEndsAfterFourSecondsInAnyCase) {
    host::set("accessibility.windows", Json::array({window(1, false, false)}));
    // Makes every write fail, so the window never reads as minimised and only the time limit can
    // end the loop.
    host::set("accessibility.windows[0].writeErrors", {{"AXMinimized", -25200}});
    const double start = time.now;
    // Called directly with a pair of pid and window id, so neither a restart nor a list of running
    // applications is needed.
    DockHider::keepMinimized({{getpid(), 1}});
    EXPECT_GE(time.now - start, 4.0);
    EXPECT_LT(time.now - start, 4.0 + 0.15);
    // 26 passes of 0.15 s reach only 3.9 s, so a 27th is made and the loop ends at 4.05 s, inside
    // the bounds above.
    EXPECT_EQ(minimizeWrites(1), 27) << "one try on every pass";
}

TEST_F(DockHiderTest, RestartHandsTheReminimisingToABackgroundQueue) {
    runningSelf();
    host::set("accessibility.windows", Json::array({window(1, true, true)}));
    DockHider::restartDock(false);
    // Nothing has been written when the call returns; the queued work runs once the virtual clock
    // moves.
    EXPECT_EQ(minimizeWrites(1), 0);
    time.runFor(5);
    EXPECT_EQ(minimizeWrites(1), 1);
    EXPECT_EQ(host::get("accessibility.windows[0].minimized"), Json(true));
}

// ---- the follow-up check ----

TEST_F(DockHiderTest, CheckCycleEndsAtOnceWithTheRealGuard) {
    // Stops the test if the real guard wasn't built, since a missing guard also leaves no check
    // running and could pass for the expected result.
    ASSERT_TRUE(std::filesystem::exists(kGuard));
    useGuard(kGuard);
    DockHider::hide(counter());
    time.runFor(2.9);
    EXPECT_FALSE(DockHider::checking());
    time.runFor(0.2);  // the check starts 3 s after the hide and runs the guard
    time.runFor(0.1);
    EXPECT_FALSE(DockHider::checking()) << "exit status 64 and no output end the cycle";
    EXPECT_EQ(restarts(), 1);
    EXPECT_EQ(liveSets().size(), 2u) << "only the hide's own nudge";
}

// The first check starts at 3 s, so at 3.05 s the cycle is still under way. The guard runs three
// times, but only two of those answers lead to a nudge: the last pass ends the cycle.
TEST_F(DockHiderTest, CheckCycleNudgesTwiceWhenTheGuardAnswersZero) {
    useGuard(kFakeGuard);
    fakeAnswers("--dock-check", Json::array({"0\n"}));
    DockHider::hide(counter());
    time.runFor(3.05);
    EXPECT_TRUE(DockHider::checking());
    time.runFor(30);
    EXPECT_FALSE(DockHider::checking());
    EXPECT_EQ(fakeRuns(), 3);
    EXPECT_EQ(liveSets().size(), 2u * 3) << "the hide's nudge and two more, each off then on";
    EXPECT_EQ(restarts(), 1);
}

// Each of the two nudges turns into a restart, which together with the hide's own makes three.
TEST_F(DockHiderTest, CheckCycleRestartsTheDockWithoutTheLiveSwitch) {
    MISS_SYMBOL("CoreDockSetAutoHideEnabled");
    useGuard(kFakeGuard);
    fakeAnswers("--dock-check", Json::array({"0"}));
    DockHider::hide(counter());
    time.runFor(40);
    EXPECT_EQ(fakeRuns(), 3);
    EXPECT_EQ(restarts(), 1 + 2);
}

TEST_F(DockHiderTest, CheckCycleEndsOnOtherAnswers) {
    useGuard(kFakeGuard);
    struct Row {
        const char* answer;
        int status;
    };
    // Each row breaks one condition: another digit, a non-zero exit status, no output, and a space
    // before the zero.
    for (const Row& row : {Row{"1", 0}, Row{"0", 1}, Row{"", 0}, Row{" 0", 0}}) {
        SCOPED_TRACE(row.answer);
        // Replaces the whole testGuard object and with it the record of runs, so every row counts
        // from 0 and expects exactly one run.
        host::set("testGuard", {{"answers", {{"--dock-check", Json::array({row.answer})}}},
                                {"status", row.status}});
        setDockPrefs(kHidden);
        DockHider::checkNow(counter());
        time.runFor(10);
        EXPECT_FALSE(DockHider::checking());
        EXPECT_EQ(fakeRuns(), 1);
    }
}

// The second request comes 1 s after the first and starts no run of its own within the next
// second. The third comes at 31 s, past the gap, and brings the count to 2.
TEST_F(DockHiderTest, ScheduledChecksAreThirtySecondsApart) {
    useGuard(kFakeGuard);  // no answers: every cycle ends after one pass
    DockHider::scheduleCheck(counter());
    time.runFor(1);
    DockHider::scheduleCheck(counter());
    time.runFor(1);
    EXPECT_EQ(fakeRuns(), 1);
    time.runFor(29);
    DockHider::scheduleCheck(counter());
    time.runFor(1);
    EXPECT_EQ(fakeRuns(), 2);
}

// Only the first character of the output matters, so "0.5 px" passes while a leading newline
// fails. Output that isn't valid UTF-8 is turned down, not treated as an error.
TEST_F(DockHiderTest, CheckAnswerWantsStatusZeroAndALeadingZero) {
    EXPECT_TRUE(DockHider::checkAnswer(0, "0"));
    EXPECT_TRUE(DockHider::checkAnswer(0, "0.5 px\n"));
    EXPECT_FALSE(DockHider::checkAnswer(64, "0"));
    EXPECT_FALSE(DockHider::checkAnswer(0, ""));
    EXPECT_FALSE(DockHider::checkAnswer(0, "\n0"));
    EXPECT_FALSE(DockHider::checkAnswer(0, "\xff"));
}

// Frames are x, y, width and height counted from the bottom left, so a visible frame starting at y
// = 70 leaves 70 points for the Dock. In each changed frame the top edge lies at 875 of 900; those
// 25 points must not count as a Dock. On the sides, 1440 - 1432 = 8 is still no Dock, but 9 on the
// left is.
TEST_F(DockHiderTest, VisibleFramesGiveTheDocksPlace) {
    EXPECT_EQ(DockHider::bottomInset(), 0);
    EXPECT_FALSE(DockHider::dockVisible());
    host::set("displays[0].frame", Json::array({0, 0, 1440, 900}));
    host::set("displays[0].visibleFrame", Json::array({0, 70, 1440, 805}));
    EXPECT_EQ(DockHider::bottomInset(), 70);
    EXPECT_TRUE(DockHider::dockVisible());
    host::set("displays[0].visibleFrame", Json::array({0, 4, 1432, 871}));
    EXPECT_FALSE(DockHider::dockVisible()) << "8 points or less on every side";
    host::set("displays[0].visibleFrame", Json::array({9, 0, 1431, 875}));
    EXPECT_TRUE(DockHider::dockVisible()) << "a Dock on the left";
}

// ---- the reserved height ----

struct LayoutCase {
    const char* name;
    double height;
    // std::nullopt leaves the key unset, so the default margin of 20 applies.
    std::optional<Value> margin;  // "dockReserveMargin"
    double tile;
};
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}
class DockHiderLayout : public DockHiderTest, public ::testing::WithParamInterface<LayoutCase> {};

// Starts with every layout key set to something the mode has to change, so a key left alone shows
// up in the comparison.
TEST_P(DockHiderLayout, KeepsTheDockVisibleAtTheBottom) {
    const LayoutCase& c = GetParam();
    setDockPrefs({{"autohide", true},
                  {"orientation", "left"},
                  {"magnification", true},
                  {"tilesize", std::int64_t{64}}});
    if (c.margin) standard().set(DockHider::marginKey, *c.margin);
    DockHider::reserveSpace(counter(), c.height);
    EXPECT_EQ(dockPrefs(), (Dict{{"autohide", false},
                                 {"orientation", "bottom"},
                                 {"magnification", false},
                                 {"tilesize", c.tile}}));
    EXPECT_EQ(restarts(), 1);
    // The copy normalises types: the integer tile size is kept as 64.0, the magnification flag as
    // 1, and the missing delay as -1.
    EXPECT_EQ(saved(), Value(Dict{{"autohide", true},
                                  {"delay", std::int64_t{-1}},
                                  {"tilesize", 64.0},
                                  {"orientation", "left"},
                                  {"magnification", std::int64_t{1}}}));
}

// The tile is the height less the margin, rounded and held within 16 to 128: 70 - 20 = 50, 30 - 20
// = 10 becomes 16, and 200 - 20 = 180 becomes 128. The half case gives 50.5, which becomes 51
// where rounding to even would give 50. A margin that isn't a number counts as the default 20.
INSTANTIATE_TEST_SUITE_P(
    Cases, DockHiderLayout,
    ::testing::Values(LayoutCase{"Height70NoMargin", 70, std::nullopt, 50},
                      LayoutCase{"LimitedBelow", 30, Value(20.0), 16},
                      LayoutCase{"LimitedAbove", 200, Value(20.0), 128},
                      LayoutCase{"HalfRoundsAwayFromZero", 70.5, Value(20.0), 51},
                      LayoutCase{"IntegerMarginReadsAsANumber", 70, Value(std::int64_t{30}), 40},
                      LayoutCase{"MarginNotANumber", 70, Value("wide"), 50}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DockHiderTest, ASecondRequestWithTheLayoutInPlaceOnlySwitchesAutoHideOff) {
    useGuard(kFakeGuard);
    DockHider::reserveSpace(counter(), 70);
    time.runFor(1);
    const Dict layout = dockPrefs();
    // Leaves only the second request's writes in the log, so the single false can be told from
    // anything the first one did.
    host::calls::clear();
    DockHider::reserveSpace(counter(), 70);
    EXPECT_EQ(dockPrefs(), layout);
    EXPECT_EQ(restarts(), 1);
    EXPECT_EQ(liveSets(), std::vector<bool>{false});
    time.runFor(3);
    EXPECT_EQ(fakeRuns(), 2) << "each request measures";
}

// The real guard gives no usable measurement here, so no margin is learned and the layout keeps
// its first size. An idle clock shows that no retry is left scheduled.
TEST_F(DockHiderTest, CalibrationEndsAtOnceWithTheRealGuard) {
    useGuard(kGuard);
    DockHider::reserveSpace(counter(), 70);
    time.runFor(30);
    EXPECT_TRUE(time.idle());
    EXPECT_FALSE(standard().object(DockHider::marginKey));
    EXPECT_EQ(restarts(), 1);
}

// The first tile is 70 - 20 = 50. Measuring 72 gives a margin of 72 - 50 = 22, so the tile becomes
// 70 - 22 = 48 and the Dock restarts a second time. The next reading, 70.2, is close enough to 70
// to end the calibration.
TEST_F(DockHiderTest, CalibrationLearnsTheMarginAndResizes) {
    useGuard(kFakeGuard);
    fakeAnswers("--dock-inset", Json::array({"72\n", " 70.2 "}));
    DockHider::reserveSpace(counter(), 70);
    time.runFor(30);
    EXPECT_EQ(fakeRuns(), 2);
    EXPECT_EQ(dockPrefs().at("tilesize"), Value(48.0));
    // At the requested height the margin is taken from the last measurement.
    EXPECT_NEAR(*plist::exactReal(*standard().object(DockHider::marginKey)), 70.2 - 48, 1e-9);
    EXPECT_EQ(restarts(), 2);
}

struct MarginCase {
    const char* name;
    // Measurements still allowed after this one; at 0 the result may be stored but the Dock is no
    // longer resized.
    int count;
    double inset;
    std::optional<double> storedMargin;
    // std::nullopt means the key must still be absent, which shows that an implausible margin
    // wasn't stored.
    std::optional<double> marginAfter;
    double tileAfter;
    int restarts;
    double nextMeasurement;  // seconds until the next one; 0 = none
};
void PrintTo(const MarginCase& c, std::ostream* os) {
    *os << c.name;
}
class DockHiderMargin : public DockHiderTest, public ::testing::WithParamInterface<MarginCase> {};

// Calls the step that follows a measurement directly, with a requested height of 70 and a tile of
// 50, so every margin in the table is the inset less 50.
TEST_P(DockHiderMargin, ActsOnAMeasurement) {
    const MarginCase& c = GetParam();
    useGuard(kFakeGuard);
    setDockPrefs({{"autohide", false}, {"tilesize", 50.0}, {"orientation", "bottom"}});
    // The saved copy must hold the layout keys, because their presence marks the reserved mode as
    // still active.
    standard().set(DockHider::savedKey, Dict{{"autohide", false},
                                             {"delay", std::int64_t{-1}},
                                             {"tilesize", 64.0},
                                             {"orientation", ""},
                                             {"magnification", std::int64_t{-1}}});
    if (c.storedMargin) standard().set(DockHider::marginKey, *c.storedMargin);

    DockHider::reserveMargin(c.count, counter(), c.inset, 70);

    auto margin = standard().object(DockHider::marginKey);
    // Compares doubles exactly, so the table writes 70.4 - 50 as the same subtraction; the literal
    // 20.4 could differ in its last bits.
    EXPECT_EQ(margin ? plist::exactReal(*margin) : std::nullopt, c.marginAfter);
    EXPECT_EQ(dockPrefs().at("tilesize"), Value(c.tileAfter));
    EXPECT_EQ(restarts(), c.restarts);
    if (c.nextMeasurement > 0) {
        // Stops just short of the due time and then steps just past it, which pins the delay to
        // within 0.01 s.
        time.runFor(c.nextMeasurement - 0.01);
        EXPECT_EQ(fakeRuns(), 0);
        time.runFor(0.02);
        EXPECT_EQ(fakeRuns(), 1);
    } else {
        // Longer than either delay in the table, so a measurement scheduled by mistake would show
        // up.
        time.runFor(10);
        EXPECT_EQ(fakeRuns(), 0);
    }
}

// Learned: 72 - 50 = 22, so the tile becomes 70 - 22 = 48. With an inset of 120 the margin would
// be 70, outside 8 to 40, so the stored 25 gives 70 - 25 = 45, or the default 20 gives 50 again.
// FinalTooSmall finds 55 - 50 = 5 and keeps 22. An inset of 0 or less counts as nothing measured
// and is tried again after 2 s while measurements remain.
INSTANTIATE_TEST_SUITE_P(
    Cases, DockHiderMargin,
    ::testing::Values(
        MarginCase{"Learned", 3, 72, std::nullopt, 22, 48, 1, 2.5},
        MarginCase{"AtTheHeight", 3, 70.4, std::nullopt, 70.4 - 50, 50, 0, 0},
        MarginCase{"OutOfRangeKeepsTheStoredOne", 3, 120, 25.0, 25, 45, 1, 2.5},
        MarginCase{"OutOfRangeWithoutAStoredOne", 2, 120, std::nullopt, std::nullopt, 50, 1, 2.5},
        // The final measurement stores only a margin within 8...40 too.
        MarginCase{"FinalOutOfRange", 0, 120, std::nullopt, std::nullopt, 50, 0, 0},
        MarginCase{"FinalTooSmall", 0, 55, 22.0, 22, 50, 0, 0},
        MarginCase{"FinalInRange", 0, 75, std::nullopt, 25, 50, 0, 0},
        MarginCase{"NothingMeasuredRetries", 1, 0, std::nullopt, std::nullopt, 50, 0, 2.0},
        MarginCase{"NothingMeasuredLastTime", 0, -3, std::nullopt, std::nullopt, 50, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Two different signs end the calibration: auto-hide is on again, or the saved copy no longer
// holds a tile size. Either way no margin is stored and nothing is resized, or the user's newer
// choice would be overwritten.
TEST_F(DockHiderTest, CalibrationStopsWhenTheModeWasUndone) {
    useGuard(kFakeGuard);
    setDockPrefs({{"autohide", true}, {"tilesize", 50.0}});
    standard().set(DockHider::savedKey, Dict{{"autohide", false}, {"tilesize", 64.0}});
    DockHider::reserveMargin(3, counter(), 72, 70);  // the user hid the Dock meanwhile
    setDockPrefs({{"autohide", false}});
    standard().set(DockHider::savedKey, Dict{{"autohide", false}});
    DockHider::reserveMargin(3, counter(), 72, 70);  // a restore took the layout back
    time.runFor(10);
    EXPECT_FALSE(standard().object(DockHider::marginKey));
    EXPECT_EQ(restarts(), 0);
    EXPECT_EQ(fakeRuns(), 0);
}

// The requests restart the Dock for tiles of 50 and 70, and the restore makes the third restart.
// Magnification wasn't set before, so its key is removed again, while the absent autohide comes
// back as an explicit false.
TEST_F(DockHiderTest, RestorePutsTheSavedLayoutBack) {
    setDockPrefs({{"tilesize", 36.0}, {"orientation", "right"}});
    DockHider::reserveSpace(counter(), 70);
    DockHider::reserveSpace(counter(), 90);  // the first request's layout stays saved
    DockHider::restore(standard());
    EXPECT_EQ(dockPrefs(),
              (Dict{{"autohide", false}, {"tilesize", 36.0}, {"orientation", "right"}}));
    EXPECT_FALSE(saved());
    EXPECT_EQ(restarts(), 3);
}

// Space around the number, a sign and an exponent are accepted; anything else rejects the whole
// output. The odd rows catch easy slips: std::strtod reads "0x10" as 16 and stops quietly before "
// px", and skipping the plus before parsing would turn "+-5" into -5. A negative number does parse
// here, and reserveMargin treats it as nothing measured.
TEST_F(DockHiderTest, InsetOutputIsOneNumber) {
    struct Row {
        const char* output;
        std::optional<double> inset;
    };
    for (const Row& row :
         {Row{"72", 72}, Row{" 70.5\n", 70.5}, Row{"+5", 5}, Row{"1e2", 100}, Row{"-3", -3},
          Row{"", std::nullopt}, Row{" \n", std::nullopt}, Row{"72 px", std::nullopt},
          Row{"+-5", std::nullopt}, Row{"0x10", std::nullopt}, Row{"seventy", std::nullopt}}) {
        EXPECT_EQ(DockHider::parseInset(row.output), row.inset) << row.output;
    }
}

}  // namespace
