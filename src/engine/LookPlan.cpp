#include "engine/LookPlan.h"

#include <algorithm>
#include <cmath>

namespace LookPlan {

int fadeSteps(double duration) {
    const double steps = std::round(duration / fadeInterval);
    if (!std::isfinite(steps) || steps < 1) return 1;
    // Far beyond any caller's 0.6 s; keeps the conversion defined.
    return steps > 1e6 ? 1000000 : static_cast<int>(steps);
}

Shown fadeStep(const Fade& fade, int i) {
    const int n = std::max(fade.n, 1);
    if (i >= n) return {fade.w1, fade.m1};
    const double t = static_cast<double>(i) / n;
    const double s = t * t * (3 - 2 * t);
    return {fade.w0 + (fade.w1 - fade.w0) * s, fade.m0 + (fade.m1 - fade.m0) * s};
}

double grainOpacity(double cotton) {
    return std::min(grainStrength * cotton * 2, 1.0);
}

ShowPlan show(const ShowInput& in) {
    ShowPlan plan;
    plan.filters.grayscale = in.paperShown && in.grayscale;
    plan.filters.red = in.paperShown && in.mode == Mode::red;
    plan.filters.warmth = std::min(2 * in.warmth, 1.0);
    plan.filters.whitePoint = 0;
    plan.filters.grayLevel = in.mode == Mode::color ? in.colorLevel : in.grayLevel;
    plan.matte = matteFactor * in.ink;

    float ns = static_cast<float>(std::max(0.0, 2 * (in.warmth - 0.5)));
    if (std::isnan(ns)) ns = 0;
    const float last = in.shownNightShift;
    if (std::fabs(ns - last) > 0.02f || (ns <= 0.001f) != (last <= 0.001f)) plan.nightShift = ns;
    return plan;
}

}  // namespace LookPlan
