/*
 * Fills an area with a repeated picture: paint asks tileFor for a tile matching the painter's
 * device, and tileFor calls load when its cached tile has another scale. The cached tile and the
 * test image are statics shared by every caller, and holding a QPixmap ties them to the GUI
 * thread.
 */
#include "kit/CottonGrain.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QPixmap>

namespace CottonGrain {
namespace {

constexpr double kTile = 500;

std::optional<QImage>& testImage() {
    static std::optional<QImage> image;
    return image;
}

// The tile as last drawn: 500 points square at `scale`.
struct Prepared {
    double scale = 0;
    QPixmap tile;
    bool missing = false;  // the file could not be had: never tried again
};

Prepared& prepared() {
    static Prepared made;
    return made;
}

// Contents/MacOS/<executable> -> Contents/Resources/cotton@2x.png
QImage load() {
    if (testImage()) return *testImage();
    return QImage(QDir(QCoreApplication::applicationDirPath())
                      .filePath(QStringLiteral("../Resources/cotton@2x.png")));
}

const QPixmap& tileFor(double scale) {
    Prepared& made = prepared();
    // The scale starts at 0, which no device ratio equals, so the first call goes on to load.
    if (made.missing || made.scale == scale) return made.tile;
    const QImage source = load();
    made.scale = scale;
    made.tile = QPixmap();
    if (source.isNull()) {
        made.missing = true;
        return made.tile;
    }
    // At scale 2 this is 1000 pixels a side, and the ratio set below keeps it covering 500 points.
    const int side = qRound(kTile * scale);
    QImage scaled = source.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(scale);
    made.tile = QPixmap::fromImage(std::move(scaled));
    return made.tile;
}

}  // namespace

void paint(QPainter& painter, const QRectF& area, double opacity) {
    const QPaintDevice* device = painter.device();
    const QPixmap& tile = tileFor(device ? device->devicePixelRatioF() : 1.0);
    if (tile.isNull()) return;
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    painter.drawTiledPixmap(area, tile);
    painter.restore();
}

void setImageForTesting(std::optional<QImage> image) {
    testImage() = std::move(image);
    // Dropping the cache also clears `missing`, so the next paint loads again even after a
    // failure.
    prepared() = Prepared();
}

}  // namespace CottonGrain
