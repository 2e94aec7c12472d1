#pragma once
// The built-in display's ambient-light sensor as the engine sees it, and the fixed curve from
// room light to a brightness level. The sensor is looked up once per process; without one,
// available() is false and lux() has no reading.
#include <optional>

namespace AmbientLight {

// The sensor exists (looked up on first use, then kept).
bool available();
// The current room light in lux: nullopt without an awake built-in display or a usable value.
std::optional<double> lux();

// The curve, of v = log10(lux + 1): 0.25 at 0 lux up to 1.0 at 3000 lux, linear in v between
// its eight points.
double levelForLogLux(double v);

// The system's own automatic-brightness setting (CoreBrightness's BrightnessSystemClient,
// "DisplayBrightnessAuto"); nullopt when the framework, class, method or a number answer is
// missing.
std::optional<bool> autoBrightnessEnabled();

}  // namespace AmbientLight
