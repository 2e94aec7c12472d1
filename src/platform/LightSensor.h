#pragma once
// The ambient-light sensor behind the built-in display (the IOHID ambient-light service, else
// the registry entry with a "CurrentLux" property). On this platform it is the simulated Mac's
// "ambientLight": "sensor" says whether one exists, "lux" is its reading.
#include <optional>

namespace platform::lightsensor {

// A sensor exists.
bool available();
// The reading in lux, from the first built-in display that is online while the screens are
// awake ("screensAsleep" false): nullopt without such a display, without a sensor or without a
// numeric reading; a negative reading reads as 0 (the registry's fallback).
std::optional<double> lux();

}  // namespace platform::lightsensor
