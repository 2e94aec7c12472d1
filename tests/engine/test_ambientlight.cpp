/*
 * Checks the curve from ambient light to a brightness level, then the readings of the light sensor
 * and of the system's automatic brightness setting, which come from the simulated host's state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/AmbientLight.h"
#include "host/State.h"
#include "support/HostFixture.h"

namespace {

class AmbientLightTest : public mirltest::HostFixture {
protected:
    // The curve takes log10(lux + 1), so 0 lux maps to 0 instead of minus infinity.
    static double v(double lux) { return std::log10(lux + 1); }
};

TEST_F(AmbientLightTest, CurveThroughItsPointsAndBetweenThemOnTheLogScale) {
    struct Row {
        const char* name;
        double v, level;
    };
    // The midpoint is taken on the log scale: between 60 and 150 lux it lies near 95 lux, not 105.
    // Inputs beyond either end keep the end's level.
    const std::vector<Row> rows = {
        {"0 lux", v(0), 0.25},        {"below 0", -1, 0.25},
        {"5 lux", v(5), 0.32},        {"3000 lux", v(3000), 1.0},
        {"10000 lux", v(10000), 1.0}, {"between 60 and 150", (v(60) + v(150)) / 2, 0.56},
        {"400 lux", v(400), 0.78},
    };
    for (const Row& r : rows)
        EXPECT_NEAR(AmbientLight::levelForLogLux(r.v), r.level, 1e-9) << r.name;
}

TEST_F(AmbientLightTest, SensorAndTheSystemsAutomaticBrightness) {
    EXPECT_TRUE(AmbientLight::available());
    EXPECT_EQ(AmbientLight::lux(), 200.0);

    EXPECT_FALSE(AmbientLight::autoBrightnessEnabled()) << "no number answer";
    host::set("displayBrightnessAuto", true);
    EXPECT_EQ(AmbientLight::autoBrightnessEnabled(), true);
    // The setting is read both as a boolean, above, and as a number, here.
    host::set("displayBrightnessAuto", 0);
    EXPECT_EQ(AmbientLight::autoBrightnessEnabled(), false);
    host::set("missing.classes", host::Json::array({"BrightnessSystemClient"}));
    EXPECT_FALSE(AmbientLight::autoBrightnessEnabled());
}

}  // namespace
