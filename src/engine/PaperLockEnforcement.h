#pragma once
// The paper lock's enforcement as decisions: the settings to write back so that they comply
// (in the order the engine writes them), and, when they already comply, whether the system
// colour filter drifted so that the look must be shown again. Pure.
#include <optional>

#include "engine/Mode.h"

namespace PaperLockEnforcement {

struct Settings {
    bool enabled = false;
    bool grayscale = false;
    double grayLevel = 1.0;
    Mode mode = Mode::paper;
};

// The fields to write, each only when it differs; write in the order mode, grayscale,
// grayLevel, enabled.
struct Writes {
    std::optional<Mode> mode;
    std::optional<bool> grayscale;
    std::optional<double> grayLevel;
    std::optional<bool> enabled;
    bool any() const { return mode || grayscale || grayLevel || enabled; }
    friend bool operator==(const Writes&, const Writes&) = default;
};
Writes writes(const Settings& now, double grayMin);

// What the colour-filter getters report; nullopt for a getter that is missing.
struct FilterReading {
    std::optional<bool> categoryEnabled;  // category 1
    std::optional<int> type;              // filter type of category 1
    std::optional<double> intensity;      // grayscale intensity
};
// The getters that exist, asked now.
FilterReading readFilter();
// The filter no longer shows what the complying settings ask for.
bool showAgain(const FilterReading& filter, Mode mode, double grayLevel);

}  // namespace PaperLockEnforcement
