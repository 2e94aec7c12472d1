/*
 * Drives Recovery against a host state addressed by paths such as filters.warmth, and checks both
 * that state and the defaults domain afterwards. The usual order is saveBaseline, then changes
 * through SystemColor, then restore, which puts the display back, removes the baseline and ends
 * with half a second of the run loop. Dithering has its own key, written by disableDither and used
 * up by restoreDither, though restore can also set dithering from the main baseline. Many tests
 * cover what an interrupted run or unusable stored data leaves behind: a good baseline is never
 * captured over, and a bad one counts as none.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/Root.h"
#include "host/State.h"
#include "platform/Bundle.h"
#include "platform/Defaults.h"
#include "platform/PollLoop.h"
#include "platform/RunLoop.h"
#include "platform/UnifiedLog.h"
#include "support/GarbledBaselines.h"
#include "support/HostFixture.h"
#include "system/Domain.h"
#include "system/Recovery.h"
#include "system/SystemColor.h"

namespace {

using host::Json;
using plist::Dict;
using plist::Value;
using Opt = std::optional<Value>;

// Kept at namespace scope because the runner is a plain function with no fixture to reach. It
// outlives a test, so SetUp empties it.
std::vector<double> loopRuns;
void recordRun(double seconds) {
    loopRuns.push_back(seconds);
}

// A property that cannot be read becomes JSON null, which compares unequal to both true and false.
Json ditherState() {
    return host::get("framebuffers[0].properties.enableDither").value_or(nullptr);
}
Json uniformityState() {
    return host::get("framebuffers[0].properties.uniformity2D").value_or(nullptr);
}
void setDither(bool on) {
    host::set("framebuffers[0].properties.enableDither", on);
}
void setUniformity(bool on) {
    host::set("framebuffers[0].properties.uniformity2D", on);
}
// Replaces the whole list of applications, so false leaves none running.
void setUtilityRunning(bool running) {
    Json apps = Json::array();
    if (running) {
        apps.push_back(
            {{"bundleIdentifier", Recovery::ditherUtilityBundleID}, {"name", "Dither Control"}});
    }
    host::set("applications", apps);
}

// restore() runs the loop for 0.5 s at its end; here that run is only recorded.
class RecoveryTest : public mirltest::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        loopRuns.clear();
        platform::runloop::setRunner(recordRun);
    }
    void TearDown() override {
        // A null runner brings the real run loop back, so the recorder does not stay installed
        // after the test.
        platform::runloop::setRunner(nullptr);
        HostFixture::TearDown();
    }
    void restore(const Recovery::MonitorLevels& ddc = {}) { Recovery::restore(d, {.ddc = ddc}); }

    platform::Defaults d = Domain::open();
};

// A baseline the store cannot take is kept in this process's memory of the domain: the restore
// puts the display back from it all the same.
TEST_F(RecoveryTest, ABaselineTheStoreRefusesIsRestoredFromMemory) {
    host::set("nightShift.enabled", true);
    host::set("filters.categories.3", true);
    host::set("filters.reduceWhitePoint", 0.4);
    // Puts the filters and Night Shift into one value, so a single comparison covers everything
    // set above.
    const auto look = [] { return Json{host::read()["filters"], host::read()["nightShift"]}; };
    const Json own = look();
    const auto file = host::preferencesDir() / (std::string(Domain::name) + ".plist");
    // A directory standing at the temporary file's path keeps the store from writing there, so the
    // preferences file never appears. The check after saveBaseline confirms this.
    std::filesystem::create_directories(file.string() + ".tmp");  // no write is put in place
    Recovery::saveBaseline(d, false);
    EXPECT_FALSE(std::filesystem::exists(file));
    // Clears the colour state, so that the match after restore can only come from the baseline
    // held in memory.
    SystemColor::reset();
    restore();
    EXPECT_EQ(look(), own);
    EXPECT_FALSE(d.object(Recovery::baselineKey));
}

// Domain::open gives the standard defaults when the process carries the domain's own bundle
// identifier, and a separate handle on the same domain otherwise. A value set through the first
// must be readable through the second, both with no identifier and with an unrelated one.
TEST_F(RecoveryTest, DomainIsSharedByTheApplicationAndOtherProcesses) {
    platform::bundle::setMainIdentifierForTesting(std::string(Domain::name));
    platform::Defaults app = Domain::open();
    EXPECT_EQ(app, platform::Defaults::standard());
    app.set("probe", 7);

    for (const auto& identity : {std::optional<std::string>(), std::optional<std::string>("x.y")}) {
        platform::bundle::setMainIdentifierForTesting(identity);
        const platform::Defaults other = Domain::open();
        EXPECT_EQ(other.domain(), Recovery::domain);
        EXPECT_NE(other, platform::Defaults::standard());
        EXPECT_EQ(other.object("probe"), Opt(Value(7)));
    }
    // The identifier is not part of the fixture, so it is cleared here for the tests that follow.
    platform::bundle::setMainIdentifierForTesting(std::nullopt);
}

// With a usable baseline present, saveBaseline leaves the baseline and both sets of monitor levels
// alone; in particular the retry levels are not moved. The one thing it adds is the Night Shift
// flag, if that is not set yet.
TEST_F(RecoveryTest, SaveBaselineKeepsAnExistingBaseline) {
    for (bool fixWasSet : {false, true}) {
        SCOPED_TRACE(fixWasSet);
        d.update([&](Dict& all) {
            all.clear();
            all[Recovery::baselineKey] = Dict{{"cat1", true}, {"warmth", 0.7}};
            all[Recovery::ddcSavedKey] = Dict{{"B", 9}};
            all[Recovery::ddcRetryKey] = Dict{{"A", 40}};
            if (fixWasSet) all[Recovery::nightShiftFixKey] = true;
        });
        // Differs from the 0.7 in the stored baseline, so a fresh capture would show up as a
        // changed dictionary.
        host::set("filters.warmth", 0.4);  // the state a crashed run left behind
        Dict expected = d.dictionaryRepresentation();
        expected[Recovery::nightShiftFixKey] = true;

        Recovery::saveBaseline(d, true);
        EXPECT_EQ(d.dictionaryRepresentation(), expected);
    }
}

TEST_F(RecoveryTest, SaveBaselineCapturesTheSnapshot) {
    struct Case {
        const char* name;
        bool onboarded, fixWasSet, nightShiftKnown;
        // The expected Night Shift member, where nullopt means it must be left out. On an
        // onboarded first start with the flag unset it is recorded as false, whatever the host
        // reports and even if it cannot be read. In the other rows the real state is recorded, or
        // nothing when it is unknown.
        Opt nsEnabled;
    };
    const Case cases[] = {
        {"onboarded first start", true, false, true, Value(false)},
        {"onboarded first start, Night Shift unknown", true, false, false, Value(false)},
        {"not onboarded", false, false, true, Value(true)},
        {"later start", true, true, true, Value(true)},
        {"later start, Night Shift unknown", true, true, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The list of missing selectors set by one row would otherwise make Night Shift unreadable
        // in the next.
        host::reset();
        host::set("nightShift.enabled", true);
        host::set("filters.categories.4", true);
        host::set("filters.warmth", 0.25);
        if (!c.nightShiftKnown)
            host::set("missing.selectors", Json::array({"getBlueLightStatus:"}));
        d.update([&](Dict& all) {
            all.clear();
            if (c.fixWasSet) all[Recovery::nightShiftFixKey] = true;
            all[Recovery::baselineKey] = "not a dictionary";  // counts as absent
        });

        Recovery::saveBaseline(d, c.onboarded);
        // Saving changes nothing on the display, so a snapshot taken now equals the captured one
        // except for the Night Shift member adjusted below.
        Dict expected = SystemColor::snapshot();
        if (c.nsEnabled) {
            expected["nsEnabled"] = *c.nsEnabled;
        } else {
            expected.erase("nsEnabled");
        }
        EXPECT_EQ(d.object(Recovery::baselineKey), Opt(Value(expected)));
        EXPECT_EQ(d.object(Recovery::nightShiftFixKey), Opt(Value(true)));
        // Shows that the snapshot holds the state seeded above; without this, two equally empty
        // captures would also match.
        EXPECT_EQ(expected.at("cat4"), Value(true));
    }
}

// The migration happens at most once: after a clean stop the next start records Night Shift
// as it really is.
TEST_F(RecoveryTest, NightShiftMigrationHappensOnce) {
    host::set("nightShift.enabled", true);
    Recovery::saveBaseline(d, true);
    restore();
    // The first save recorded Night Shift as off, so the restore worked from that; it is switched
    // on again here. With the flag already set, the second save has to record true.
    host::set("nightShift.enabled", true);
    Recovery::saveBaseline(d, true);
    auto base = d.object(Recovery::baselineKey);
    // Guards the dereference below, which needs a baseline that is present and a dictionary.
    ASSERT_TRUE(base && base->asDict());
    EXPECT_EQ(base->asDict()->at("nsEnabled"), Value(true));
}

// Levels that could not be put back go through two keys. restore stores those it is given under
// the retry key, and the next saveBaseline that captures moves them to the saved key. A restore
// given none clears both keys.
TEST_F(RecoveryTest, UnrestoredMonitorLevelsMoveToDdcSavedAtTheNextStart) {
    restore({{"A", 40}});
    EXPECT_EQ(d.object(Recovery::ddcRetryKey), Opt(Value(Dict{{"A", 40}})));
    EXPECT_FALSE(d.object(Recovery::ddcSavedKey));
    Recovery::saveBaseline(d, false);
    EXPECT_EQ(d.object(Recovery::ddcSavedKey), Opt(Value(Dict{{"A", 40}})));

    restore({});
    EXPECT_FALSE(d.object(Recovery::ddcRetryKey));
    EXPECT_FALSE(d.object(Recovery::ddcSavedKey));
    // With no retry levels waiting, a capture also drops old saved ones, so they cannot be taken
    // for levels of the new run.
    d.set(Recovery::ddcSavedKey, Dict{{"stale", 1}});
    Recovery::saveBaseline(d, false);
    EXPECT_FALSE(d.object(Recovery::ddcSavedKey));
}

TEST_F(RecoveryTest, RestorePutsColourBackRemovesTheBaselineAndRunsTheLoop) {
    struct Case {
        const char* name;
        bool baseline;
        Json warmth;
        Json category4;
    };
    const Case cases[] = {
        {"from the baseline", true, 0.25, true},
        {"no baseline resets", false, 0.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host::reset();
        d.update([](Dict& all) { all.clear(); });
        // The loop must run exactly once per restore, so the record starts empty for each row.
        loopRuns.clear();
        host::set("filters.categories.4", true);
        host::set("filters.warmth", 0.25);
        if (c.baseline) Recovery::saveBaseline(d, false);
        // Moves warmth to 0.8, away from both possible results: 0.25 from the baseline and 0.0
        // from a reset.
        SystemColor::apply({.grayscale = true, .warmth = 0.8, .grayLevel = 0.5});
        d.set(Recovery::ddcSavedKey, Dict{{"A", 3}});

        restore();
        EXPECT_EQ(host::get("filters.warmth"), std::optional<Json>(c.warmth));
        EXPECT_EQ(host::get("filters.categories.4"), std::optional<Json>(c.category4));
        // Category 1 was not switched on before the apply, so it has to be off with or without a
        // baseline.
        EXPECT_EQ(host::get("filters.categories.1"), std::optional<Json>(false));
        EXPECT_FALSE(d.object(Recovery::baselineKey));
        EXPECT_FALSE(d.object(Recovery::ddcSavedKey));
        EXPECT_EQ(loopRuns, std::vector<double>{0.5});
    }
}

// Counts only lines that match both the domain's subsystem and the baseline category, so other
// logging does not disturb the comparisons.
std::size_t baselineLogLines() {
    std::size_t n = 0;
    for (const auto& entry : platform::unifiedlog::entries())
        n += entry.subsystem == Recovery::domain && entry.category == "baseline";
    return n;
}

TEST_F(RecoveryTest, ABaselineNoCaptureWritesCountsAsNone) {
    // Builds a state in which three outcomes can be told apart by warmth: 0.25 if the baseline was
    // used, 0.0 after a reset, and 0.8 if nothing happened. It returns the genuine capture, from
    // which each row makes its damaged one.
    auto prepare = [&] {
        host::reset();
        d.update([](Dict& all) { all.clear(); });
        // Found on: so the reset shows against what the baseline holds.
        host::set("filters.categories.4", true);
        host::set("filters.warmth", 0.25);
        host::set("nightShift.enabled", true);
        Recovery::saveBaseline(d, false);
        const Dict captured = *d.object(Recovery::baselineKey)->asDict();
        SystemColor::apply({.red = true, .warmth = 0.8, .whitePoint = 0.4});
        return captured;
    };
    {
        SCOPED_TRACE("as captured");
        prepare();
        restore();
        EXPECT_EQ(host::get("filters.warmth"), std::optional<Json>(0.25));
        EXPECT_EQ(host::get("nightShift.enabled"), std::optional<Json>(true));
        // A usable baseline is restored without a log line; only a rejected one is reported.
        EXPECT_EQ(baselineLogLines(), 0u);
    }
    for (const auto& row : mirltest::garbled::rows()) {
        SCOPED_TRACE(row.name);
        // prepare has to finish first, since it clears the domain; the damaged value then replaces
        // the genuine baseline it saved.
        d.set(Recovery::baselineKey, row.make(prepare()));
        // Counted just before restore, so the one extra line expected below can only come from it.
        const std::size_t logged = baselineLogLines();
        restore();
        mirltest::garbled::expectReset(host::read(), row.name);
        // A rejected baseline is removed too. Left in place, it would be rejected again at the
        // next restore.
        EXPECT_FALSE(d.object(Recovery::baselineKey));
        EXPECT_EQ(baselineLogLines(), logged + 1);
    }
}

TEST_F(RecoveryTest, ASnapshotHasWhatACaptureHereWrites) {
    const Dict captured = SystemColor::snapshot();
    EXPECT_TRUE(SystemColor::isSnapshot(captured));
    Dict numbers = captured;
    // An integer 0 is accepted for a real number and 1 for a boolean.
    numbers["warmth"] = 0;  // the exact conversions hold, as for the restore's readers
    numbers["cat1"] = 1;
    EXPECT_TRUE(SystemColor::isSnapshot(numbers));
    // Both Night Shift members may be missing, as in a capture made while its state could not be
    // read.
    Dict nightShiftUnknown = captured;
    nightShiftUnknown.erase("nsEnabled");
    nightShiftUnknown.erase("nsStrength");
    EXPECT_TRUE(SystemColor::isSnapshot(nightShiftUnknown));
    EXPECT_FALSE(SystemColor::isSnapshot({})) << "the filters' members are readable here";
}

// restoreColor puts the filters back but, unlike restore, keeps the baseline for later use and
// does not run the loop.
TEST_F(RecoveryTest, RestoreColorKeepsTheBaseline) {
    Recovery::saveBaseline(d, false);
    const auto filters = host::get("filters");
    SystemColor::apply({.red = true, .warmth = 0.5});
    // Without a visible change here, the comparison after restoreColor would pass even if it did
    // nothing.
    ASSERT_NE(host::get("filters"), filters);
    Recovery::restoreColor(d);
    EXPECT_EQ(host::get("filters"), filters);
    EXPECT_TRUE(d.object(Recovery::baselineKey));
    EXPECT_TRUE(loopRuns.empty());
}

TEST_F(RecoveryTest, RestoreSetsEveryReadableBacklight) {
    struct Case {
        bool brightness;
        double level;
        double expected;  // on the readable displays
    };
    // The level is held between 0.25 and 1.0, so 0.1 becomes 0.25 and 1.5 becomes 1.0. The 0.7
    // passes through a float, and the comparison is strict enough to tell that from the double
    // 0.7. With brightness off the level is ignored and the display keeps 0.8.
    const Case cases[] = {
        {true, 0.1, 0.25},
        {true, 0.7, static_cast<float>(0.7)},
        {true, 1.5, 1.0},
        {false, 0.1, 0.8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.brightness << " " << c.level);
        // Set again for each row, so every row starts from 0.8 and not from the level the previous
        // one wrote.
        host::set("displays", Json::array({
                                  {{"id", 1},
                                   {"name", "Built-in Display"},
                                   {"builtin", true},
                                   {"online", true},
                                   {"backlight", 0.8},
                                   {"backlightReadable", true}},
                                  {{"id", 2},
                                   {"name", "Second Panel"},
                                   {"builtin", false},
                                   {"online", true},
                                   {"backlight", 0.8},
                                   {"backlightReadable", true}},
                                  {{"id", 3},
                                   {"name", "Monitor"},
                                   {"builtin", false},
                                   {"online", true},
                                   {"backlight", 0.6},
                                   {"backlightReadable", false}},
                              }));
        Recovery::restore(d, {.brightness = c.brightness, .level = c.level});
        EXPECT_DOUBLE_EQ(host::get("displays[0].backlight")->get<double>(), c.expected);
        EXPECT_DOUBLE_EQ(host::get("displays[1].backlight")->get<double>(), c.expected);
        // The backlight of the third display cannot be read, so restore must leave its 0.6 alone.
        EXPECT_DOUBLE_EQ(host::get("displays[2].backlight")->get<double>(), 0.6);
    }
}

// The last step runs the caller's run loop for half a second: work queued before runs inside
// it, after the baseline is gone; a timer due later does not.
TEST_F(RecoveryTest, RestoreEndsWithHalfASecondOfTheRunLoop) {
    // Removes the recorder installed by SetUp, since this test needs the real loop to run.
    platform::runloop::setRunner(nullptr);
    Recovery::saveBaseline(d, false);
    auto& loop = platform::PollLoop::current();
    // Stays empty if the posted work never runs, which keeps that failure apart from work that ran
    // while the baseline was still stored.
    std::optional<bool> baselineGoneWhenPostedWorkRan;
    bool earlyTimerRan = false, lateTimerRan = false;
    loop.post([&] { baselineGoneWhenPostedWorkRan = !d.object(Recovery::baselineKey); });
    // The two timers lie on either side of the 0.5 s run: 0.3 s must fire within it, 0.9 s must
    // not.
    auto early = loop.addTimer(0.3, [&] { earlyTimerRan = true; });
    auto late = loop.addTimer(0.9, [&] { lateTimerRan = true; });

    const auto start = std::chrono::steady_clock::now();
    restore();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;

    EXPECT_EQ(baselineGoneWhenPostedWorkRan, std::optional<bool>(true));
    EXPECT_TRUE(earlyTimerRan);
    EXPECT_FALSE(lateTimerRan);
    // Only the lower bound is checked, because a busy machine may take longer.
    EXPECT_GE(took.count(), 0.5);
}

// disableDither records the state it finds and then switches dithering off, but records only if
// the key is not there yet. Otherwise a second call would save the "off" made by the first, and
// the original state would be lost.
TEST_F(RecoveryTest, DisableDitherKeepsTheFirstState) {
    struct Case {
        const char* name;
        Json framebuffers;
        bool stored;
    };
    const Case cases[] = {
        {"on",
         Json::array({{{"id", 1},
                       {"class", "IOMobileFramebufferAP"},
                       {"properties", {{"enableDither", true}}}}}),
         true},
        {"off",
         Json::array({{{"id", 1},
                       {"class", "IOMobileFramebufferAP"},
                       {"properties", {{"enableDither", false}}}}}),
         false},
        {"unreadable counts as on",
         Json::array(
             {{{"id", 1}, {"class", "IOMobileFramebufferAP"}, {"properties", Json::object()}}}),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        d.remove(Recovery::ditherBaselineKey);
        host::set("framebuffers", c.framebuffers);
        Recovery::disableDither(d);
        EXPECT_EQ(d.object(Recovery::ditherBaselineKey), Opt(Value(c.stored)));
        EXPECT_EQ(ditherState(), Json(false));

        // Makes the current state the opposite of the stored one, so a second recording would
        // show. In the "off" row dithering is now on, yet the key must stay false while dithering
        // is switched off again.
        setDither(!c.stored);
        Recovery::disableDither(d);
        EXPECT_EQ(d.object(Recovery::ditherBaselineKey), Opt(Value(c.stored)));
        EXPECT_EQ(ditherState(), Json(false));
    }
}

// An outside dithering utility owns dithering and uniformity while it runs; the keys are spent
// all the same.
TEST_F(RecoveryTest, OutsideDitherUtilityIsLeftAlone) {
    // The same steps run with and without the utility. Without it both settings come back on; with
    // it they stay off, and the baseline keys are removed either way.
    for (bool running : {false, true}) {
        SCOPED_TRACE(running);
        setUtilityRunning(running);
        EXPECT_EQ(Recovery::ditherUtilityRunning(), running);

        setDither(false);
        d.set(Recovery::ditherBaselineKey, true);
        // Covers the separate dithering key; the second half of the loop covers the same rule for
        // the main baseline and adds uniformity.
        Recovery::restoreDither(d);
        EXPECT_EQ(ditherState(), Json(!running));
        EXPECT_FALSE(d.object(Recovery::ditherBaselineKey));

        setDither(false);
        setUniformity(false);
        d.set(Recovery::baselineKey, Dict{{"dither", true}, {"uniformity", true}});
        Recovery::restore(d, {.dither = true, .uniformity = true});
        EXPECT_EQ(ditherState(), Json(!running));
        EXPECT_EQ(uniformityState(), Json(!running));
        EXPECT_FALSE(d.object(Recovery::baselineKey));
    }
}

TEST_F(RecoveryTest, RestoreDitherAndUniformityFromTheBaseline) {
    struct Case {
        const char* name;
        Opt base;
        bool dither, uniformity;  // the arguments
        // Null means that the setting was not asked for and must keep the value it had before the
        // restore.
        Json ditherAfter, uniformityAfter;
    };
    // On is the default: a missing member, text or 0.5 all switch the setting on. Only a recorded
    // false, or an integer 0, leaves it off. The arguments decide whether a setting is touched at
    // all, so the last row writes nothing although its baseline says true.
    const Case cases[] = {
        {"no baseline: on", std::nullopt, true, true, true, true},
        {"empty baseline: on", Value(Dict{}), true, true, true, true},
        {"recorded off", Value(Dict{{"dither", false}, {"uniformity", false}}), true, true, false,
         false},
        {"not booleans: on", Value(Dict{{"dither", "no"}, {"uniformity", 0.5}}), true, true, true,
         true},
        {"integer 0 is false", Value(Dict{{"dither", 0}, {"uniformity", 0}}), true, true, false,
         false},
        {"not asked", Value(Dict{{"dither", true}, {"uniformity", true}}), false, false, nullptr,
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The opposite of what is expected, so every write shows (null: leave as found).
        const bool ditherBefore = c.ditherAfter.is_boolean() ? !c.ditherAfter.get<bool>() : false;
        const bool uniformityBefore =
            c.uniformityAfter.is_boolean() ? !c.uniformityAfter.get<bool>() : false;
        setDither(ditherBefore);
        setUniformity(uniformityBefore);
        if (c.base) {
            // A capture's filter members beside the dithering ones of the row.
            Dict stored = *c.base->asDict();
            // The empty dictionary stays empty, as that is the case its row tests. The others are
            // merged into a full capture, because isSnapshot rejects a dictionary without the
            // filter members.
            if (!stored.empty()) {
                Dict captured = SystemColor::snapshot();
                // The row's members are written last, so they win over those of the capture.
                for (const auto& [key, value] : stored) captured[key] = value;
                stored = captured;
            }
            d.set(Recovery::baselineKey, stored);
        } else {
            d.remove(Recovery::baselineKey);
        }
        Recovery::restore(d, {.dither = c.dither, .uniformity = c.uniformity});
        EXPECT_EQ(ditherState(), c.ditherAfter.is_null() ? Json(ditherBefore) : c.ditherAfter);
        EXPECT_EQ(uniformityState(),
                  c.uniformityAfter.is_null() ? Json(uniformityBefore) : c.uniformityAfter);
    }
}

// A dithering baseline that is not a boolean cannot be put back; left in place it would stop
// every later disableDither from recording the real state, so restoreDither drops it.
TEST_F(RecoveryTest, NonBooleanDitherBaselineIsDropped) {
    // Text, a number other than 0 or 1, and containers, even an array whose only element is a
    // boolean.
    const Value bad[] = {Value("true"), Value(2), Value(Dict{}), Value(plist::Array{Value(true)})};
    for (const auto& value : bad) {
        SCOPED_TRACE(testing::PrintToString(static_cast<int>(value.kind())));
        setDither(false);
        d.set(Recovery::ditherBaselineKey, value);
        Recovery::restoreDither(d);
        EXPECT_EQ(ditherState(), Json(false)) << "nothing to put back";
        EXPECT_FALSE(d.object(Recovery::ditherBaselineKey));

        // With the bad value gone, the whole cycle works again: true is recorded, dithering goes
        // off, and the restore brings it back and removes the key.
        setDither(true);
        Recovery::disableDither(d);
        EXPECT_EQ(d.object(Recovery::ditherBaselineKey), Opt(Value(true)));
        EXPECT_EQ(ditherState(), Json(false));
        Recovery::restoreDither(d);
        EXPECT_EQ(ditherState(), Json(true));
        EXPECT_FALSE(d.object(Recovery::ditherBaselineKey));
    }
}

TEST_F(RecoveryTest, RestoreDitherWithoutBaselineDoesNothing) {
    setDither(false);
    // An unrelated key makes the comparison of the whole domain meaningful: restoreDither must
    // neither add, change nor remove anything when there is no baseline.
    d.set("other", 1);
    const Dict before = d.dictionaryRepresentation();
    Recovery::restoreDither(d);
    EXPECT_EQ(ditherState(), Json(false));
    EXPECT_EQ(d.dictionaryRepresentation(), before);
}

}  // namespace
