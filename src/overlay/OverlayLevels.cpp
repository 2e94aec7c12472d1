/*
 * Turns matte, dim and grain amounts into layer opacities; dimTarget() expects the factor that
 * matteFactor() returns, between 0.1 and 1.
 */
#include "overlay/OverlayLevels.h"

#include <algorithm>
#include <cmath>

namespace OverlayLevels {

namespace {
double number(double x) {
    return std::isnan(x) ? 0.0 : x;
}
}  // namespace

double matteFactor(double matte) {
    // A matte that is not a number would otherwise darken the screen to the full 0.9.
    matte = number(matte);
    return matte <= 0 ? 1.0 : 1.0 - std::min(0.9, matte);
}

float grainOpacity(double grain, bool lifted) {
    if (lifted) return 0.0f;
    return static_cast<float>(std::clamp(number(grain), 0.0, 1.0));
}

float dimTarget(double dim, double matteFactor, bool undimmed, bool lifted) {
    if (lifted) return 0.0f;
    const double u = undimmed ? 0.0 : std::min(std::max(number(dim), 0.0), maxDim);
    // The light let through is multiplied: dim 0.4 with factor 0.5 leaves 0.6 x 0.5 = 0.3, so the
    // opacity is 0.7 before the cap.
    return static_cast<float>(std::min(1.0 - (1.0 - u) * matteFactor, maxDim));
}

bool visible(double grain, double dim, double matte, bool lifted) {
    // Comparisons with a value that is not a number are false, so it shows nothing.
    return !lifted && (grain > visibleAbove || dim > visibleAbove || matte > visibleAbove);
}

bool matteMoved(double before, double after) {
    return std::abs(after - before) > matteStep;
}

}  // namespace OverlayLevels
