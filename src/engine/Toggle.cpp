#include "engine/Toggle.h"

#include "system/DisplayServices.h"

namespace Toggle {

Step step(bool enabled, bool paperLock) {
    return enabled && paperLock ? Step::refuse : Step::flip;
}

Floor floor(double brightness, const std::vector<DisplayReading>& readings) {
    Floor out;
    if (brightness < kBrightnessFloor) out.brightness = kBrightnessFloor;
    for (const DisplayReading& r : readings)
        if (r.level && *r.level < kBrightnessFloor) out.raise.push_back(r.display);
    return out;
}

std::vector<DisplayReading> readBacklight() {
    std::vector<DisplayReading> readings;
    for (DisplayServices::Display display : DisplayServices::onlineDisplays()) {
        const auto level = DisplayServices::brightness(display);
        readings.push_back({display, level ? std::optional<double>(*level) : std::nullopt});
    }
    return readings;
}

void raiseDisplays(const Floor& floor) {
    for (std::uint32_t display : floor.raise)
        DisplayServices::setBrightness(display, static_cast<float>(kBrightnessFloor));
}

}  // namespace Toggle
