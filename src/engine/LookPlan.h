#pragma once
// The arithmetic of the paper look, without side effects: the look's curve (what a warmth asks of
// the colour filter and of Night Shift, and which filter a mode shows), how many steps a fade
// takes and what each step shows, and what one show puts on screen (the filters, the matte, and
// whether Night Shift needs a new strength). The engine feeds it its settings and hands the
// result on; the upkeep checks the system against the same curve.
#include <algorithm>
#include <optional>

#include "engine/Mode.h"
#include "system/SystemColor.h"

namespace LookPlan {

// The fade timer's interval, and the look's fade, in seconds.
inline constexpr double fadeInterval = 0.05;
inline constexpr double fadeDuration = 0.6;
// The grain's strength: its opacity is min(strength * cotton * 2, 1).
inline constexpr double grainStrength = 0.4;
// The overlay's matte per unit of ink.
inline constexpr double matteFactor = 0.45;

// --- The curve. Warmth up to 0.5 acts only through the colour filter's warmth, which is full at
// 0.5; above it Night Shift adds a strength rising from 0 at warmth 0.5 to 1 at warmth 1.
constexpr double filterWarmth(double warmth) {
    return std::min(2 * warmth, 1.0);
}
constexpr double nightShiftStrength(double warmth) {
    return std::max(0.0, 2 * (warmth - 0.5));
}
// A filter warmth or a Night Shift strength at or below this counts as off.
inline constexpr double offAtOrBelow = 0.001;
// Night Shift is sent again only when its strength moved by more than this (or crossed off).
inline constexpr float nightShiftStep = 0.02f;
// Whether warmth `w` wants the warmth tint, and Night Shift, at all.
constexpr bool warmthFilterWanted(double w) {
    return filterWarmth(w) > offAtOrBelow;
}
constexpr bool nightShiftWanted(double w) {
    return nightShiftStrength(w) > offAtOrBelow;
}

// --- Which filter a mode shows (its row's filter). A red mode shows the red single-colour
// filter, which wins over grayscale; a colour mode's grey filter takes colorLevel.
constexpr bool showsRed(Mode mode) {
    return Modes::row(mode).filter == Modes::Filter::red;
}
constexpr bool usesColorLevel(Mode mode) {
    return Modes::row(mode).filter == Modes::Filter::color;
}
// The colour filter (grey, or red in a red mode) is on.
constexpr bool colorFilterOn(bool grayscale, Mode mode) {
    return grayscale || showsRed(mode);
}
// The grey filter's strength in `mode`.
constexpr double grayFilterLevel(Mode mode, double grayLevel, double colorLevel) {
    return usesColorLevel(mode) ? colorLevel : grayLevel;
}

// duration / fadeInterval, rounded half away from zero, at least 1 (fadeDuration gives 12
// steps). A duration that is not finite gives 1.
int fadeSteps(double duration);

// A running fade: from (w0, m0) to (w1, m1) in n steps.
struct Fade {
    int n = 1;
    double w0 = 0, w1 = 0;
    double m0 = 0, m1 = 0;
};

struct Shown {
    double warmth = 0;
    double ink = 0;
    friend bool operator==(const Shown&, const Shown&) = default;
};

// What step i (1...n) shows: a smoothstep from the start to the target; step n is the target
// exactly.
Shown fadeStep(const Fade& fade, int i);

double grainOpacity(double cotton);

// What the engine knows when it shows warmth and ink.
struct ShowInput {
    bool paperShown = true;
    bool grayscale = true;
    Mode mode = Mode::paper;
    double grayLevel = 1.0;
    double colorLevel = 0.55;
    double warmth = 0;
    double ink = 0;
    float shownNightShift = -1;  // the strength sent last; -1 forces a send
};

struct ShowPlan {
    SystemColor::Look filters;
    double matte = 0;
    // The strength to send, when it has to be sent.
    std::optional<float> nightShift;
};

// The filters by the mode's filter and the curve, the matte, and Night Shift when it moved by
// more than nightShiftStep or crossed offAtOrBelow.
ShowPlan show(const ShowInput& in);

}  // namespace LookPlan
