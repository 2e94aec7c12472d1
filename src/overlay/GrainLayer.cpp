/*
 * Decodes one grain texture for the whole process and scales it into a repeatable image that each
 * layer keeps. display() passes the shared tile to render() and stores the result in contents_,
 * which paint() repeats. That result has its own pixels, so the shared tile can be released
 * afterwards.
 */
#include "overlay/GrainLayer.h"

#include <algorithm>

#include <QBrush>
#include <QColorSpace>
#include <QImageReader>
#include <QPainter>

#include "platform/Bundle.h"
#include "platform/UnifiedLog.h"

namespace {

struct TileCache {
    std::optional<QImage> image;
    bool missing = false;  // reported once, never tried again
};

TileCache& tileCache() {
    static TileCache cache;
    return cache;
}

}  // namespace

const QImage* GrainLayer::tile() {
    TileCache& cache = tileCache();
    // After releaseTile() the image is empty but missing is still false, so the file is decoded
    // again.
    if (!cache.image && !cache.missing) {
        if (auto file = platform::bundle::resource(resourceName)) cache.image = decodeTile(*file);
        if (!cache.image) {
            cache.missing = true;
            platform::unifiedlog::plain(missingMessage);
        }
    }
    // Points into the cache, so it is valid only until releaseTile().
    return cache.image ? &*cache.image : nullptr;
}

void GrainLayer::releaseTile() {
    tileCache().image.reset();
}

bool GrainLayer::tileHeld() {
    return tileCache().image.has_value();
}

std::optional<QImage> GrainLayer::decodeTile(const std::filesystem::path& file) {
    QImageReader reader(QString::fromStdString(file.string()));
    reader.setAutoTransform(false);
    QImage first = reader.read();
    if (first.isNull()) return std::nullopt;
    if (first.colorSpace().isValid() && first.colorSpace() != QColorSpace::SRgb)
        first.convertToColorSpace(QColorSpace::SRgb);
    QImage bitmap(first.size(), QImage::Format_RGBA8888_Premultiplied);
    if (bitmap.isNull()) return std::nullopt;
    bitmap.setColorSpace(QColorSpace::SRgb);
    bitmap.fill(Qt::transparent);
    // With a ratio of 2 the image would fill only a quarter of the bitmap.
    first.setDevicePixelRatio(1);
    QPainter painter(&bitmap);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, first);
    painter.end();
    return bitmap;
}

QImage GrainLayer::render(const QImage* tile, QSize points, double scale) {
    if (!tile || tile->isNull() || points.isEmpty() || !(scale > 0)) return {};
    // At scale 2 the side is 1000 pixels, and a layer of 300 x 800 points gets 600 x 1000.
    const int side = qRound(tilePoints * scale);
    const QSize pixels(std::min(side, qRound(points.width() * scale)),
                       std::min(side, qRound(points.height() * scale)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return {};
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Drawn at the full side even into a smaller image, so the grain is cut, not squeezed.
    painter.drawImage(QRectF(0, 0, side, side), *tile);
    painter.end();
    // Set after painting, which works in pixels; 1000 pixels then span 500 points, one step in
    // paint().
    image.setDevicePixelRatio(scale);
    return image;
}

void GrainLayer::paint(QPainter& painter, QSizeF area) const {
    if (contents_.isNull()) return;
    for (double y = 0; y < area.height(); y += tilePoints)
        for (double x = 0; x < area.width(); x += tilePoints)
            painter.drawImage(QPointF(x, y), contents_);
}

void GrainLayer::display(QSize points, double scale) {
    display(points, scale, GrainLayer::tile());
}

void GrainLayer::display(QSize points, double scale, const QImage* tile) {
    // A null tile leaves contents_ null, which paint() skips.
    contents_ = render(tile, points, scale);
    ++displays_;
}
