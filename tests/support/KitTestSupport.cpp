/*
 * Creates the one QApplication, puts shared kit settings into a known state before each test, and
 * turns widgets into images whose colours can be measured. Rendered images carry their scale as
 * device pixel ratio, which pixel and textAndBackground read back to convert points to pixels, so
 * callers use widget coordinates at any scale.
 */
#include "support/KitTestSupport.h"

#include <QDir>
#include <QHash>
#include <cmath>
#include <cstdlib>

#include "kit/CottonGrain.h"
#include "kit/Kit.h"
#include "kit/Palette.h"

namespace kittest {

QApplication& app() {
    // QApplication keeps references to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "panel_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* application = [] {
        // The platform is chosen while QApplication is constructed, so the variable has to be set
        // first.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *application;
}

void KitFixture::SetUp() {
    app();
    // No texture, so the background's colours are the palette's and the glow's alone.
    CottonGrain::setImageForTesting(QImage());
    Palette::setSystemAppearance(nullptr);
    Kit::setReduceMotion(false);
}

// Undoes the grain setting alone; appearance and motion keep what the test left until the next
// SetUp.
void KitFixture::TearDown() {
    CottonGrain::setImageForTesting(std::nullopt);
}

namespace {

QImage renderWith(QWidget& widget, double scale, QWidget::RenderFlags flags) {
    widget.ensurePolished();
    // A size set explicitly is kept; otherwise the widget takes its size hint, which polishing may
    // have changed.
    if (!widget.testAttribute(Qt::WA_Resized)) widget.adjustSize();
    // A 100 by 40 widget at scale 2 gets 200 by 80 pixels. The fill matters because new image
    // memory is uninitialised and unpainted parts must stay transparent.
    QImage image((widget.size() * scale), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), flags);
    return image;
}

}  // namespace

QImage render(QWidget& widget, double scale) {
    return renderWith(widget, scale, QWidget::DrawChildren);
}

QImage renderWindow(QWidget& window, double scale) {
    return renderWith(window, scale, QWidget::DrawChildren | QWidget::DrawWindowBackground);
}

QColor pixel(const QImage& image, double x, double y) {
    const double s = image.devicePixelRatio();
    return image.pixelColor(int(x * s), int(y * s));
}

bool near(const QColor& a, const QColor& b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance &&
           std::abs(a.alpha() - b.alpha()) <= tolerance;
}

// Alpha is ignored and the order of arguments doesn't matter. White on black gives (1 + 0.05) / (0
// + 0.05) = 21; equal colours give 1.
double contrast(const QColor& a, const QColor& b) {
    auto luminance = [](const QColor& c) {
        auto channel = [](double v) {
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::pair<QColor, QColor> textAndBackground(const QImage& image, const QRect& area) {
    const double s = image.devicePixelRatio();
    // At scale 2 an area at (10, 5) of 20 by 8 points becomes (20, 10) and 40 by 16 pixels.
    // QRect's right and bottom are inclusive, hence the <= in the loops.
    const QRect pixels(QPoint(int(area.left() * s), int(area.top() * s)), area.size() * s);
    QHash<QRgb, int> counts;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x) ++counts[image.pixel(x, y)];
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it.value() > most) most = it.value(), background = it.key();
    // Starts at contrast 1 with itself, so an area of one colour returns that colour twice.
    // Blended edge pixels of smoothed text normally contrast less than its solid strokes and so
    // lose to them.
    QColor text = QColor::fromRgba(background);
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (contrast(QColor::fromRgba(it.key()), QColor::fromRgba(background)) >
            contrast(text, QColor::fromRgba(background)))
            text = QColor::fromRgba(it.key());
    return {text, QColor::fromRgba(background)};
}

void saveArtifact(const QImage& image, const QString& name) {
    // Saving doesn't create directories; mkpath makes missing parents too and accepts an existing
    // path.
    QDir().mkpath(QStringLiteral(MIRL_ARTIFACTS_DIR));
    image.save(QStringLiteral(MIRL_ARTIFACTS_DIR "/") + name);
}

}  // namespace kittest
