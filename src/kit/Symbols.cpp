/*
 * Looks a name up in a table of drawing functions and runs the match on a painter mapped to a
 * 24-unit square. draw() sets up position, scale and stroke width, so a drawing works in plain
 * units with y downwards and reaches the painter through Pen. The small path builders above the
 * table are shared by several drawings.
 */
#include "kit/Symbols.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <functional>
#include <map>

namespace Symbols {
namespace {

// Each symbol draws in a 24-unit square; `stroke` strokes, `fill` fills.
struct Pen {
    QPainter& p;
    QColor color;
    // In the square's units, so the painter's scale applies to it as well.
    double width;
    // Both stroke and fill set pen and brush each time, so a drawing may mix them in any order.
    void stroke(const QPainterPath& path) {
        p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
    void fill(const QPainterPath& path) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawPath(path);
    }
};

QPainterPath line(double x1, double y1, double x2, double y2) {
    QPainterPath path(QPointF(x1, y1));
    path.lineTo(x2, y2);
    return path;
}

QPainterPath crescent(QPointF centre, double radius) {
    QPainterPath disc, bite;
    disc.addEllipse(centre, radius, radius);
    bite.addEllipse(centre + QPointF(radius * 0.55, -radius * 0.45), radius * 0.85, radius * 0.85);
    return disc.subtracted(bite);
}

// Four points joined by curves whose control point is the centre, which pulls the sides inwards.
QPainterPath star(QPointF c, double r) {
    QPainterPath path(c + QPointF(0, -r));
    path.quadTo(c, c + QPointF(r, 0));
    path.quadTo(c, c + QPointF(0, r));
    path.quadTo(c, c + QPointF(-r, 0));
    path.quadTo(c, c + QPointF(0, -r));
    return path;
}

QPainterPath chevron(double x1, double y1, double xm, double ym, double x2, double y2) {
    QPainterPath path(QPointF(x1, y1));
    path.lineTo(xm, ym);
    path.lineTo(x2, y2);
    return path;
}

using Drawing = std::function<void(Pen&)>;

const std::map<QString, Drawing>& drawings() {
    // Built on the first call and kept for the process; later calls only look names up.
    static const std::map<QString, Drawing> table{
        {"doc.plaintext",
         [](Pen& pen) {
             QPainterPath page;
             page.addRoundedRect(QRectF(5, 2.5, 14, 19), 2.5, 2.5);
             pen.stroke(page);
             for (double y : {8.0, 12.0, 16.0}) pen.stroke(line(8.5, y, 15.5, y));
         }},
        {"paintpalette",
         [](Pen& pen) {
             QPainterPath blob(QPointF(12, 3));
             blob.cubicTo(6, 3, 2.5, 7.5, 2.5, 12);
             blob.cubicTo(2.5, 17, 6.5, 21, 11.5, 21);
             blob.cubicTo(13.5, 21, 14, 19.5, 13.2, 18.2);
             blob.cubicTo(12.3, 16.8, 13.2, 15, 15, 15);
             blob.lineTo(17.5, 15);
             blob.cubicTo(19.8, 15, 21.5, 13.3, 21.5, 11);
             // Ends where the outline began, so the stroke closes without closeSubpath.
             blob.cubicTo(21.5, 6.5, 17.2, 3, 12, 3);
             pen.stroke(blob);
             QPainterPath dots;
             for (QPointF c : {QPointF(7.5, 11), QPointF(10, 7), QPointF(15, 7)})
                 dots.addEllipse(c, 1.4, 1.4);
             pen.fill(dots);
         }},
        {"sun.haze",
         [](Pen& pen) {
             QPainterPath half;
             half.moveTo(7, 13);
             // Starts at the left end, where moveTo already stands, so no joining line appears;
             // the negative sweep runs clockwise over the top to (17, 13).
             half.arcTo(QRectF(7, 8, 10, 10), 180, -180);
             pen.stroke(half);
             for (int i = 0; i < 5; ++i) {
                 // Five rays from left to right in steps of 45 degrees: i = 0 gives pi, i = 2
                 // points straight up from (12, 5.5) to (12, 3.5), i = 4 gives 0. The sine is
                 // subtracted because y grows downwards.
                 const double a = M_PI * (1 - i / 4.0);
                 pen.stroke(line(12 + 7.5 * std::cos(a), 13 - 7.5 * std::sin(a),
                                 12 + 9.5 * std::cos(a), 13 - 9.5 * std::sin(a)));
             }
             pen.stroke(line(3, 16.5, 21, 16.5));
             pen.stroke(line(6, 20, 18, 20));
         }},
        {"moon", [](Pen& pen) { pen.stroke(crescent(QPointF(11, 13), 8)); }},
        {"flame",
         [](Pen& pen) {
             QPainterPath flame(QPointF(12, 2.5));
             flame.cubicTo(13, 6.5, 19, 9, 19, 14.5);
             flame.cubicTo(19, 18.5, 15.9, 21.5, 12, 21.5);
             flame.cubicTo(8.1, 21.5, 5, 18.5, 5, 14.5);
             flame.cubicTo(5, 11.5, 7, 9.8, 8.2, 8.5);
             flame.cubicTo(8.6, 10.5, 9.5, 11.5, 10.5, 12);
             flame.cubicTo(10.5, 8, 11, 5, 12, 2.5);
             pen.stroke(flame);
         }},
        {"moon.stars",
         [](Pen& pen) {
             pen.stroke(crescent(QPointF(10, 14), 7.5));
             pen.fill(star(QPointF(18, 5), 2.6));
             pen.fill(star(QPointF(20.5, 11), 1.7));
         }},
        // Two flat chevrons with a clear gap between them, so that at a dozen pixels they do not
        // close up into a diamond.
        {"chevron.up.chevron.down",
         [](Pen& pen) {
             // The pair mirrors about y = 12, leaving 6 units between the open ends at 9 and 15.
             pen.stroke(chevron(5.5, 9, 12, 3.5, 18.5, 9));
             pen.stroke(chevron(5.5, 15, 12, 20.5, 18.5, 15));
         }},
        {"chevron.right", [](Pen& pen) { pen.stroke(chevron(9, 5, 16, 12, 9, 19)); }},
        {"plus",
         [](Pen& pen) {
             pen.stroke(line(12, 5, 12, 19));
             pen.stroke(line(5, 12, 19, 12));
         }},
        {"minus.circle",
         [](Pen& pen) {
             QPainterPath ring;
             ring.addEllipse(QPointF(12, 12), 9, 9);
             pen.stroke(ring);
             pen.stroke(line(8, 12, 16, 12));
         }},
    };
    return table;
}

}  // namespace

bool known(const QString& name) {
    return drawings().count(name) > 0;
}

void draw(QPainter& painter, const QString& name, const QRectF& box, const QColor& color,
          double weight) {
    auto it = drawings().find(name);
    // Returns before the painter is touched.
    if (it == drawings().end()) return;
    const double side = std::min(box.width(), box.height());
    // Also sets the stroke below: at side 12 the scale is 0.5, so 1.4 points become 2.8 units.
    // Above side 21 the floor of 1.6 units is the larger, and strokes then grow with the symbol.
    const double scale = side / 24.0;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Translation comes before scaling, so the offset is in the caller's units.
    painter.translate(box.center() - QPointF(side / 2, side / 2));
    painter.scale(scale, scale);
    // Strokes stay about 1.4 points wide whatever the size, as a symbol font's do.
    Pen pen{painter, color, std::max(1.6, 1.4 / scale) * weight};
    it->second(pen);
    // Gives callers back their pen, brush and transform, which they go on painting with.
    painter.restore();
}

}  // namespace Symbols
