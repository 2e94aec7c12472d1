/*
 * Turns a fade's duration into a number of steps, gives the warmth and ink for each step, and
 * turns such a pair into filters, matte and an optional Night Shift strength. Nothing is stored:
 * the caller passes in the strength sent last and must remember a new one.
 */
#include "engine/LookPlan.h"

#include <algorithm>
#include <cmath>

namespace LookPlan {

int fadeSteps(double duration) {
    const double steps = std::round(duration / fadeInterval);
    if (!std::isfinite(steps) || steps < 1) return 1;
    // Far beyond any caller's fadeDuration; keeps the conversion defined.
    return steps > 1e6 ? 1000000 : static_cast<int>(steps);
}

Shown fadeStep(const Fade& fade, int i) {
    // A fade with n of 0 or less counts as one step, which avoids dividing by zero.
    const int n = std::max(fade.n, 1);
    if (i >= n) return {fade.w1, fade.m1};
    const double t = static_cast<double>(i) / n;
    // Eases in and out: step 3 of 12 has t = 0.25 and s = 0.15625.
    const double s = t * t * (3 - 2 * t);
    return {fade.w0 + (fade.w1 - fade.w0) * s, fade.m0 + (fade.m1 - fade.m0) * s};
}

double grainOpacity(double cotton) {
    return std::min(grainStrength * cotton * 2, 1.0);
}

ShowPlan show(const ShowInput& in) {
    ShowPlan plan;
    plan.filters.grayscale = in.paperShown && in.grayscale;
    plan.filters.red = in.paperShown && showsRed(in.mode);
    plan.filters.warmth = filterWarmth(in.warmth);
    plan.filters.whitePoint = 0;
    plan.filters.grayLevel = grayFilterLevel(in.mode, in.grayLevel, in.colorLevel);
    plan.matte = matteFactor * in.ink;

    // Compared in single precision, as sent.
    constexpr float off = static_cast<float>(offAtOrBelow);
    float ns = static_cast<float>(nightShiftStrength(in.warmth));
    if (std::isnan(ns)) ns = 0;
    const float last = in.shownNightShift;
    // Crossing off counts even for a small move: from 0 to 0.01 is under nightShiftStep but is
    // still sent.
    if (std::fabs(ns - last) > nightShiftStep || (ns <= off) != (last <= off)) plan.nightShift = ns;
    return plan;
}

}  // namespace LookPlan
