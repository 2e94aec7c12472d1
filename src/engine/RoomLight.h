#pragma once
// Room-light matching's decisions: the readings kept on a log scale, their median and the
// smoothing that rises faster than it falls, the ratio that records the user's preference, and
// what one sample does to the brightness. Pure.
#include <optional>
#include <vector>

namespace RoomLight {

inline constexpr std::size_t keptReadings = 5;
inline constexpr double sampleInterval = 2.0;
inline constexpr double firstEase = 1.2;  // overlay transition of the first change after a reset
inline constexpr double laterEase = 4.0;

double logLux(double lux);

// The smoothing state, reset after the switch changes, the timer stops, an unlock, a wake or a
// sample without a reading.
struct Smoothing {
    std::vector<double> readings;  // log-scale values, oldest first, at most keptReadings
    std::optional<double> smoothed;

    void reset();
    // Adds one log-scale reading and gives the new smoothed value.
    double add(double v);
};

// Upper middle for an even count; the values need not be sorted.
double median(std::vector<double> values);

// The ratio of the software brightness to the curve's level for a smoothed value; nullopt
// before the first sample.
std::optional<double> ratioFor(double brightness, std::optional<double> smoothed);

struct Sample {
    std::optional<double> newRatio;    // no ratio was known: keep this one, save, change nothing
    std::optional<double> brightness;  // set the brightness to this ...
    double ease = 0;                   // ... with an overlay transition this long
};
// One sample: lux the reading, ratio the known preference, brightness the current value. The
// smoothing state moves; a missing reading resets it and changes nothing.
Sample sample(Smoothing& state, std::optional<double> lux, std::optional<double> ratio,
              double brightness);

}  // namespace RoomLight
