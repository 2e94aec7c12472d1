// The status item's icon form and tool tip.
#include <gtest/gtest.h>

#include "AppFixture.h"
#include "app/StatusIcon.h"

namespace {

class StatusIconTest : public apptest::AppFixture {};

TEST_F(StatusIconTest, OnOnlyWhileEnabledAndNotPaused) {
    // Of the four combinations only enabled with no paused application is on; a paused one turns
    // the icon off however `enabled` stands.
    EXPECT_TRUE(StatusIcon::isOn(true, std::nullopt));
    EXPECT_FALSE(StatusIcon::isOn(true, QString("com.example.Game")));
    EXPECT_FALSE(StatusIcon::isOn(false, std::nullopt));
    EXPECT_FALSE(StatusIcon::isOn(false, QString("com.example.Game")));
    const QImage on = StatusIcon::image(true).pixmap(18, 18).toImage();
    const QImage off = StatusIcon::image(false).pixmap(18, 18).toImage();
    EXPECT_NE(on, off);
    // Pixel (9, 9) is in the middle of the 18 by 18 image: filled and opaque in the on form, empty
    // in the ring.
    EXPECT_EQ(qAlpha(on.pixel(9, 9)), 255);
    EXPECT_EQ(qAlpha(off.pixel(9, 9)), 0) << "the off form is a ring";
}

TEST_F(StatusIconTest, ToolTipNamesAnAvailableUpdate) {
    EXPECT_EQ(StatusIcon::toolTip(std::nullopt), "Mirl Tove");
    EXPECT_EQ(StatusIcon::toolTip(QString("1.4")), "Mirl Tove 1.4 is available");
}

}  // namespace
