#pragma once
// What the kit's tests (and the panel's, which build on them) share: a Qt application on the
// offscreen platform, a fixture with the palette and the grain in a known state, and rendering
// helpers.
#include <gtest/gtest.h>
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QRect>
#include <QWidget>
#include <utility>

namespace kittest {

// The process's QApplication (offscreen unless a platform is set).
QApplication& app();

// The widget rendered into an image at `scale` device pixels per point.
QImage render(QWidget& widget, double scale = 1.0);
// A window of the platform's widgets (a menu, a dialog) rendered with its window's background.
QImage renderWindow(QWidget& window, double scale = 1.0);
// The colour at a point (in points) of an image rendered at its scale.
QColor pixel(const QImage& image, double x, double y);
// Colours within `tolerance` per channel (0..255).
bool near(const QColor& a, const QColor& b, int tolerance = 3);
// The contrast ratio of two colours (1 to 21), from their relative luminance.
double contrast(const QColor& a, const QColor& b);
// The text colour in `area` of the image (in points): the pixel that stands out most from the
// area's most common colour, which is the background; both returned.
std::pair<QColor, QColor> textAndBackground(const QImage& image, const QRect& area);

// Keeps `image` as build-test/artifacts/`name` for people to look at.
void saveArtifact(const QImage& image, const QString& name);

// No grain texture, the palette on its light default and motion on.
class KitFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace kittest
