/*
 * Takes the display list from Recovery and goes through DisplayServices for the levels; read()
 * queries the displays afresh on each call, and set() clamps the level before narrowing it to
 * float.
 */
#include "engine/Backlights.h"

#include "platform/CoreGraphics.h"
#include "system/DisplayServices.h"
#include "system/Recovery.h"
#include "system/ScreenSafety.h"

namespace Backlights {

std::vector<Reading> read() {
    std::vector<Reading> out;
    for (DisplayServices::Display d : Recovery::brightnessDisplays())
        out.push_back({d, DisplayServices::brightness(d), platform::cg::displayIsBuiltin(d)});
    return out;
}

void set(std::uint32_t display, double level) {
    DisplayServices::setBrightness(display,
                                   static_cast<float>(ScreenSafety::clampBacklight(level)));
}

}  // namespace Backlights
