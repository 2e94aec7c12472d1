/*
 * Supplies the grain texture, from the test override if one is set and otherwise from the bundle,
 * and tiles it over an area.
 */
#include "panel/CottonGrain.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>

namespace CottonGrain {
namespace {

constexpr double kTile = 500;

std::optional<QImage>& testImage() {
    static std::optional<QImage> image;
    return image;
}

// Contents/MacOS/<executable> -> Contents/Resources/cotton@2x.png
QImage load() {
    const QString path = QDir(QCoreApplication::applicationDirPath())
                             .filePath(QStringLiteral("../Resources/cotton@2x.png"));
    QImage image(path);
    // The ratio makes any image 500 points wide: 1000 pixels give 2.
    if (!image.isNull()) image.setDevicePixelRatio(image.width() / kTile);
    return image;
}

}  // namespace

const QImage& image() {
    // Checked before the static below, so the bundle's file is not read while an override is set.
    if (testImage()) return *testImage();
    static const QImage loaded = load();
    return loaded;
}

void paint(QPainter& painter, const QRectF& area, double opacity) {
    const QImage& texture = image();
    if (texture.isNull()) return;
    painter.save();
    // Multiplies with the painter's own opacity: 0.5 there and 0.4 here draw at 0.2.
    painter.setOpacity(painter.opacity() * opacity);
    const QPixmap tile = QPixmap::fromImage(texture);
    painter.drawTiledPixmap(area, tile);
    painter.restore();
}

void setImageForTesting(std::optional<QImage> image) {
    testImage() = std::move(image);
}

}  // namespace CottonGrain
