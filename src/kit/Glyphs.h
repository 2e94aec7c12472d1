#pragma once
// Vector outlines of drawn text (the wordmark's names), written in a tiny path language:
// commands separated by "_", each a letter and numbers separated by spaces (M x y, L x y,
// Q cx cy x y, C c1x c1y c2x c2y x y; any other letter closes the subpath). 1000 units are `size`
// points, y runs down and 0 is the baseline, 740 units below the top. Numbers that do not read are
// dropped; numbers beyond a command's are ignored; a command short of numbers is skipped.
#include <QPainterPath>
#include <QPointF>
#include <QString>

namespace Glyphs {

// The outline of `data` at `size` points, placed at `origin` (only the origin of a box counts).
QPainterPath path(const QString& data, double size, QPointF origin = {});

// The built-in outlines of the two names.
extern const char* const productOutline;
extern const char* const editionOutline;

}  // namespace Glyphs
