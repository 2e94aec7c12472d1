// The hot key's toggle and its brightness floor, which never darkens a display.
#include "engine/Toggle.h"

#include <gtest/gtest.h>

#include "support/HostFixture.h"

namespace {

class ToggleTest : public mirltest::HostFixture {};

TEST_F(ToggleTest, PaperLockRefusesOnlySwitchingOff) {
    EXPECT_EQ(Toggle::step(true, true), Toggle::Step::refuse);
    EXPECT_EQ(Toggle::step(false, true), Toggle::Step::flip);
    EXPECT_EQ(Toggle::step(true, false), Toggle::Step::flip);
}

TEST_F(ToggleTest, FloorRaisesOnlyWhatIsBelowIt) {
    const std::vector<Backlights::Reading> displays{
        {1, 0.9f}, {2, 0.3f}, {3, std::nullopt}, {4, 0.5f}, {5, 0.49f}};
    auto low = Toggle::floor(0.3, displays, 2, false);
    EXPECT_EQ(low.brightness, 0.5) << "the main display reads 0.3 and is raised to the floor";
    EXPECT_EQ(low.raise, (std::vector<std::uint32_t>{2, 5}));  // the display at 0.9 stays
    auto bright = Toggle::floor(0.8, {{1, 0.9f}}, 1, false);
    EXPECT_FALSE(bright.brightness);
    EXPECT_TRUE(bright.raise.empty());
    EXPECT_FALSE(Toggle::floor(0.5, {}, 1, false).brightness);
    // A dim backlight is raised even when the engine's own value is already above the floor.
    EXPECT_EQ(Toggle::floor(0.8, {{1, 0.2f}}, 1, false).raise, (std::vector<std::uint32_t>{1}));
}

TEST_F(ToggleTest, FloorTakesTheFreshReadingForTheEnginesBrightness) {
    struct Case {
        const char* name;
        std::vector<Backlights::Reading> readings;
        std::uint32_t mainDisplay;
        double brightness;
    };
    for (const Case& c : std::vector<Case>{
             {"the main display is brighter", {{2, 0.3f}, {1, 0.9f}}, 1, 0.9},
             {"no main display: the first readable", {{3, std::nullopt}, {2, 0.7f}}, 1, 0.7},
             {"the main display is unreadable", {{1, std::nullopt}, {2, 0.6f}}, 1, 0.6},
             {"nothing reads: the floor", {{1, std::nullopt}}, 1, 0.5},
             {"dimmer than the floor: the floor", {{1, 0.2f}}, 1, 0.5},
         }) {
        const auto floor = Toggle::floor(0.3, c.readings, c.mainDisplay, false);
        ASSERT_TRUE(floor.brightness) << c.name;
        EXPECT_NEAR(*floor.brightness, c.brightness, 1e-6) << c.name;
    }
}

// Under the backlight hold the backlights read the pinned level, not the screen's: the floor is
// the floor, and no backlight is raised.
TEST_F(ToggleTest, UnderTheHoldTheFloorIsTheFloorAndNoBacklightIsRaised) {
    const auto held = Toggle::floor(0.3, {{1, 1.0f}, {2, 0.2f}}, 1, true);
    EXPECT_EQ(held.brightness, 0.5);
    EXPECT_TRUE(held.raise.empty());
    EXPECT_FALSE(Toggle::floor(0.7, {{1, 1.0f}}, 1, true).brightness);
}

}  // namespace
