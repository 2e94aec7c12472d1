#pragma once
// The menu-bar icon, drawn on demand in black as a template (the tray colours it): the on form
// is a disc split by a 4-point gap with a bar standing in the gap, the off form a ring crossed by
// the same bar. 18 by 18 points; every call draws anew.
#include <QIcon>
#include <QImage>
#include <QString>

// The icon at `scale` device pixels per point (18 x 18 points).
QImage statusImage(bool on, double scale = 1.0);
// 1x and 2x images, marked as a mask (template) icon, for the status item.
QIcon statusIcon(bool on);
// A template image coloured for the bar it stands on: its shape in `color`, its coverage kept.
QImage tinted(const QImage& templateImage, const QColor& color);
// Its accessibility description: "Mirl Tove, on" / "Mirl Tove, off".
QString statusDescription(bool on);
