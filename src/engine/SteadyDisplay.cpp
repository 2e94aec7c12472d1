// The steady refresh rate and the uniformity correction on the engine.
#include "engine/SteadyDisplay.h"

#include "engine/Engine.h"
#include "engine/RefreshRate.h"
#include "system/Dither.h"

void SteadyDisplay::start() {
    // Only a switch that is on acts here; with both off, start() changes nothing on the display.
    if (engine_.noUniformity()) Uniformity::setEnabled(false);
    if (engine_.steadyRefresh()) pinRefreshRate();
}

void SteadyDisplay::pinRefreshRate() {
    RefreshRate::pinTo60();
}

void SteadyDisplay::restoreRefreshRate() {
    RefreshRate::restore();
}

void SteadyDisplay::steadyRefreshWritten() {
    if (engine_.steadyRefresh()) {
        pinRefreshRate();
    } else {
        restoreRefreshRate();
    }
    engine_.save();
}

void SteadyDisplay::noUniformityWritten() {
    // The setting is negative, so true passes false. Unlike start(), this also turns the
    // correction back on.
    Uniformity::setEnabled(!engine_.noUniformity());
    engine_.save();
}
