#pragma once
// The icon the system shows for an application bundle that carries none: a light grey rounded
// square on the icon grid with an "A" of three strokes, drawn (no icon theme needed), the same in
// both appearances, as an application icon is. Drawn here once for every view that shows one.
#include <QIcon>
#include <QImage>
#include <QRectF>

class QPainter;

namespace GenericAppIcon {

// Draws it into `box` (the shorter side is the icon's size), centred.
void draw(QPainter& painter, const QRectF& box);
// As an icon that draws itself at whatever size and scale it is asked for.
QIcon icon();

}  // namespace GenericAppIcon
