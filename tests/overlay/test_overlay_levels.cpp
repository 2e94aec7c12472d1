/*
 * Checks the arithmetic that turns the matte, dim and grain settings into layer opacities. A table
 * drives the matte through its clamp and then into the dim formula, so a row's expected value is
 * the result of both steps. The remaining tests cover the grain clamp, the threshold below which
 * nothing counts as visible, and the smallest matte change that counts as a move.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "overlay/OverlayLevels.h"

namespace {

// NaN compares false with everything, so a clamp written with plain comparisons can let it
// through; the NaN rows pin it to zero.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct DimRow {
    std::string name;
    double matte;
    double dim;
    bool undimmed;
    bool lifted;
    float expected;
};

class OverlayLevelsDimTest : public ::testing::TestWithParam<DimRow> {};

TEST_P(OverlayLevelsDimTest, DimLayerOpacity) {
    const DimRow& row = GetParam();
    const double mf = OverlayLevels::matteFactor(row.matte);
    EXPECT_FLOAT_EQ(OverlayLevels::dimTarget(row.dim, mf, row.undimmed, row.lifted), row.expected);
}

// Matte and dim combine as stacked layers, not as a sum: 0.4 and 0.5 leave 0.6 * 0.5 = 0.3 of the
// light, hence 0.7. With 0.9 and 0.9 the result would be 0.99, which the limit of 0.95 cuts. An
// undimmed row drops the dim but keeps its matte, while lifted wins over both.
INSTANTIATE_TEST_SUITE_P(
    Table, OverlayLevelsDimTest,
    ::testing::Values(DimRow{"nothing", 0, 0, false, false, 0},
                      DimRow{"matteAlone", 0.4, 0, false, false, 0.4f},
                      DimRow{"defaultInk", 0.1125, 0, false, false, 0.1125f},
                      DimRow{"matteCappedAt09", 1.5, 0, false, false, 0.9f},
                      DimRow{"negativeMatteIsNone", -0.3, 0, false, false, 0},
                      DimRow{"nanMatteIsNone", kNaN, 0, false, false, 0},
                      DimRow{"dimAlone", 0, 0.5, false, false, 0.5f},
                      DimRow{"dimAndMatteCombine", 0.4, 0.5, false, false, 0.7f},
                      DimRow{"dimCappedAtMaxDim", 0, 1.2, false, false, 0.95f},
                      DimRow{"combinedCappedAtMaxDim", 0.9, 0.9, false, false, 0.95f},
                      DimRow{"negativeDimIsNone", 0.4, -1, false, false, 0.4f},
                      DimRow{"nanDimIsNone", 0.4, kNaN, false, false, 0.4f},
                      DimRow{"undimmedKeepsMatte", 0.4, 0.5, true, false, 0.4f},
                      DimRow{"liftedShowsNothing", 0.4, 0.5, false, true, 0}),
    [](const auto& info) { return info.param.name; });

TEST(OverlayLevelsTest, GrainOpacityIsClampedAndNothingWhileLifted) {
    EXPECT_FLOAT_EQ(OverlayLevels::grainOpacity(0.4, false), 0.4f);
    EXPECT_FLOAT_EQ(OverlayLevels::grainOpacity(1.5, false), 1.0f);
    EXPECT_FLOAT_EQ(OverlayLevels::grainOpacity(-0.2, false), 0.0f);
    EXPECT_FLOAT_EQ(OverlayLevels::grainOpacity(kNaN, false), 0.0f);
    EXPECT_FLOAT_EQ(OverlayLevels::grainOpacity(0.4, true), 0.0f);
}

TEST(OverlayLevelsTest, VisibilityAndMatteSteps) {
    EXPECT_FALSE(OverlayLevels::visible(0.001, 0.001, 0.001, false));
    EXPECT_TRUE(OverlayLevels::visible(0.0011, 0, 0, false));
    EXPECT_TRUE(OverlayLevels::visible(0, 0.0011, 0, false));
    EXPECT_TRUE(OverlayLevels::visible(0, 0, 0.0011, false));
    EXPECT_FALSE(OverlayLevels::visible(1, 1, 1, true));
    EXPECT_FALSE(OverlayLevels::matteMoved(0.4, 0.4004));
    EXPECT_TRUE(OverlayLevels::matteMoved(0.4, 0.4006));
    EXPECT_TRUE(OverlayLevels::matteMoved(0.4, 0.3994));
}

}  // namespace
