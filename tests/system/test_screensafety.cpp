/*
 * Runs a table of inputs through the two ScreenSafety clamps and checks that brightness ends up
 * between 0.05 and 1 and backlight between 0.25 and 1, while values already in range pass
 * unchanged.
 */
#include <gtest/gtest.h>

#include <limits>

#include "system/ScreenSafety.h"

namespace {

TEST(ScreenSafety, Clamps) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double (*clamp)(double);
        const char* name;
        double in, out;
    };
    const Case cases[] = {
        {ScreenSafety::clampBrightness, "brightness", 0, 0.05},
        {ScreenSafety::clampBrightness, "brightness", 1.2, 1},
        {ScreenSafety::clampBrightness, "brightness", 0.05, 0.05},
        {ScreenSafety::clampBrightness, "brightness", 0.7, 0.7},
        {ScreenSafety::clampBrightness, "brightness", -inf, 0.05},
        {ScreenSafety::clampBrightness, "brightness", inf, 1},
        {ScreenSafety::clampBrightness, "brightness", nan, 0.05},
        {ScreenSafety::clampBacklight, "backlight", 0.1, 0.25},
        {ScreenSafety::clampBacklight, "backlight", 0.25, 0.25},
        {ScreenSafety::clampBacklight, "backlight", 0.6, 0.6},
        {ScreenSafety::clampBacklight, "backlight", 1.5, 1},
        {ScreenSafety::clampBacklight, "backlight", nan, 0.25},
    };
    for (const Case& c : cases) {
        // EXPECT_EQ compares doubles exactly, so a clamp has to return the bound itself. NaN input
        // must give the lower bound: a NaN result would compare unequal and fail.
        EXPECT_EQ(c.clamp(c.in), c.out) << c.name << "(" << c.in << ")";
    }
}

}  // namespace
