// The upkeep tick's decisions: filter drift, Night Shift re-sends, conflicts and the reset log.
#include "engine/Upkeep.h"

#include <gtest/gtest.h>

#include "engine/LookPlan.h"
#include "host/State.h"
#include "support/HostFixture.h"

#include <set>
#include <string>

namespace {

using Upkeep::Filters;

class UpkeepTest : public mirltest::HostFixture {};

TEST_F(UpkeepTest, WantedFiltersFollowTheLook) {
    const Filters paper = Upkeep::wantedFilters(true, Mode::paper, 0.0);
    EXPECT_EQ(paper.colour, true);
    EXPECT_EQ(paper.reduceWhite, false);
    EXPECT_EQ(paper.warmth, false);
    // Red needs the colour filter even without grayscale, whereas amber leaves it off and works
    // through warmth alone.
    EXPECT_EQ(Upkeep::wantedFilters(false, Mode::red, 0.0).colour, true);
    EXPECT_EQ(Upkeep::wantedFilters(false, Mode::amber, 0.3).colour, false);
    EXPECT_EQ(Upkeep::wantedFilters(false, Mode::amber, 0.3).warmth, true);
    // A warmth this close to zero counts as off, so the filter is not wanted for it.
    EXPECT_EQ(Upkeep::wantedFilters(false, Mode::amber, 0.0005).warmth, false);
}

// The tick checks the system against what the show step puts on, so a tick never undoes a show:
// every mode, both grayscale states, warmths around the curve's bends.
TEST_F(UpkeepTest, WantsWhatTheShowStepPutsOn) {
    for (Mode mode : Modes::all) {
        for (bool grayscale : {false, true}) {
            // The values come in pairs around the two thresholds: 0.0004 and 0.0006 near zero,
            // 0.5004 and 0.5006 just above one half.
            for (double w : {0.0, 0.0004, 0.0006, 0.3, 0.5, 0.5004, 0.5006, 0.85, 1.0}) {
                SCOPED_TRACE(std::string(Modes::raw(mode)) + (grayscale ? " gray " : " ") +
                             std::to_string(w));
                // With -1 as the level already shown, the plan is expected to carry a Night Shift
                // value in each case, which the assertion below requires before the value is
                // dereferenced.
                const LookPlan::ShowInput in{
                    .grayscale = grayscale, .mode = mode, .warmth = w, .shownNightShift = -1};
                const LookPlan::ShowPlan shown = LookPlan::show(in);
                const Filters wanted = Upkeep::wantedFilters(grayscale, mode, w);
                // One system colour filter serves both the grey and the red look, so either of
                // them in the plan must make it wanted.
                EXPECT_EQ(wanted.colour, shown.filters.grayscale || shown.filters.red);
                EXPECT_EQ(wanted.warmth, shown.filters.warmth > LookPlan::offAtOrBelow);
                ASSERT_TRUE(shown.nightShift);
                // Passing the wanted filters as the reading too rules out drift, so the answer
                // depends on the warmth alone. The threshold is cast to float to compare at the
                // precision of the plan's level.
                EXPECT_EQ(Upkeep::reassert(wanted, wanted, w).resendNightShift,
                          *shown.nightShift > static_cast<float>(LookPlan::offAtOrBelow));
            }
        }
    }
}

TEST_F(UpkeepTest, ReassertsOnDriftAndWhileNightShiftIsWanted) {
    const Filters wanted{true, false, true};
    struct Row {
        const char* label;
        Filters read;
        double warmth;
        bool show, resend;
    };
    // The two results have separate causes: a reading that differs asks for the show step, and a
    // warmth far enough above one half asks for a re-send. A warmth of 0.85 therefore re-sends
    // with or without drift, while 0.3 with a drifted filter only shows. A reading that is absent
    // counts as a match; otherwise a machine without that reader would run the show step on every
    // tick.
    const Row rows[] = {
        {"AllMatchNoNightShift", {true, false, true}, 0.5, false, false},
        {"ColourFilterSwitchedOff", {false, false, true}, 0.5, true, false},
        {"WarmthSwitchedOff", {true, false, false}, 0.3, true, false},
        {"WhitePointSwitchedOn", {true, true, true}, 0.3, true, false},
        {"MissingReadersMatch", {std::nullopt, std::nullopt, std::nullopt}, 0.3, false, false},
        {"NightShiftWantedEveryTick", {true, false, true}, 0.85, true, true},
        {"DriftWithNightShift", {false, false, true}, 0.85, true, true},
        {"JustAboveHalfIsNoNightShift", {true, false, true}, 0.5004, false, false},
    };
    for (const Row& r : rows) {
        const auto out = Upkeep::reassert(r.read, wanted, r.warmth);
        EXPECT_EQ(out.show, r.show) << r.label;
        EXPECT_EQ(out.resendNightShift, r.resend) << r.label;
    }
}

TEST_F(UpkeepTest, ConflictsInTableOrder) {
    // The set sorts by identifier, which is the reverse of the expected names, so the order can
    // only come from the table that conflicts() walks.
    const std::set<std::string> running{"app.tapzap.TapZap", "org.herf.Flux"};
    const auto names = Upkeep::conflicts([&](const char* id) { return running.contains(id); });
    EXPECT_EQ(names, (std::vector<std::string>{"f.lux", "Tap Zap"}));
    EXPECT_TRUE(Upkeep::conflicts([](const char*) { return false; }).empty());
}

TEST_F(UpkeepTest, ResetsCountAndLogTheirExactLine) {
    std::map<std::string, Upkeep::Reset> resets;
    const auto t1 = Upkeep::TimePoint(std::chrono::seconds(100));
    const auto t2 = Upkeep::TimePoint(std::chrono::seconds(115));
    // Counts are kept per name in the caller's map: the second "dithering" reset gives 2 and moves
    // its time to t2, while the other name starts at 1.
    EXPECT_EQ(Upkeep::noteReset(resets, "dithering", t1).count, 1);
    EXPECT_EQ(Upkeep::noteReset(resets, "dithering", t2), (Upkeep::Reset{2, t2}));
    EXPECT_EQ(Upkeep::noteReset(resets, "uniformity correction", t2).count, 1);
    EXPECT_EQ(resets.at("dithering").last, t2);
    // An absent front app is written as "unknown", but an absent battery state is written as
    // "false", so the line does not tell it from a machine known to be on mains power.
    EXPECT_EQ(Upkeep::resetLogLine("dithering", 1, "com.apple.Safari", std::nullopt),
              "dithering was back on; switched off again (time 1, front app com.apple.Safari, on "
              "battery false)");
    EXPECT_EQ(Upkeep::resetLogLine("uniformity correction", 2, std::nullopt, true),
              "uniformity correction was back on; switched off again (time 2, front app unknown, "
              "on battery true)");
    // The result is the index of the first value that was not held, not the value itself. Here
    // 0.995 passes and 0.98 does not, giving 2; a list ending at 0.99 is still held throughout and
    // gives nothing.
    EXPECT_EQ(Upkeep::firstUnheld({1.0, 0.995, 0.98, 0.5}), 2u);
    EXPECT_EQ(Upkeep::firstUnheld({1.0, 0.99}), std::nullopt);
}

TEST_F(UpkeepTest, ReadsTheFilterStatesTheUserLeft) {
    host::set("filters.categories.1", true);
    const Filters read = Upkeep::readFilters();
    EXPECT_EQ(read.colour, true);
    EXPECT_EQ(read.reduceWhite, false);
    EXPECT_EQ(read.warmth, false);
    // The user switched the grey filter off while the paper look wants it: the show step runs.
    host::set("filters.categories.1", false);
    // The reading now has the colour filter off while grayscale paper wants it on, and this one
    // difference is enough to ask for the show step, as warmth is 0 and the other two filters
    // agree.
    EXPECT_TRUE(
        Upkeep::reassert(Upkeep::readFilters(), Upkeep::wantedFilters(true, Mode::paper, 0), 0)
            .show);
}

}  // namespace
