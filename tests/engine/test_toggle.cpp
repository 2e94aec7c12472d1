// The hot key's toggle and its brightness floor, which never darkens a display.
#include "engine/Toggle.h"

#include <gtest/gtest.h>

namespace {

class ToggleTest : public ::testing::Test {};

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

}  // namespace
