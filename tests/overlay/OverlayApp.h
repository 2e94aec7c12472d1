#pragma once
// The Qt application of the overlay tests: the offscreen platform with three screens of
// different frames and scales, made once per process.
#include <QRect>

namespace overlaytest {

// The screens, in the platform's order.
inline const QRect kScreenA(0, 0, 400, 300);    // scale 1
inline const QRect kScreenB(400, 0, 300, 200);  // scale 2
inline const QRect kScreenC(0, 300, 200, 100);  // scale 1
inline constexpr int kScreens = 3;

void ensureApplication();

}  // namespace overlaytest
