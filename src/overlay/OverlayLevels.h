#pragma once
// The overlay's arithmetic: how the matte, the dim amount and the grain become layer
// opacities, and when a change is big enough to show. Pure functions; a value that is not a
// number counts as 0 everywhere.
#include "system/ScreenSafety.h"

namespace OverlayLevels {

// The most opaque the dim layer gets.
inline constexpr double maxDim = ScreenSafety::maxOverlayAlpha;
// Opacities at or below this do not count as showing anything.
inline constexpr double visibleAbove = 0.001;
// A matte change of at most this much is absorbed (a fade moves it every 0.05 s).
inline constexpr double matteStep = 0.0005;
// A dim change of at most this much is not animated.
inline constexpr double animateAbove = 0.001;

// What the matte leaves of the picture: 1 for no matte, 1 - min(0.9, matte) otherwise.
double matteFactor(double matte);
// The grain layer's opacity: grain clamped to [0, 1]; 0 while lifted.
float grainOpacity(double grain, bool lifted);
// The dim layer's opacity on one screen: the dim amount (0 on an undimmed screen, at most
// maxDim) combined with the matte factor, at most maxDim; 0 while lifted.
float dimTarget(double dim, double matteFactor, bool undimmed, bool lifted);
// Whether the windows should be on screen at all.
bool visible(double grain, double dim, double matte, bool lifted);
// Whether a new matte differs enough from the old one to re-apply.
bool matteMoved(double before, double after);

}  // namespace OverlayLevels
