/*
 * Draws the status icon in black on transparency, at a given scale. statusIcon gathers two scales
 * into one mask icon, while tinted recolours an image by its alpha alone, so the black itself
 * never matters there.
 */
#include "kit/StatusImage.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

constexpr double kSide = 18;

// The drawing is given in unflipped coordinates (origin at the bottom left).
QRectF unflipped(double x, double y, double w, double h) {
    // Turns a bottom-left y into Qt's top-left one: y 2 with height 5 becomes 18 - 2 - 5 = 11.
    return QRectF(x, kSide - y - h, w, h);
}

}  // namespace

QImage statusImage(bool on, double scale) {
    const int px = int(std::lround(kSide * scale));
    QImage image(px, px, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Set before the painter opens, so that drawing is in points at any scale.
    image.setDevicePixelRatio(scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    if (on) {
        p.drawEllipse(unflipped(3.5, 3.5, 11, 11));
        // Clear erases to transparency whatever the brush; SourceOver must return before the bar
        // is drawn, or it would be erased too.
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.fillRect(unflipped(7, 0, 4, 18), Qt::black);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    } else {
        p.setPen(QPen(Qt::black, 1.2));
        p.setBrush(Qt::NoBrush);
        // Half the 1.2 pen reaches outwards, 4.1 - 0.6 = 3.5, so the ring's outer edge matches the
        // disc's.
        p.drawEllipse(unflipped(4.1, 4.1, 9.8, 9.8));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
    }
    p.drawRoundedRect(unflipped(8, 1, 2, 16), 1, 1);
    return image;
}

QIcon statusIcon(bool on) {
    QIcon icon;
    for (double scale : {1.0, 2.0}) icon.addPixmap(QPixmap::fromImage(statusImage(on, scale)));
    icon.setIsMask(true);
    return icon;
}

QImage tinted(const QImage& templateImage, const QColor& color) {
    QImage image = templateImage.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(QRectF(QPointF(0, 0), image.deviceIndependentSize()), color);
    return image;
}

QString statusDescription(bool on) {
    return on ? QStringLiteral("Mirl Tove, on") : QStringLiteral("Mirl Tove, off");
}
