#pragma once
// The symbols the panel names ("doc.plaintext", "moon", "chevron.up.chevron.down", ...), drawn as
// our own vector paths in a square box. An unknown name draws nothing.
#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

namespace Symbols {

// Draws the symbol centred in `box` (its shorter side is the symbol's size). `weight` scales the
// stroke (1 regular, 1.3 semibold).
void draw(QPainter& painter, const QString& name, const QRectF& box, const QColor& color,
          double weight = 1.0);
bool known(const QString& name);

}  // namespace Symbols
