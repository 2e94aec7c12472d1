#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QWindow>

#include "OverlayApp.h"
#include "overlay/OverlayWindow.h"

namespace {

class OverlayWindowTest : public ::testing::Test {
protected:
    void SetUp() override { overlaytest::ensureApplication(); }
};

TEST_F(OverlayWindowTest, PaintsTheDimLayerAboveTheGrain) {
    QScreen* screen = QGuiApplication::screens().at(0);
    OverlayWindow window(screen);
    QImage white(2, 2, QImage::Format_RGBA8888_Premultiplied);
    white.fill(Qt::white);
    window.grain().display(screen->geometry().size(), 1, &white);

    const struct {
        float grain, dim;
        QRgb expected;  // premultiplied, as the window's pixels
    } rows[] = {
        {0, 0, qRgba(0, 0, 0, 0)},             // clear: the picture shows through
        {0, 0.4f, qRgba(0, 0, 0, 102)},        // the matte alone
        {0.5f, 0, qRgba(128, 128, 128, 128)},  // white grain at half opacity
        {1, 0.5f, qRgba(128, 128, 128, 255)},  // black at half over opaque white
    };
    for (const auto& row : rows) {
        window.grain().setOpacity(row.grain);
        window.setDimOpacity(row.dim);
        const QImage shot =
            window.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QRgb got = shot.pixel(20, 20);
        EXPECT_NEAR(qRed(got), qRed(row.expected), 2) << row.grain << " " << row.dim;
        EXPECT_NEAR(qAlpha(got), qAlpha(row.expected), 2) << row.grain << " " << row.dim;
    }
}

TEST_F(OverlayWindowTest, PlacingRefitsTheWindowAndRedrawsTheGrain) {
    const auto screens = QGuiApplication::screens();
    OverlayWindow window(screens.at(0));
    EXPECT_EQ(window.geometry(), overlaytest::kScreenA);
    window.place(screens.at(1));
    EXPECT_EQ(window.geometry(), overlaytest::kScreenB);
    EXPECT_EQ(window.windowHandle()->screen(), screens.at(1));
    EXPECT_EQ(window.grain().displayCount(), 2);
    EXPECT_TRUE(window.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_FALSE(window.testAttribute(Qt::WA_QuitOnClose));
}

}  // namespace
