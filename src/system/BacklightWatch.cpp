#include "system/BacklightWatch.h"

void BacklightWatch::reset() {
    heldConfirmed = false;
    smallDropSeen = false;
    misses = 0;
}

BacklightWatch::Action BacklightWatch::step(std::optional<float> level, bool keysTapped,
                                            bool settling) {
    // No reading at all counts as held: there is nothing to correct.
    if (!level || *level >= heldLevel) {
        heldConfirmed = true;
        smallDropSeen = false;
        misses = 0;
        return Action::none;
    }
    const float reading = *level;

    if (heldConfirmed) {
        // The user or the settle period moved the backlight: put it back, fold nothing.
        if (keysTapped || settling) {
            heldConfirmed = false;
            smallDropSeen = false;
            return Action::pin;
        }
        if (reading > smallDropLevel && !smallDropSeen) {
            smallDropSeen = true;
            return Action::none;
        }
        smallDropSeen = false;
        heldConfirmed = false;
        if (reading >= foldFloor && reading <= smallDropLevel) {
            return Action::fold(static_cast<double>(reading));
        }
        return Action::pin;
    }

    smallDropSeen = false;
    if (settling) return Action::pin;
    misses += 1;
    if (misses >= maxMisses) {
        misses = 0;
        return Action::giveUp;
    }
    return Action::pin;
}
