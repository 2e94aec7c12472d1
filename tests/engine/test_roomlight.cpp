/*
 * Checks the way from a lux reading to a screen brightness: a median over recent readings,
 * smoothing on a logarithmic scale, then a target that is proposed only when it lies far enough
 * from the current brightness. `Smoothing` carries the readings and the smoothed value from one
 * sample to the next, and whether that value is set decides if a sample counts as the first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "engine/AmbientLight.h"
#include "engine/RoomLight.h"

namespace {

class RoomLightTest : public ::testing::Test {
protected:
    // The scale on which readings are kept and smoothed. Adding 1 makes 0 lux give 0, where the
    // bare logarithm would have no finite value.
    static double v(double lux) { return std::log10(lux + 1); }
};

TEST_F(RoomLightTest, MedianOfTheLastFiveIsTheUpperMiddle) {
    RoomLight::Smoothing s;
    for (double lux : {10.0, 200.0, 10.0, 200.0, 10.0}) s.add(v(lux));
    EXPECT_DOUBLE_EQ(RoomLight::median(s.readings), v(10));
    // With an even count the upper of the two middle values is taken: 1, 2, 3, 4 gives 3 and not
    // 2.5.
    EXPECT_DOUBLE_EQ(RoomLight::median({1, 4, 3, 2}), 3);
    s.add(v(500));
    EXPECT_EQ(s.readings.size(), 5u) << "the oldest goes";
    EXPECT_DOUBLE_EQ(s.readings.front(), v(200));
}

TEST_F(RoomLightTest, SmoothingRisesFasterThanItFalls) {
    // The readings start empty, so the median is the new sample itself and the result shows the
    // step alone: 0.3 of the way up, 0.1 of the way down.
    RoomLight::Smoothing up{{}, v(20)};
    EXPECT_NEAR(up.add(v(400)), v(20) + (v(400) - v(20)) * 0.3, 1e-12);
    RoomLight::Smoothing down{{}, v(400)};
    EXPECT_NEAR(down.add(v(20)), v(400) + (v(20) - v(400)) * 0.1, 1e-12);
    RoomLight::Smoothing fresh;
    EXPECT_DOUBLE_EQ(fresh.add(v(60)), v(60)) << "the first sample is taken as it is";
}

TEST_F(RoomLightTest, SampleThresholdsAndEases) {
    // At 60 lux the curve gives 0.5; a ratio sets the target.
    struct Row {
        const char* name;
        bool first;
        double ratio, brightness;
        std::optional<double> target;
        double ease;
    };
    // The target is 0.5 times the ratio, so 1.024 gives 0.512. A first sample moves for 0.012 but
    // not 0.009. Later ones need about 0.03 at brightness 0.5 and 0.015 at 0.2, so the threshold
    // shrinks on a dim screen. The last row works out at 0.005 and is raised to 0.05.
    const std::vector<Row> rows = {
        {"first, 0.012 off", true, 1.024, 0.5, 0.512, 1.2},
        {"first, 0.009 off", true, 1.018, 0.5, std::nullopt, 0},
        {"later at 0.5: 0.029 stays", false, 1.058, 0.5, std::nullopt, 0},
        {"later at 0.5: 0.031 moves", false, 1.062, 0.5, 0.531, 4},
        {"later at 0.2: 0.016 moves", false, 0.432, 0.2, 0.216, 4},
        {"later at 0.2: 0.014 stays", false, 0.428, 0.2, std::nullopt, 0},
        {"target clamped", false, 0.01, 0.5, 0.05, 4},
    };
    for (const Row& r : rows) {
        RoomLight::Smoothing state;
        // A smoothed value makes this a later sample. It equals the new reading, so smoothing
        // leaves it at 60 lux and the curve still gives 0.5.
        if (!r.first) state.smoothed = v(60);
        RoomLight::Sample s = RoomLight::sample(state, 60, r.ratio, r.brightness);
        EXPECT_FALSE(s.newRatio) << r.name;
        ASSERT_EQ(s.brightness.has_value(), r.target.has_value()) << r.name;
        if (s.brightness) {
            EXPECT_NEAR(*s.brightness, *r.target, 1e-9) << r.name;
        }
        EXPECT_DOUBLE_EQ(s.ease, r.ease) << r.name;
    }
}

TEST_F(RoomLightTest, FirstSampleWithoutARatioKeepsOneAndAMissingReadingResets) {
    RoomLight::Smoothing state;
    RoomLight::Sample s = RoomLight::sample(state, 60, std::nullopt, 0.4);
    ASSERT_TRUE(s.newRatio);
    // 0.4 divided by the curve's 0.5. The brightness in use defines the ratio, so there is nothing
    // to move.
    EXPECT_NEAR(*s.newRatio, 0.8, 1e-9);
    EXPECT_FALSE(s.brightness);

    s = RoomLight::sample(state, std::nullopt, 0.8, 0.4);
    EXPECT_FALSE(s.brightness);
    // With the smoothed value gone, the next reading counts as a first sample again.
    EXPECT_FALSE(state.smoothed);
    EXPECT_TRUE(state.readings.empty());

    EXPECT_FALSE(RoomLight::ratioFor(0.4, std::nullopt));
    EXPECT_NEAR(*RoomLight::ratioFor(0.4, v(60)), 0.8, 1e-9);
}

}  // namespace
