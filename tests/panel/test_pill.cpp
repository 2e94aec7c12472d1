/*
 * Renders a Pill at its size hint and compares one pixel near its left edge with the palette: card
 * color at rest, shade color while it is held down.
 */
#include "PanelTestSupport.h"
#include "panel/Palette.h"
#include "panel/Pill.h"

using namespace paneltest;

namespace {

class PillTest : public PanelFixture {};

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
