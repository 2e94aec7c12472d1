/*
 * Renders a pill at rest and held down and reads one pixel near its left end, where the background
 * must change from the card colour to the shade colour.
 */
#include "kit/Palette.h"
#include "kit/Pill.h"
#include "support/KitTestSupport.h"

using namespace kittest;

namespace {

class PillTest : public KitFixture {};

TEST_F(PillTest, PillShowsShadeOnlyWhileHeld) {
    Pill pill("Quit");
    pill.resize(pill.sizeHint());
    EXPECT_TRUE(near(pixel(render(pill), 6, pill.height() / 2.0),
                     Palette::color(Palette::Role::card, Appearance::light), 2));
    pill.setDown(true);
    EXPECT_TRUE(near(pixel(render(pill), 6, pill.height() / 2.0),
                     Palette::color(Palette::Role::shade, Appearance::light), 2));
}

}  // namespace
