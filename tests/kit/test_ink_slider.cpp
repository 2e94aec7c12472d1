/*
 * Checks how a slider turns a pointer position into a value and how it draws values at and beyond
 * its bounds. The parameterised cases call the static mapping directly, without a widget. The
 * drawing test renders a real slider, reads single pixels and counts the moved signals, which
 * tells values set by code from values set by the pointer. Its click has to come last, because it
 * changes both the value and the count.
 */
#include <QTest>

#include "kit/InkSlider.h"
#include "kit/Palette.h"
#include "support/KitTestSupport.h"

using namespace kittest;

namespace {

class InkSliderTest : public KitFixture {};

struct SliderCase {
    const char* name;
    double x, width, expected;
};

class InkSliderValueTest : public InkSliderTest,
                           public ::testing::WithParamInterface<SliderCase> {};

TEST_P(InkSliderValueTest, PointerSetsValue) {
    // The cases fit a half knob of 8 and a travel of width - 16, but at least 1. For x 58 of 116
    // that is (58 - 8) / 100 = 0.5, times 0.8 = 0.4. At width 16.5 the travel of 0.5 is raised to
    // 1, so x 8.25 gives 0.25 x 0.8 = 0.2.
    const SliderCase& c = GetParam();
    EXPECT_NEAR(InkSlider::valueAt(c.x, c.width, 0, 0.8), c.expected, 1e-9);
}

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
TEST_F(InkSliderTest, SliderDrawingAtBoundsAndOutOfRange) {
    InkSlider slider("Amber", 0.25, 1);
    slider.resize(116, 16);
    int writes = 0;
    QObject::connect(&slider, &InkSlider::moved, [&](double) { ++writes; });
    slider.setValue(0.1);
    const QImage low = render(slider);
    // Drawn as 0.25, the knob covers x 0 to 16, so x 4 is on it and x 60 lies on the unfilled
    // track.
    EXPECT_EQ(pixel(low, 4, 8), QColor(Qt::white));
    EXPECT_TRUE(near(pixel(low, 60, 8), Palette::color(Palette::Role::rule, Appearance::light)));
    EXPECT_DOUBLE_EQ(slider.value(), 0.1);
    slider.setValue(1);
    const QImage high = render(slider);
    EXPECT_EQ(pixel(high, 112, 8), QColor(Qt::white));
    EXPECT_TRUE(near(pixel(high, 60, 8), Palette::color(Palette::Role::ink, Appearance::light)));
    EXPECT_EQ(writes, 0);
    // x 2 is left of the half knob, so the pointer sets the lower bound; unlike setValue, this
    // emits moved.
    QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(2, 8));
    EXPECT_DOUBLE_EQ(slider.value(), 0.25);
    EXPECT_EQ(writes, 1);
}

}  // namespace
