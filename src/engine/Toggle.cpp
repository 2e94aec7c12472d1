/*
 * Decides what a toggle does and which brightness values must rise to the floor, returning the
 * answer for the caller to apply.
 */
#include "engine/Toggle.h"

#include <algorithm>

namespace Toggle {

Step step(bool enabled, bool paperLock) {
    return enabled && paperLock ? Step::refuse : Step::flip;
}

Floor floor(double brightness, const std::vector<Backlights::Reading>& readings,
            std::uint32_t mainDisplay, bool holding) {
    Floor out;
    // While holding, the backlight readings are ignored and no display is raised.
    if (holding) {
        if (brightness < kBrightnessFloor) out.brightness = kBrightnessFloor;
        return out;
    }
    const Backlights::Reading* shown = nullptr;
    for (const Backlights::Reading& r : readings) {
        if (!r.level) continue;
        if (*r.level < kBrightnessFloor) out.raise.push_back(r.display);
        // The first readable display stands in until the main one is found.
        if (!shown || (r.display == mainDisplay && shown->display != mainDisplay)) shown = &r;
    }
    // With no readable level, 0.0 loses to the floor.
    if (brightness < kBrightnessFloor)
        out.brightness = std::max(kBrightnessFloor, shown ? double(*shown->level) : 0.0);
    return out;
}

}  // namespace Toggle
