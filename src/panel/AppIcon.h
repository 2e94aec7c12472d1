#pragma once
// The application's icon, drawn from the logo mark: the lit mark standing on a rounded square of
// light paper with the panel's sun glow in its upper corner, on the Mac's icon grid (the square
// is 824 of 1024 units, centred, so the system's shadow has room). The same in both
// appearances, as an application icon is. The bundle carries it as an icon family
// (AppIcon.icns, made at build time by mirl-make-app-icon); the panel reads it back through the
// bundle like any other application's icon.
#include <QImage>
#include <vector>

// The icon `pixels` wide and high.
QImage appIconImage(int pixels);
// The pixel sizes the bundle's family holds.
const std::vector<int>& appIconSizes();
