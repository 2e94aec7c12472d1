/*
 * Checks the arithmetic that turns a fade, a mode and the warmth and ink levels into what the
 * screen should show. Fade steps yield warmth and ink pairs, and a show plan takes the same two
 * quantities as input to work out filters, matte and an optional Night Shift strength. Warmth is
 * split at 0.5: the lower half drives the filter tint, the upper half Night Shift. The tests share
 * no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/LookPlan.h"

namespace {

class LookPlanTest : public ::testing::Test {};

// The rows fit 20 steps a second: 0.125 s gives 2.5, rounded up to 3, and 0.02 s gives 0.4, which
// would round to zero but is held at 1. Zero, negative and non-finite durations also give one
// step, so a fade still has a last step that reaches its targets.
TEST_F(LookPlanTest, FadeStepsRoundHalfAwayFromZeroAndNeverDropBelowOne) {
    struct Row {
        double duration;
        int steps;
    };
    for (const Row& row : std::vector<Row>{{LookPlan::fadeDuration, 12},
                                           {0.02, 1},
                                           {0, 1},
                                           {-3, 1},
                                           {0.125, 3},  // 2.5 steps
                                           {1.0, 20},
                                           {std::numeric_limits<double>::quiet_NaN(), 1},
                                           {std::numeric_limits<double>::infinity(), 1}}) {
        EXPECT_EQ(LookPlan::fadeSteps(row.duration), row.steps) << row.duration;
    }
}

TEST_F(LookPlanTest, FadeIsASmoothstepEndingExactlyOnTheTargets) {
    const LookPlan::Fade fade{.n = 12, .w0 = 0.1, .w1 = 0.85, .m0 = 0.3, .m1 = 0.15};
    double previous = fade.w0;
    for (int i = 1; i <= 12; ++i) {
        const double t = i / 12.0;
        // Warmth rises while ink falls on the same curve. At step 6, t is 0.5 and s is 0.5, so
        // warmth is 0.475 and ink 0.225.
        const double s = t * t * (3 - 2 * t);
        const LookPlan::Shown step = LookPlan::fadeStep(fade, i);
        EXPECT_NEAR(step.warmth, 0.1 + 0.75 * s, 1e-12) << i;
        EXPECT_NEAR(step.ink, 0.3 - 0.15 * s, 1e-12) << i;
        EXPECT_GT(step.warmth, previous) << i;
        previous = step.warmth;
    }
    // Compared exactly, not within a tolerance: the last step has to land on the targets without
    // rounding residue.
    EXPECT_EQ(LookPlan::fadeStep(fade, 12), (LookPlan::Shown{0.85, 0.15}));
    // Slow in and out: the middle steps move more than the first.
    EXPECT_LT(LookPlan::fadeStep(fade, 1).warmth - 0.1,
              LookPlan::fadeStep(fade, 7).warmth - LookPlan::fadeStep(fade, 6).warmth);
}

TEST_F(LookPlanTest, ShowPicksTheFilterForTheModeAndTheMatteFromInk) {
    struct Row {
        const char* name;
        LookPlan::ShowInput in;
        SystemColor::Look filters;
        double matte;
    };
    // Filter warmth is twice the input, capped at 1: 0.25 gives 0.5, and 1.0 stays 1.0. Matte is
    // 0.45 times ink, so 0.25 gives 0.1125. A grey level other than 1.0 is expected only in the
    // rows where the grayscale filter is on.
    const std::vector<Row> rows = {
        {"paper",
         {.grayscale = true, .mode = Mode::paper, .grayLevel = 0.8, .warmth = 0.25, .ink = 0.25},
         {.grayscale = true, .warmth = 0.5, .grayLevel = 0.8},
         0.1125},
        {"color uses colorLevel",
         {.grayscale = true,
          .mode = Mode::color,
          .grayLevel = 0.8,
          .colorLevel = 0.55,
          .warmth = 0.2},
         {.grayscale = true, .warmth = 0.4, .grayLevel = 0.55},
         0},
        {"red without grayscale keeps the red filter",
         {.grayscale = false, .mode = Mode::red, .warmth = 1.0, .ink = 0.2},
         {.red = true, .warmth = 1.0, .grayLevel = 1.0},
         0.09},
        {"paused or off: no filter, warmth still fading",
         {.paperShown = false, .grayscale = true, .mode = Mode::red, .warmth = 0.1},
         {.warmth = 0.2, .grayLevel = 1.0},
         0},
    };
    for (const Row& row : rows) {
        const LookPlan::ShowPlan plan = LookPlan::show(row.in);
        EXPECT_EQ(plan.filters.grayscale, row.filters.grayscale) << row.name;
        EXPECT_EQ(plan.filters.red, row.filters.red) << row.name;
        EXPECT_DOUBLE_EQ(plan.filters.warmth, row.filters.warmth) << row.name;
        EXPECT_EQ(plan.filters.whitePoint, 0) << row.name;
        EXPECT_DOUBLE_EQ(plan.filters.grayLevel, row.filters.grayLevel) << row.name;
        EXPECT_DOUBLE_EQ(plan.matte, row.matte) << row.name;
    }
    EXPECT_DOUBLE_EQ(LookPlan::grainOpacity(0.5), 0.4);
    EXPECT_DOUBLE_EQ(LookPlan::grainOpacity(1.0), 0.8);
    // 0.8 times 2.0 would be 1.6; opacity is capped at 1.
    EXPECT_DOUBLE_EQ(LookPlan::grainOpacity(2.0), 1.0);
}

TEST_F(LookPlanTest, NightShiftIsSentOnlyWhenItMovesEnoughOrCrossesOff) {
    struct Row {
        const char* name;
        double warmth;
        float last;
        std::optional<float> sent;
    };
    // The strength is twice the warmth above 0.5, so 0.775 gives 0.55, which is 0.05 away from 0.5
    // and is sent, while 0.755 gives 0.51 and is held back. Reaching off is sent however small the
    // move, as from 0.01 to 0; otherwise a faint tint would stay on.
    const std::vector<Row> rows = {
        {"first show always sends", 0.25, -1, 0.0f},
        {"still off", 0.3, 0, std::nullopt},
        {"warmth 0.5 is still no Night Shift", 0.5, 0, std::nullopt},
        {"a rise that stays at or below 0.001", 0.5004, 0.0f, std::nullopt},
        {"crossing on", 0.52, 0.0f, 0.04f},
        {"moved only 0.01", 0.755, 0.5f, std::nullopt},
        {"moved more than 0.02", 0.775, 0.5f, 0.55f},
        {"ember reaches full", 1.0, 0.9f, 1.0f},
        {"back to off", 0.4, 0.01f, 0.0f},
        {"not a number gives 0", std::numeric_limits<double>::quiet_NaN(), 0.3f, 0.0f},
    };
    for (const Row& row : rows) {
        const auto plan = LookPlan::show({.warmth = row.warmth, .shownNightShift = row.last});
        // Stops the test on a mismatch, so the dereference below is reached only when both
        // optionals hold a value.
        ASSERT_EQ(plan.nightShift.has_value(), row.sent.has_value()) << row.name;
        if (row.sent) {
            EXPECT_NEAR(*plan.nightShift, *row.sent, 1e-6) << row.name;
        }
    }
}

}  // namespace
