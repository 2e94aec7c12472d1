#include "kit/Palette.h"
#include "kit/StatusImage.h"
#include "support/KitTestSupport.h"

using namespace kittest;

namespace {

class StatusImageTest : public KitFixture {};

int alphaAt(const QImage& image, double x, double y) {
    return pixel(image, x, y).alpha();
}

TEST_F(StatusImageTest, FormsDifferOnlyInTheDisc) {
    for (double scale : {1.0, 2.0}) {
        const QImage on = statusImage(true, scale), off = statusImage(false, scale);
        EXPECT_EQ(on.size(), QSize(18, 18) * scale);
        // The bar stands in both, through the cleared band.
        EXPECT_EQ(alphaAt(on, 9, 9), 255) << scale;
        EXPECT_EQ(alphaAt(off, 9, 2), 255) << scale;
        EXPECT_EQ(alphaAt(on, 9, 2), 255) << scale;
        // The band beside the bar is cleared in the on form.
        EXPECT_EQ(alphaAt(on, 7.5, 9), 0) << scale;
        // Disc against ring: filled inside the on form, empty inside the ring.
        EXPECT_EQ(alphaAt(on, 5.5, 9), 255) << scale;
        EXPECT_EQ(alphaAt(off, 6, 9), 0) << scale;
        EXPECT_GT(alphaAt(off, 4.7, 9), 100) << scale;
        EXPECT_EQ(alphaAt(on, 1, 9), 0) << scale;
    }
    EXPECT_EQ(statusDescription(true), "Mirl Tove, on");
    EXPECT_EQ(statusDescription(false), "Mirl Tove, off");
}

}  // namespace
