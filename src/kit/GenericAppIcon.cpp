/*
 * Draws a fixed icon with vector calls, so that it is rendered anew for the size requested instead
 * of being enlarged from a bitmap. A QIcon from icon() holds an Engine, and both of its routes,
 * painting directly and producing a pixmap, end in the public draw function. The engine ignores
 * mode and state, so a disabled or selected icon looks like the normal one.
 */
#include "kit/GenericAppIcon.h"

#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>

namespace GenericAppIcon {
namespace {

class Engine : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        draw(*painter, QRectF(rect));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode, QIcon::State, qreal scale) override {
        // A size of 16 at scale 2 allocates 32 pixels a side; with the ratio set, the drawing
        // below still works in 16 units.
        QPixmap pixmap(size * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        draw(p, QRectF(QPointF(0, 0), QSizeF(size)));
        return pixmap;
    }
    // The engine holds no state, so a new one is a full copy.
    QIconEngine* clone() const override { return new Engine; }
    QString key() const override { return QStringLiteral("GenericAppIcon"); }
};

}  // namespace

void draw(QPainter& painter, const QRectF& box) {
    const double side = std::min(box.width(), box.height());
    // The square fills 824 of 1024 units of the grid, as application icons do.
    const double square = side * 824 / 1024;
    const QRectF shape(box.center() - QPointF(square / 2, square / 2), QSizeF(square, square));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(shape.topLeft(), shape.bottomLeft());
    fill.setColorAt(0, QColor(0xf4, 0xf4, 0xf6));
    fill.setColorAt(1, QColor(0xd6, 0xd6, 0xdb));
    painter.setPen(QPen(QColor(0xa9, 0xa9, 0xb0), std::max(1.0, square / 48)));
    painter.setBrush(fill);
    painter.drawRoundedRect(shape, square * 0.225, square * 0.225);

    // The "A": two legs meeting at the top and a bar across, in the middle half of the square.
    const auto at = [&](double x, double y) {
        return shape.topLeft() + QPointF(x * square, y * square);
    };
    QPainterPath a(at(0.3, 0.76));
    a.lineTo(at(0.5, 0.24));
    a.lineTo(at(0.7, 0.76));
    // Starts a separate stroke; at height 0.58 the legs lie at about 0.37 and 0.63, so the bar
    // just reaches them.
    a.moveTo(at(0.37, 0.58));
    a.lineTo(at(0.63, 0.58));
    painter.setPen(QPen(QColor(0x7c, 0x7c, 0x84), std::max(1.2, square * 0.085), Qt::SolidLine,
                        Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(a);
    painter.restore();
}

QIcon icon() {
    // The QIcon takes ownership of the engine.
    return QIcon(new Engine);
}

}  // namespace GenericAppIcon
