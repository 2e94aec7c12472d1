// The system-prompt detector, one table over fixtures of processes and windows.
#include "engine/SecurePrompts.h"

#include <gtest/gtest.h>

#include "host/State.h"
#include "support/HostFixture.h"

#include <map>
#include <string>
#include <vector>

namespace {

using SecurePrompts::Detector;
using SecurePrompts::TimePoint;
using SecurePrompts::WindowList;
using SecurePrompts::WindowRecord;

constexpr pid_t kSelf = 50;
// A fixed origin for the tables, so their verdicts do not depend on the real clock.
const TimePoint kT0 = TimePoint(std::chrono::seconds(1800000000));

TimePoint at(double seconds) {
    // The cast is needed because a duration in fractional seconds does not convert by itself to
    // the clock's duration type.
    return kT0 +
           std::chrono::duration_cast<TimePoint::duration>(std::chrono::duration<double>(seconds));
}

// `path` is empty for a process whose path cannot be read, and `started` for one whose start time
// is unknown. Rows cover both, because the detector has to cope with each.
struct Proc {
    pid_t pid;
    std::optional<std::string> path;
    std::optional<double> started;  // seconds from kT0
};

// A window record; every optional part can be dropped by the row.
WindowRecord window(pid_t owner, std::uint32_t number, double width, double height,
                    bool onScreen = true) {
    // The defaults describe an ordinary window that passes the visibility tests: layer 0, fully
    // opaque, with complete bounds. A row then spoils a single property, so its verdict can be put
    // down to that property.
    WindowRecord w;
    w.ownerPID = owner;
    w.number = number;
    w.layer = 0;
    w.alpha = 1.0;
    w.bounds = platform::cg::WindowBounds{0.0, 0.0, width, height};
    w.onScreen = onScreen;
    return w;
}

template <typename F>
WindowRecord with(WindowRecord w, F change) {
    // The record is taken by value, so the change touches a copy and the call can stand inside an
    // initialiser list.
    change(w);
    return w;
}

// One call of the detector: when it happens, what the machine shows at that moment, and the
// verdict expected. Times are seconds from `kT0`, on the same scale as `Proc::started`, so an age
// is a plain difference.
struct Check {
    double at;
    std::vector<Proc> processes;
    WindowList windows;
    bool showing;
};

class FixtureProbe : public SecurePrompts::Probe {
public:
    // Not owned. It must point to a living `Check` before the detector is called, since the
    // process and window answers read through it.
    const Check* check = nullptr;
    bool noBiometrics = false;
    // Counted so a test can see how often the detector asks, which its verdict does not show.
    int biometryQuestions = 0;

