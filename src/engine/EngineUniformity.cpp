// Keeping the display's uniformity correction off: the switch's reaction. Start switches it off
// when set, the upkeep tick switches it off again, and stop puts the baseline back.
#include "engine/Engine.h"
#include "system/Dither.h"

void Engine::noUniformityReaction() {
    Uniformity::setEnabled(!noUniformity_);
    save();
}
