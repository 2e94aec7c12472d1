/*
 * Checks the slider, switch and pill by drawing them into images and sampling single pixels
 * against the palette. The slider's mapping from pointer to value is tested apart from any widget,
 * through a table. For the spring the test moves an animation clock by hand, so the knob's place
 * is checked at set times without waiting.
 */
#include <QTest>

#include "PanelTestSupport.h"
#include "panel/AnimationClock.h"
#include "panel/InkSlider.h"
#include "panel/InkSwitch.h"
#include "panel/Kit.h"
#include "panel/Palette.h"
#include "panel/Pill.h"

using namespace paneltest;

namespace {

class InkControlsTest : public PanelFixture {};

// One pointer position on a slider of the given width, with the value expected for a range of 0 to
// 0.8.
struct SliderCase {
    const char* name;
    double x, width, expected;
};

class InkSliderValueTest : public InkControlsTest,
                           public ::testing::WithParamInterface<SliderCase> {};

TEST_P(InkSliderValueTest, PointerSetsValue) {
    const SliderCase& c = GetParam();
    EXPECT_NEAR(InkSlider::valueAt(c.x, c.width, 0, 0.8), c.expected, 1e-9);
}

// The rows fit (x - 8) / max(1, width - 16) * 0.8, held within the range. At width 116, x 58 gives
// 50 / 100 * 0.8 = 0.4. At width 16.5 the travel would be 0.5, but the divisor stays at 1, so x
// 8.25 gives 0.25 * 0.8 = 0.2 and the upper bound is reached only at x 9.
INSTANTIATE_TEST_SUITE_P(Cases, InkSliderValueTest,
                         ::testing::Values(SliderCase{"leftOfHalfKnobIsLower", 3, 116, 0},
                                           SliderCase{"rightOfEndIsUpper", 112, 116, 0.8},
                                           SliderCase{"middle", 58, 116, 0.4},
                                           SliderCase{"narrowAtHalfKnob", 8, 16.5, 0},
                                           SliderCase{"narrowBetween", 8.25, 16.5, 0.2},
                                           SliderCase{"narrowPastHalfKnobPlusOne", 9, 16.5, 0.8}),
                         [](const auto& info) { return std::string(info.param.name); });

// Fill ends at the knob's centre: at the lower bound the knob touches the leading edge; a value
// below the range draws clamped and is not written back.
TEST_F(InkControlsTest, SliderDrawingAtBoundsAndOutOfRange) {
    InkSlider slider("Amber", 0.25, 1);
    slider.resize(116, 16);
    int writes = 0;
    QObject::connect(&slider, &InkSlider::moved, [&](double) { ++writes; });
    slider.setValue(0.1);
    const QImage low = render(slider);
    // The knob is 16 wide and touches the left edge here, so x 4 lies inside it and x 60 on the
    // unfilled track.
    EXPECT_EQ(pixel(low, 4, 8), QColor(Qt::white));
    EXPECT_TRUE(near(pixel(low, 60, 8), Palette::color(Palette::Role::rule, Appearance::light)));
    EXPECT_DOUBLE_EQ(slider.value(), 0.1);
    slider.setValue(1);
    const QImage high = render(slider);
    // At the upper bound the knob covers 100 to 116, and the fill reaches back over x 60.
    EXPECT_EQ(pixel(high, 112, 8), QColor(Qt::white));
    EXPECT_TRUE(near(pixel(high, 60, 8), Palette::color(Palette::Role::ink, Appearance::light)));
    // Setting a value from code must not emit moved(), or a redraw from the model would write back
    // to it.
    EXPECT_EQ(writes, 0);
    // x 2 is left of the half knob, so the click gives the lower bound. Press and release together
    // count as one write.
    QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(2, 8));
    EXPECT_DOUBLE_EQ(slider.value(), 0.25);
    EXPECT_EQ(writes, 1);
}

// The outline shows only while off; the knob slides with the spring unless motion is reduced.
TEST_F(InkControlsTest, SwitchOutlineSpringAndReduceMotion) {
    InkSwitch sw("Font smoothing");
    const QColor shade = Palette::color(Palette::Role::shade, Appearance::light);
    const QColor ink = Palette::color(Palette::Role::ink, Appearance::light);
    const QImage off = render(sw);
    // Row 0.5 samples the outline itself and row 1.5 the fill just inside it.
    const QColor edge = pixel(off, sw.width() / 2.0, 0.5);
    EXPECT_FALSE(near(edge, shade, 2));  // the 25 % ink border
    EXPECT_TRUE(near(pixel(off, sw.width() / 2.0, 1.5), shade, 2));
    sw.setOn(true);
    const QImage on = render(sw);
    EXPECT_TRUE(near(pixel(on, sw.width() / 2.0, 0.5), ink, 2));
    // Back to off, so that the click below turns the switch on and the knob travels from 0 to 1.
    sw.setOn(false);

    // Made before the click, so the slide it starts runs on this clock.
    AnimationClock clock;
    sw.click();
    EXPECT_TRUE(sw.isChecked());
    clock.advance(48);
    EXPECT_GT(sw.knobPosition(), 0.05);
    EXPECT_LT(sw.knobPosition(), 0.95);
    clock.advance(400);
    // An exact comparison: the spring has to finish on 1, not just come close.
    EXPECT_EQ(sw.knobPosition(), 1);

    Kit::setReduceMotion(true);
    sw.click();
    // The clock is not advanced after this click, so the knob must jump to its end at once.
    EXPECT_EQ(sw.knobPosition(), 0);
    EXPECT_EQ(InkSwitch("Paper screen", true).sizeHint(), QSize(44, 24));
}

TEST_F(InkControlsTest, PillShowsShadeOnlyWhileHeld) {
    Pill pill("Quit");
    pill.resize(pill.sizeHint());
    // x 6 is near the left end at mid-height, a place to read the fill rather than the label.
    EXPECT_TRUE(near(pixel(render(pill), 6, pill.height() / 2.0),
                     Palette::color(Palette::Role::card, Appearance::light), 2));
    // Puts the pill in its held state without a mouse event.
    pill.setDown(true);
    EXPECT_TRUE(near(pixel(render(pill), 6, pill.height() / 2.0),
                     Palette::color(Palette::Role::shade, Appearance::light), 2));
}

}  // namespace
