// The panel's grain: 500 points a tile at every scale, whatever the picture's pixel size.
#include <QPainter>

#include "kit/CottonGrain.h"
#include "support/KitTestSupport.h"

using namespace kittest;

namespace {

class CottonGrainTest : public KitFixture {};

TEST_F(CottonGrainTest, TilesEvery500PointsAtEachScale) {
    // Black on the left half, white on the right.
    QImage picture(1000, 1000, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    QPainter(&picture).fillRect(0, 0, 500, 1000, Qt::black);
    CottonGrain::setImageForTesting(picture);
    for (double scale : {1.0, 2.0, 1.0}) {  // back to 1x: prepared again, not the 2x tile
        QImage area(QSize(1100, 60) * scale, QImage::Format_ARGB32_Premultiplied);
        area.setDevicePixelRatio(scale);
        area.fill(Qt::transparent);
        QPainter painter(&area);
        CottonGrain::paint(painter, QRectF(0, 0, 1100, 60), 1.0);
        painter.end();
        auto at = [&](double x) { return area.pixelColor(int(x * scale), int(30 * scale)); };
        EXPECT_TRUE(near(at(100), Qt::black)) << scale;
        EXPECT_TRUE(near(at(400), Qt::white)) << scale;
        EXPECT_TRUE(near(at(600), Qt::black)) << scale;  // the next tile
        EXPECT_TRUE(near(at(900), Qt::white)) << scale;
    }
    CottonGrain::setImageForTesting(QImage());  // none: nothing drawn
    QImage empty(10, 10, QImage::Format_ARGB32_Premultiplied);
    empty.fill(Qt::transparent);
    QPainter painter(&empty);
    CottonGrain::paint(painter, QRectF(0, 0, 10, 10), 1.0);
    painter.end();
    EXPECT_EQ(empty.pixelColor(5, 5).alpha(), 0);
}

}  // namespace
