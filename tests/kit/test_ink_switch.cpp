/*
 * Checks a switch's colours in both states by reading rendered pixels, then the knob's slide by
 * stepping an animation clock by hand. The static checks come first; the slide starts from off,
 * and the reduced-motion part relies on the switch having been left on.
 */
#include "kit/AnimationClock.h"
#include "kit/InkSwitch.h"
#include "kit/Kit.h"
#include "kit/Palette.h"
#include "support/KitTestSupport.h"

using namespace kittest;

namespace {

class InkSwitchTest : public KitFixture {};

// The outline shows only while off; the knob slides with the spring unless motion is reduced.
TEST_F(InkSwitchTest, SwitchOutlineSpringAndReduceMotion) {
    InkSwitch sw("Font smoothing");
    const QColor shade = Palette::color(Palette::Role::shade, Appearance::light);
    const QColor ink = Palette::color(Palette::Role::ink, Appearance::light);
    const QImage off = render(sw);
    // y 0.5 is the outermost row and 1.5 the next one in, which pins the border to one point.
    const QColor edge = pixel(off, sw.width() / 2.0, 0.5);
    EXPECT_FALSE(near(edge, shade, 2));  // the 25 % ink border
    EXPECT_TRUE(near(pixel(off, sw.width() / 2.0, 1.5), shade, 2));
    sw.setOn(true);
    const QImage on = render(sw);
    EXPECT_TRUE(near(pixel(on, sw.width() / 2.0, 0.5), ink, 2));
    sw.setOn(false);

    AnimationClock clock;
    sw.click();
    EXPECT_TRUE(sw.isChecked());
    clock.advance(48);
    EXPECT_GT(sw.knobPosition(), 0.05);
    EXPECT_LT(sw.knobPosition(), 0.95);
    // The spring must end exactly on 1, not merely come close.
    clock.advance(400);
    EXPECT_EQ(sw.knobPosition(), 1);

    Kit::setReduceMotion(true);
    sw.click();
    // No clock step is needed here: with reduced motion the knob is at its end as soon as the
    // click returns.
    EXPECT_EQ(sw.knobPosition(), 0);
    EXPECT_EQ(InkSwitch("Paper screen", true).sizeHint(), QSize(44, 24));
}

}  // namespace
