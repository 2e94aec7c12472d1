/*
 * Paints the icon back to front on a 1024-unit grid scaled to the requested size: shadow, paper,
 * glow, mark. The order matters, since each layer is drawn over the ones before it.
 */
#include "panel/AppIcon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include "kit/Palette.h"
#include "kit/Wordmark.h"

QImage appIconImage(int pixels) {
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it is cleared before anything is blended onto
    // it.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // At 512 pixels unit is 0.5, so the square starts at 50 and is 412 wide.
    const double unit = pixels / 1024.0;
    const QRectF body(100 * unit, 100 * unit, 824 * unit, 824 * unit);
    const double corner = 185 * unit;

    // A soft shadow under the square, then the paper with a faint fall to the shade below.
    for (int i = 3; i >= 1; --i) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgbF(0, 0, 0, float(0.05)));
        // grow is 12, 8, then 4 units. The largest pass reaches 3 units up, 6 to each side and 12
        // down, and the overlapping passes darken toward the square.
        const double grow = i * 4 * unit;
        p.drawRoundedRect(body.adjusted(-grow / 2, -grow / 4, grow / 2, grow), corner + grow / 2,
                          corner + grow / 2);
    }
    QLinearGradient paper(body.topLeft(), body.bottomLeft());
    paper.setColorAt(0, Palette::color(Palette::Role::paper, Appearance::light));
    paper.setColorAt(1, Palette::color(Palette::Role::shade, Appearance::light));
    p.setBrush(paper);
    // The outline never gets thinner than one pixel: at 64 pixels, 6 units would be 0.375.
    p.setPen(QPen(Palette::color(Palette::Role::rule, Appearance::light), std::max(1.0, 6 * unit)));
    p.drawRoundedRect(body, corner, corner);

    // The glow of the lit panel, from the upper leading corner.
    QRadialGradient glow(body.left() + 0.1 * body.width(), body.top() + 0.06 * body.height(),
                         0.75 * body.width());
    QColor from = Palette::sunDeep(), to = Palette::sunDeep();
    from.setAlphaF(0.22f);
    to.setAlphaF(0);
    glow.setColorAt(0, from);
    glow.setColorAt(1, to);
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawRoundedRect(body, corner, corner);

    // The lit mark, centred: 0.68 of its height wide.
    const double size = 600 * unit;
    // The mark is 408 by 600 units, so its origin falls at (308, 212) on the grid.
    const QPointF origin(body.center().x() - 0.68 * size / 2, body.center().y() - size / 2);
    LogoMark::paint(p, origin, size, true, Palette::color(Palette::Role::ink, Appearance::light),
                    Palette::color(Palette::Role::faint, Appearance::light));
    return image;
}

const std::vector<int>& appIconSizes() {
    static const std::vector<int> sizes{16, 32, 64, 128, 256, 512, 1024};
    return sizes;
}