    std::vector<pid_t> processIds() override {
        std::vector<pid_t> ids;
        for (const Proc& p : check->processes) ids.push_back(p.pid);
        return ids;
    }
    // An unknown process and one with an unreadable path give the same empty answer.
    std::optional<std::string> executablePath(pid_t pid) override {
        for (const Proc& p : check->processes)
            if (p.pid == pid) return p.path;
        return std::nullopt;
    }
    std::optional<TimePoint> startTime(pid_t pid) override {
        for (const Proc& p : check->processes)
            if (p.pid == pid && p.started) return at(*p.started);
        return std::nullopt;
    }
    WindowList windows(std::uint32_t option) override {
        WindowList out;
        // Windows that are off screen are handed out only when the on-screen bit is not set. The
        // rows with a wide authentication window pass `onScreen` as false, so they work only if
        // the detector also asks for the full list.
        for (const WindowRecord& w : check->windows)
            if (w.onScreen || !(option & platform::cg::kWindowListOptionOnScreenOnly))
                out.push_back(w);
        return out;
    }
    bool biometricsUnavailable() override {
        ++biometryQuestions;
        return noBiometrics;
    }
    pid_t self() override { return kSelf; }
};

const std::string kAgent =
    "/System/Library/Frameworks/Security.framework/Versions/A/MachServices/SecurityAgent.bundle/"
    "Contents/MacOS/SecurityAgent";
const std::string kAuth =
    "/System/Library/Frameworks/LocalAuthentication.framework/Support/"
    "LocalAuthenticationRemoteService.xpc/Contents/MacOS/LocalAuthenticationRemoteService";
const std::string kPayment =
    "/System/Library/PrivateFrameworks/AppStoreUI.framework/XPCServices/"
    "AMSUIPaymentViewService_macOS.xpc/Contents/MacOS/AMSUIPaymentViewService_macOS";
const std::string kBrowser = "/Applications/Browser.app/Contents/MacOS/Browser";

const Proc kApp{200, kBrowser, -3600};  // the application a sheet belongs to
// Window 1 is present from the first check of the rows that use it. Being old, it never counts as
// a window that a sheet has opened.
const WindowRecord kAppWindow = window(200, 1, 1200, 800);

struct PromptRow {
    const char* label;
    bool noBiometrics;
    std::vector<Check> checks;
};

class SecurePromptsTest : public ::testing::Test {};
class SecurePromptsTable : public SecurePromptsTest,
                           public ::testing::WithParamInterface<PromptRow> {};

TEST_P(SecurePromptsTable, Verdicts) {
    const PromptRow& row = GetParam();
    // One detector serves all checks of a row, because classes, earlier windows and holds are
    // carried from check to check. That is what the rows test, so their times must rise.
    Detector detector;
    FixtureProbe probe;
    probe.noBiometrics = row.noBiometrics;
    for (std::size_t i = 0; i < row.checks.size(); ++i) {
        probe.check = &row.checks[i];
        EXPECT_EQ(detector.promptShowing(probe, at(row.checks[i].at)), row.checks[i].showing)
            << "check " << i << " at +" << row.checks[i].at << " s";
    }
}

// A window-kind prompt counts while its window is visible; its age plays no part.
const Proc kAgentProc{100, kAgent, -60};

// Holds are measured from different points. A payment service started at -10 is 179 s old at 169
// and still holds, but 181 s old at 171 and does not. With owners known, the new window at 1 holds
// until about 181, and another at 190 holds until about 370. The authentication service's later
// window at 10 lasts only 30 s: true at 39.5, false at 40.5.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, SecurePromptsTable,
    ::testing::Values(
        PromptRow{"WindowKindDialogComesAndGoes",
                  false,
                  {{0, {kApp, kAgentProc}, {kAppWindow}, false},
                   {0.5, {kApp, kAgentProc}, {kAppWindow, window(100, 7, 400, 200)}, true},
                   {1, {kApp, kAgentProc}, {kAppWindow}, false}}},
        PromptRow{"SmallTransparentOrBoundlessWindowsDoNotCount",
                  false,
                  {{0, {kAgentProc}, {window(100, 7, 40, 400)}, false},
                   {0.5,
                    {kAgentProc},
                    {with(window(100, 7, 400, 200), [](auto& w) { w.alpha = 0.0; })},
                    false},
                   {1,
                    {kAgentProc},
                    {with(window(100, 7, 400, 200), [](auto& w) { w.bounds.reset(); })},
                    false},
                   {1.5,
                    {kAgentProc},
                    {with(window(100, 7, 400, 200), [](auto& w) { w.bounds->height.reset(); })},
                    false},
                   {2,
                    {kAgentProc},
                    {with(window(100, 7, 400, 200), [](auto& w) { w.ownerPID.reset(); })},
                    false},
                   // No alpha, layer or number: still a visible window of its owner.
                   {2.5,
                    {kAgentProc},
                    {with(window(100, 7, 41, 41),
                          [](auto& w) {
                              // At 41 by 41 this window passes, while the 40 by 400 one in the
                              // first check does not, so 40 is too small for a side. An absent
                              // alpha counts as visible, unlike an alpha of 0.
                              w.alpha.reset();
                              w.layer.reset();
                              // Without a number a window still proves a prompt of this kind. For
                              // sheets it is left out, since new windows are told from old ones by
                              // number.
                              w.number.reset();
                          })},
                    true}}},
        PromptRow{
            "PromptNameOutsideSystemIsNoPrompt",
            false,
            {{0, {{100, "/Applications/SecurityAgent", -60}}, {window(100, 7, 400, 200)}, false}}},
        PromptRow{"NoProcessListIsNoEvidence",
                  false,
                  {{0, {}, {window(100, 7, 400, 200)}, false},
                   {0.5, {{0, kAgent, -60}, {-1, kAgent, -60}}, {window(0, 7, 400, 200)}, false}}},
        PromptRow{"UnreadablePathIsReadAgainLater",
                  false,
                  {{0, {{100, std::nullopt, -60}}, {window(100, 7, 400, 200)}, false},
                   {0.5, {kAgentProc}, {window(100, 7, 400, 200)}, true}}},
        PromptRow{"ReusedPidKeepsItsClassUntilAMissedCheck",
                  false,
                  {{0, {{100, kBrowser, -60}}, {window(100, 7, 400, 200)}, false},
                   {0.5, {kAgentProc}, {window(100, 7, 400, 200)}, false},
                   {1, {}, {}, false},  // a failed list prunes nothing
                   {1.5, {kApp}, {}, false},
                   {2, {kAgentProc}, {window(100, 7, 400, 200)}, true}}},
        // A sheet service found without a recent check: held while younger than 180 s.
        PromptRow{"SheetWithoutEarlierWindowsHoldsForItsFirstThreeMinutes",
                  false,
                  {{0, {kApp, {300, kPayment, -10}}, {kAppWindow}, true},
                   {169, {kApp, {300, kPayment, -10}}, {kAppWindow}, true},
                   {171, {kApp, {300, kPayment, -10}}, {kAppWindow}, false}}},
        PromptRow{"SheetWithoutStartTimeStartsWhenFirstSeen",
                  false,
                  {{0, {kApp, {300, kPayment, std::nullopt}}, {kAppWindow}, true},
                   {179, {kApp, {300, kPayment, std::nullopt}}, {kAppWindow}, true},
                   {181, {kApp, {300, kPayment, std::nullopt}}, {kAppWindow}, false}}},
        // Started while checks run: its owners are whoever showed new windows in its first 3 s.
        PromptRow{
            "SheetHoldsWhileItsOwnersNewWindowsShow",
            false,
            {{0, {kApp}, {kAppWindow}, false},
             {1, {kApp, {300, kPayment, 0.5}}, {kAppWindow, window(200, 2, 500, 400)}, true},
             {100, {kApp, {300, kPayment, 0.5}}, {kAppWindow, window(200, 2, 500, 400)}, true},
             // 180 s after the first new window the hold has run out.
             {181.5, {kApp, {300, kPayment, 0.5}}, {kAppWindow, window(200, 2, 500, 400)}, false},
             // Another new window of the owner starts `again` (180 s for this service).
             {190, {kApp, {300, kPayment, 0.5}}, {kAppWindow, window(200, 3, 500, 400)}, true},
             {369, {kApp, {300, kPayment, 0.5}}, {kAppWindow, window(200, 3, 500, 400)}, true},
             {371, {kApp, {300, kPayment, 0.5}}, {kAppWindow, window(200, 3, 500, 400)}, false}}},
        // Checks paused (no visible overlay): the first check after it knows no earlier windows.
        PromptRow{"AfterAPauseInChecksANewSheetTakesNoOwners",
                  false,
                  {{0, {kApp}, {kAppWindow}, false},
                   {10, {kApp, {300, kPayment, 9.5}}, {kAppWindow, window(200, 2, 500, 400)}, true},
                   {10.5, {kApp, {300, kPayment, 9.5}}, {kAppWindow}, true}}},
        PromptRow{"SheetLetsGoWhenItsOwnersNewWindowsClose",
                  false,
                  {{0, {kApp}, {kAppWindow}, false},
                   {1, {kApp, {300, kPayment, 0.5}}, {kAppWindow, window(200, 2, 500, 400)}, true},
                   {1.5, {kApp, {300, kPayment, 0.5}}, {kAppWindow}, false}}},
        PromptRow{
            "AuthenticationSheetsLaterWindowHoldsThirtySeconds",
            false,
            {{0, {kApp}, {kAppWindow}, false},
             {1, {kApp, {400, kAuth, 0.5}}, {kAppWindow, window(200, 2, 500, 400)}, true},
             {10, {kApp, {400, kAuth, 0.5}}, {kAppWindow, window(200, 3, 500, 400)}, true},
             {39.5, {kApp, {400, kAuth, 0.5}}, {kAppWindow, window(200, 3, 500, 400)}, true},
             {40.5, {kApp, {400, kAuth, 0.5}}, {kAppWindow, window(200, 3, 500, 400)}, false}}},
        // Once a wide authentication window was seen, the field decides.
        PromptRow{
            "WideFieldHoldsThreeMinutesFromItsAppearance",
            false,
            {{0, {kApp}, {kAppWindow}, false},
             {1, {kApp, {400, kAuth, 0.5}}, {kAppWindow, window(400, 9, 300, 100, false)}, true},
             {180.5,
              {kApp, {400, kAuth, 0.5}},
              {kAppWindow, window(400, 9, 300, 100, false)},
              true},
             {181.5,
              {kApp, {400, kAuth, 0.5}},
              {kAppWindow, window(400, 9, 300, 100, false)},
              false}}},
        PromptRow{
            "NoFieldWithoutBiometricsHoldsOnlyThreeSeconds",
            true,
            {{0, {kApp, {401, kAuth, -1}}, {kAppWindow, window(401, 9, 300, 100, false)}, true},
             {0.5, {kApp}, {kAppWindow}, false},  // wideSeen stays set
             {1, {kApp, {402, kAuth, 0.5}}, {kAppWindow, window(200, 2, 500, 400)}, true},
             {4, {kApp, {402, kAuth, 0.5}}, {kAppWindow, window(200, 2, 500, 400)}, false}}},
        PromptRow{
            "NoFieldWithBiometricsIsUnknownSoOwnersHold",
            false,
            {{0, {kApp, {401, kAuth, -1}}, {kAppWindow, window(401, 9, 300, 100, false)}, true},
             {0.5, {kApp}, {kAppWindow}, false},
             {1, {kApp, {402, kAuth, 0.5}}, {kAppWindow, window(200, 2, 500, 400)}, true},
             {4, {kApp, {402, kAuth, 0.5}}, {kAppWindow, window(200, 2, 500, 400)}, true}}},
        PromptRow{
            "NarrowOrSmallAuthWindowIsNoField",
            true,
            {{0, {kApp, {401, kAuth, -1}}, {kAppWindow, window(401, 9, 199, 100, false)}, true},
             {0.5, {kApp}, {kAppWindow}, false},
             {1,
              {kApp, {402, kAuth, 0.5}},
              {kAppWindow, window(200, 2, 500, 400), window(402, 8, 99, 10)},
              true},
             // Never wide, so the field was never judged: held by the owners' window.
             {4, {kApp, {402, kAuth, 0.5}}, {kAppWindow, window(200, 2, 500, 400)}, true}}},
        PromptRow{"LaunchingProcessIsClassifiedWhenItBecomesTheService",
                  false,
                  {{0, {kApp, {500, "/usr/libexec/xpcproxy", 0}}, {kAppWindow}, false},
                   {0.5, {kApp, {500, kAuth, 0}}, {kAppWindow}, true}}},
        PromptRow{
            "OwnWindowsAreNoSheetWindows",
            false,
            {{0, {kApp}, {kAppWindow}, false},
             {1, {kApp, {300, kPayment, 0.5}}, {kAppWindow, window(kSelf, 2, 500, 400)}, true},
             // No owners were taken, so the plain 180 s hold applies.
             {179, {kApp, {300, kPayment, 0.5}}, {kAppWindow}, true},
             {181, {kApp, {300, kPayment, 0.5}}, {kAppWindow}, false}}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(SecurePromptsTest, KindOfPath) {
    // The kind decides which rule applies: a window prompt needs a visible window of its own
    // process, while a sheet is drawn by another application and is judged by age and by that
    // application's windows.
    EXPECT_EQ(SecurePrompts::kindOfPath(kAgent), SecurePrompts::Kind::window);
    EXPECT_EQ(SecurePrompts::kindOfPath(kAuth), SecurePrompts::Kind::sheet);
    EXPECT_EQ(SecurePrompts::kindOfPath(
                  "/System/Library/CoreServices/storeuid.app/Contents/MacOS/storeuid"),
              SecurePrompts::Kind::window);
    // Both parts of the path have to fit. Finder lies under /System but is not a known name; the
    // next two have a known name in the wrong place, and the last shows that case matters.
    EXPECT_FALSE(SecurePrompts::kindOfPath("/System/Library/CoreServices/Finder"));
    EXPECT_FALSE(SecurePrompts::kindOfPath("/Applications/SecurityAgent"));
    EXPECT_FALSE(SecurePrompts::kindOfPath("/system/SecurityAgent"));
    // Adding or removing a name in either set fails here, so these counts have to be changed along
    // with it.
    EXPECT_EQ(SecurePrompts::promptOwners().size(), 7u);
    EXPECT_EQ(SecurePrompts::sheetOwners().size(), 5u);
}

TEST_F(SecurePromptsTest, WindowTestsReadMissingWidthByTheMinimum) {
    // A width that is not given passes a minimum of 0 and fails a minimum of 1. The height of 50
    // passes a minimum of 50, so the limits are inclusive.
    auto noWidth = with(window(1, 1, 0, 50), [](auto& w) { w.bounds->width.reset(); });
    EXPECT_TRUE(SecurePrompts::isVisible(noWidth, 0, 50));
    EXPECT_FALSE(SecurePrompts::isVisible(noWidth, 1, 0));
    EXPECT_TRUE(SecurePrompts::isVisible(window(1, 1, 150, 100), 150, 100));
    // A negative alpha hides a window just as 0 does, even when no minimum size is asked for.
    EXPECT_FALSE(SecurePrompts::isVisible(
        with(window(1, 1, 150, 100), [](auto& w) { w.alpha = -0.5; }), 0, 0));
    // On screen: other processes, layer 0, numbered, 150 x 100.
    const WindowList list{window(kSelf, 1, 500, 500),
                          with(window(2, 2, 500, 500), [](auto& w) { w.layer = 3; }),
                          with(window(3, 3, 500, 500), [](auto& w) { w.number.reset(); }),
                          window(4, 4, 149, 500), window(5, 5, 150, 100)};
    // Each of the other four windows breaks one condition: owned by the detector's own process, on
    // layer 3, without a number, or one unit too narrow.
    EXPECT_EQ(SecurePrompts::onScreenWindows(list, kSelf), (SecurePrompts::WindowSet{{5, 5}}));
    // 200 is wide and 199 is not. Process 6 is asked about but has no window, so it is left out as
    // well.
    EXPECT_EQ(SecurePrompts::ownersWithWideWindow(
                  {4, 5, 6}, WindowList{window(4, 1, 200, 100), window(5, 2, 199, 100)}),
              (SecurePrompts::PidSet{4}));
}

TEST_F(SecurePromptsTest, BiometricsAreAskedAtMostEveryFifteenSeconds) {
    Detector detector;
    FixtureProbe probe;
    // The wide window has to come first. Until one has been seen the detector does not judge the
    // field at all and would never ask about biometrics.
    Check wide{0, {{400, kAuth, -1}}, {window(400, 9, 300, 100)}, false};
    Check noField{0, {{400, kAuth, -1}}, {}, false};
    probe.check = &wide;
    // Called for its effect on the detector; the verdict is not looked at.
    detector.promptShowing(probe, at(0));
    EXPECT_EQ(probe.biometryQuestions, 0) << "the field is shown: no question";
    probe.check = &noField;
    // The checks at 10 and 15 come 9.5 and 14.5 s after the first question and reuse its answer.
    // The one at 15.5 comes exactly 15 s after it and asks again.
    for (double t : {0.5, 10.0, 15.0, 15.5, 30.0}) detector.promptShowing(probe, at(t));
    EXPECT_EQ(probe.biometryQuestions, 2);  // at 0.5 and at 15.5 (30 is under 15 s after it)
    EXPECT_TRUE(detector.wideSeen());
}

class SecurePromptsHostTest : public mirltest::HostFixture {};

TEST_F(SecurePromptsHostTest, ThePlatformProbeReadsTheSimulatedMac) {
    SecurePrompts::PlatformProbe probe;
    Detector detector;
    // The second process has no start time, which does not matter here because its path makes it
    // no prompt.
    host::set("processes", host::Json::array({{{"pid", 100}, {"path", kAgent}, {"startTime", 1.0}},
                                              {{"pid", 200}, {"path", kBrowser}}}));
    const host::Json browser = {{"ownerPID", 200},
                                {"number", 1},
                                {"layer", 0},
                                {"onScreen", true},
                                {"bounds", {{"Width", 900}, {"Height", 700}}}};
    const host::Json dialog = {{"ownerPID", 100},
                               {"number", 2},
                               {"layer", 0},
                               {"onScreen", true},
                               {"bounds", {{"Width", 400}, {"Height", 200}}}};
    host::set("windows", host::Json::array({browser}));
    // One reading of the clock serves all three checks, with offsets added by hand, so the test
    // does not need to sleep.
    const auto now = std::chrono::system_clock::now();
    EXPECT_FALSE(detector.promptShowing(probe, now));
    host::set("windows", host::Json::array({browser, dialog}));
    EXPECT_TRUE(detector.promptShowing(probe, now + std::chrono::milliseconds(500)));
    // Off screen it is no longer on the list the check reads.
    host::set("windows[1].onScreen", false);
    EXPECT_FALSE(detector.promptShowing(probe, now + std::chrono::seconds(1)));
    EXPECT_EQ(detector.kinds().at(100), SecurePrompts::Kind::window);
    // The browser is in the map with an empty kind: it was looked at and found to be no prompt. A
    // process that was never classified would make `at` throw instead.
    EXPECT_EQ(detector.kinds().at(200), std::nullopt);
}

TEST_F(SecurePromptsHostTest, AStartTimeFarAheadStartsTheSheetNow) {
    // The service's name follows the XPCServices folder directly, without the bundle folders in
    // `kPayment`, and is still recognised as a sheet.
    const std::string payment =
        "/System/Library/PrivateFrameworks/AppStoreUI.framework/XPCServices/"
        "AMSUIPaymentViewService_macOS";
    host::set("processes",
              host::Json::array({{{"pid", 300}, {"path", payment}, {"startTime", 1e14}}}));
    SecurePrompts::PlatformProbe probe;
    Detector detector;
    const auto now = std::chrono::system_clock::now();
    EXPECT_TRUE(detector.promptShowing(probe, now));
    // Taken as it stands, a start in the future would give a negative age, and the hold of 180 s
    // would not run out for as long as that start lay ahead. Counting from the first sighting lets
    // it end, as the check at 181 s shows.
    EXPECT_EQ(detector.sheets().at(300).since, now);
    EXPECT_FALSE(detector.promptShowing(probe, now + std::chrono::seconds(181)));
}

}  // namespace
