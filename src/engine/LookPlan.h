#pragma once
// The arithmetic of the paper look, without side effects: how many steps a fade takes and what
// each step shows, and what one show puts on screen (the filters, the matte, and whether Night
// Shift needs a new strength). The engine feeds it its settings and hands the result on.
#include <optional>

#include "engine/Mode.h"
#include "system/SystemColor.h"

namespace LookPlan {

// The fade timer's interval in seconds.
inline constexpr double fadeInterval = 0.05;
// GrainLayer's strength: the grain opacity is min(strength * cotton * 2, 1).
inline constexpr double grainStrength = 0.4;
// The overlay's matte per unit of ink.
inline constexpr double matteFactor = 0.45;

// duration / 0.05, rounded half away from zero, at least 1 (0.6 s: 12 steps). A duration that
// is not finite gives 1.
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
    // The strength to send, when it moved by more than 0.02 or crossed 0.001.
    std::optional<float> nightShift;
};

// Red mode shows the red filter over grayscale; color mode uses colorLevel. The filter warmth is
// min(2w, 1); Night Shift adds max(0, 2(w - 0.5)) above warmth 0.5.
ShowPlan show(const ShowInput& in);

}  // namespace LookPlan
