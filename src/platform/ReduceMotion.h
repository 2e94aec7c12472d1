#pragma once
// The system's reduce-motion accessibility setting, read from the simulated Mac's state key
// "reduceMotion" (a boolean). Anything else, or no value, reads as off.
namespace platform::reducemotion {

bool isOn();

}  // namespace platform::reducemotion
