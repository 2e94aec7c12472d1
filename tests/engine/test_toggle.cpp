// The hot key's toggle and its brightness floor, which never darkens a display.
#include "engine/Toggle.h"

#include <gtest/gtest.h>

#include "host/State.h"
#include "support/HostFixture.h"

namespace {

class ToggleTest : public mirltest::HostFixture {};

TEST_F(ToggleTest, PaperLockRefusesOnlySwitchingOff) {
    EXPECT_EQ(Toggle::step(true, true), Toggle::Step::refuse);
    EXPECT_EQ(Toggle::step(false, true), Toggle::Step::flip);
    EXPECT_EQ(Toggle::step(true, false), Toggle::Step::flip);
}

TEST_F(ToggleTest, FloorRaisesOnlyWhatIsBelowIt) {
    const std::vector<Toggle::DisplayReading> displays{
        {1, 0.9}, {2, 0.3}, {3, std::nullopt}, {4, 0.5}, {5, 0.49}};
    auto low = Toggle::floor(0.3, displays);
    EXPECT_EQ(low.brightness, 0.5);
    EXPECT_EQ(low.raise, (std::vector<std::uint32_t>{2, 5}));  // the display at 0.9 stays
    auto bright = Toggle::floor(0.8, {{1, 0.9}});
    EXPECT_FALSE(bright.brightness);
    EXPECT_TRUE(bright.raise.empty());
    EXPECT_FALSE(Toggle::floor(0.5, {}).brightness);
    // A dim backlight is raised even when the engine's own value is already above the floor.
    EXPECT_EQ(Toggle::floor(0.8, {{1, 0.2}}).raise, (std::vector<std::uint32_t>{1}));
}

TEST_F(ToggleTest, OnTheMachineADimDisplayRisesAndABrightOneStays) {
    host::set("displays", host::Json::parse(R"([
        {"id": 1, "builtin": true, "online": true, "backlight": 0.9, "backlightReadable": true},
        {"id": 2, "online": true, "backlight": 0.3, "backlightReadable": true},
        {"id": 3, "online": true, "backlight": 0.1, "backlightReadable": false}])"));
    const auto readings = Toggle::readBacklight();
    ASSERT_EQ(readings.size(), 3u);
    EXPECT_FALSE(readings[2].level);
    Toggle::raiseDisplays(Toggle::floor(0.3, readings));
    EXPECT_NEAR(host::get("displays[0].backlight")->get<double>(), 0.9, 1e-6);
    EXPECT_NEAR(host::get("displays[1].backlight")->get<double>(), 0.5, 1e-6);
    EXPECT_NEAR(host::get("displays[2].backlight")->get<double>(), 0.1, 1e-6);
}

}  // namespace
