/*
 * Turns a compact text outline into a QPainterPath in one pass, scaling each point as it is read,
 * with no error reported for malformed input.
 */
#include "kit/Glyphs.h"

#include <cmath>
#include <vector>

namespace Glyphs {

QPainterPath path(const QString& data, double size, QPointF origin) {
    const double s = size / 1000;
    auto point = [&](double x, double y) {
        // With `size` 500, a point at y 0 lands 370 below the origin and one at y -740 exactly on
        // it.
        return QPointF(origin.x() + x * s, origin.y() + (y + 740) * s);
    };
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (const QString& piece : data.split('_', Qt::SkipEmptyParts)) {
        const QChar letter = piece[0];
        std::vector<double> n;
        for (const QString& part : piece.mid(1).split(' ', Qt::SkipEmptyParts)) {
            bool ok = false;
            const double v = part.toDouble(&ok);
            if (ok && std::isfinite(v)) n.push_back(v);
        }
        if (letter == 'M') {
            if (n.size() >= 2) path.moveTo(point(n[0], n[1]));
        } else if (letter == 'L') {
            if (n.size() >= 2) path.lineTo(point(n[0], n[1]));
        } else if (letter == 'Q') {
            if (n.size() >= 4) path.quadTo(point(n[0], n[1]), point(n[2], n[3]));
        } else if (letter == 'C') {
            if (n.size() >= 6)
                path.cubicTo(point(n[0], n[1]), point(n[2], n[3]), point(n[4], n[5]));
        } else {
            path.closeSubpath();
        }
    }
    return path;
}

}  // namespace Glyphs
