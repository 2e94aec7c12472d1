#include "system/ScreenSafety.h"

#include <algorithm>

namespace ScreenSafety {

// max before min, lower bound first: a NaN falls to the lower bound.
double clampBrightness(double x) {
    return std::min(1.0, std::max(minBrightness, x));
}

double clampBacklight(double x) {
    return std::min(1.0, std::max(minBacklight, x));
}

}  // namespace ScreenSafety
