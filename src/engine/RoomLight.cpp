/*
 * Turns one lux reading into either a first preference ratio or a brightness change. sample()
 * passes the log of the reading through Smoothing, where a median drops lone spikes, then scales
 * the curve's level for the smoothed value by the ratio. Since ratioFor() divides by that same
 * curve, a brightness the user chose comes back when the room returns to that light.
 */
#include "engine/RoomLight.h"

#include <algorithm>
#include <cmath>

#include "engine/AmbientLight.h"
#include "system/ScreenSafety.h"

namespace RoomLight {

double logLux(double lux) {
    return std::log10(lux + 1);
}

void Smoothing::reset() {
    readings.clear();
    smoothed.reset();
}

double Smoothing::add(double v) {
    readings.push_back(v);
    if (readings.size() > keptReadings) readings.erase(readings.begin());
    const double m = median(readings);
    if (!smoothed) {
        smoothed = m;
    } else {
        // Brightening from 1.0 towards a median of 2.0 gives 1.3; dimming from 2.0 towards 1.0
        // gives 1.9.
        const double k = m > *smoothed ? 0.3 : 0.1;
        smoothed = *smoothed + (m - *smoothed) * k;
    }
    return *smoothed;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::optional<double> ratioFor(double brightness, std::optional<double> smoothed) {
    if (!smoothed) return std::nullopt;
    return ScreenSafety::clampBrightness(brightness) / AmbientLight::levelForLogLux(*smoothed);
}

Sample sample(Smoothing& state, std::optional<double> lux, std::optional<double> ratio,
              double brightness) {
    Sample out;
    if (!lux) {
        state.reset();
        return out;
    }
    // Read before add(), which fills smoothed.
    const bool first = !state.smoothed;
    const double level = AmbientLight::levelForLogLux(state.add(logLux(*lux)));
    if (!ratio) {
        out.newRatio = brightness / level;
        return out;
    }
    const double target = ScreenSafety::clampBrightness(level * *ratio);
    const double d = std::abs(target - brightness);
    // Later changes need a gap above 0.03 at brightness 0.5, but 0.015 at 0.2, where 6% would be
    // only 0.012.
    if (first ? d > 0.01 : d > std::max(0.015, 0.06 * brightness)) {
        out.brightness = target;
        out.ease = first ? firstEase : laterEase;
    }
    return out;
}

}  // namespace RoomLight
