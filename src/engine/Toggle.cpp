#include "engine/Toggle.h"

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

}  // namespace Toggle
