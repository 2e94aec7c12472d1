/*
 * Switches a built-in display from a fast refresh rate to a steady one and back, and names the
 * current rate for display. pinTo60() lets pinChoice() select the mode and sets a flag on success;
 * restore() acts only when that flag is set.
 */
#include "engine/RefreshRate.h"

#include <atomic>
#include <cmath>

#include "rules/NumberText.h"
#include "system/DisplayServices.h"

namespace RefreshRate {
namespace {

namespace cg = platform::cg;
namespace dm = platform::displaymodes;

std::atomic<bool> pinned{false};

}  // namespace

// Points and pixels must both match: a 1440 by 900 mode drawn with 2880 by 1800 pixels differs
// from one drawn with 1440 by 900, so a switch keeps the scaling.
bool sameSize(const Mode& a, const Mode& b) {
    return a.width == b.width && a.height == b.height && a.pixelWidth == b.pixelWidth &&
           a.pixelHeight == b.pixelHeight;
}

bool isFast(const Mode& current, const std::vector<Mode>& modes) {
    for (const Mode& m : modes)
        if (sameSize(m, current) && m.refreshRate >= fastHz) return true;
    return false;
}

std::optional<Mode> pinChoice(const Mode& current, const std::vector<Mode>& modes) {
    // Within 0.5 Hz of steadyHz there is nothing to pin. The negated test also returns here when
    // the rate is not a number.
    if (!(std::abs(current.refreshRate - steadyHz) > 0.5)) return std::nullopt;
    if (!isFast(current, modes)) return std::nullopt;
    // The target is matched more tightly than the current rate: with a steadyHz of 60, a 59.94 Hz
    // mode is passed over.
    for (const Mode& m : modes)
        if (sameSize(m, current) && std::abs(m.refreshRate - steadyHz) <= 0.01 &&
            m.usableForDesktopGUI)
            return m;
    return std::nullopt;
}

std::string labelFor(std::optional<double> rate) {
    if (!rate) return "n/a";
    if (*rate >= fastHz) return "ProMotion";
    return NumberText::fixed(*rate, 0) + " Hz";
}

bool changed() {
    return pinned.load();
}

std::vector<Mode> modes(cg::DirectDisplayID display) {
    // Without the duplicates the system can leave out scaled modes, which sameSize() needs in
    // order to find a match.
    return dm::copyAllDisplayModes(display, /*showDuplicateLowResolution=*/true);
}

std::optional<cg::DirectDisplayID> fastBuiltInDisplay() {
    for (cg::DirectDisplayID d : DisplayServices::onlineDisplays()) {
        if (!cg::displayIsBuiltin(d)) continue;
        const auto current = dm::copyDisplayMode(d);
        if (current && isFast(*current, modes(d))) return d;
    }
    return std::nullopt;
}

std::string label() {
    const auto display = fastBuiltInDisplay();
    // No fast built-in display and an unreadable mode both end as "n/a".
    const auto current = display ? dm::copyDisplayMode(*display) : std::nullopt;
    return labelFor(current ? std::optional<double>(current->refreshRate) : std::nullopt);
}

void pinTo60() {
    for (cg::DirectDisplayID d : DisplayServices::onlineDisplays()) {
        if (!cg::displayIsBuiltin(d)) continue;
        const auto current = dm::copyDisplayMode(d);
        if (!current) return;
        const auto choice = pinChoice(*current, modes(d));
        if (!choice) return;
        auto config = dm::beginDisplayConfiguration();
        if (!config) return;
        dm::configureDisplayWithDisplayMode(*config, d, *choice);
        // The flag is set only once the configuration completes, so after a failure restore() has
        // nothing to undo. With forAppOnly the system drops the change when the application ends.
        if (dm::completeDisplayConfiguration(*config, dm::ConfigureOption::forAppOnly) ==
            cg::kSuccess)
            pinned = true;
        return;  // only the first built-in display is considered
    }
}

void restore() {
    // Reads and clears the flag in one step, so a second call does nothing. The guard matters
    // because the call below resets every display, not just the pinned one.
    if (!pinned.exchange(false)) return;
    dm::restorePermanentDisplayConfiguration();
}

}  // namespace RefreshRate
