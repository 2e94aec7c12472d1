/*
 * Compares the settings with the lock's rules, and the system's filter with the settings. writes()
 * lets LimitsLogic correct local copies and reports the fields that came out different; when there
 * are none, showAgain() judges what readFilter() found.
 */
#include "engine/PaperLockEnforcement.h"

#include <string>

#include "engine/LookPlan.h"
#include "rules/LimitsLogic.h"
#include "system/SystemColor.h"

namespace PaperLockEnforcement {
namespace {

constexpr int kGrayscaleType = 1;
constexpr int kSingleColorType = 16;

}  // namespace

Writes writes(const Settings& now, double grayMin) {
    bool enabled = now.enabled, grayscale = now.grayscale;
    double grayLevel = now.grayLevel;
    std::string mode = Modes::raw(now.mode);
    Writes out;
    if (!LimitsLogic::applyPaperLock(enabled, grayscale, grayLevel, mode, grayMin)) return out;
    // A name that fromRaw() does not know produces no mode write.
    if (auto m = Modes::fromRaw(mode); m && *m != now.mode) out.mode = m;
    if (grayscale != now.grayscale) out.grayscale = grayscale;
    if (grayLevel != now.grayLevel) out.grayLevel = grayLevel;
    if (enabled != now.enabled) out.enabled = enabled;
    return out;
}

FilterReading readFilter() {
    FilterReading filter;
    if (auto get = SystemColor::getCategoryEnabledFn()) filter.categoryEnabled = get(1);
    if (auto get = SystemColor::getTypeFn()) filter.type = get(1);
    if (auto get = SystemColor::getGrayscaleIntensityFn()) filter.intensity = get();
    return filter;
}

bool showAgain(const FilterReading& filter, Mode mode, double grayLevel) {
    // An unread value is nullopt, which does not equal false, so only a filter reported as off
    // counts here.
    if (filter.categoryEnabled == false) return true;
    const bool red = LookPlan::showsRed(mode);
    if (filter.type) {
        if (red) return *filter.type != kSingleColorType;
        if (*filter.type != kGrayscaleType) return true;
    }
    if (!filter.intensity || red) return false;
    // Only a weaker filter counts. At a grayLevel of 0.8, an intensity of 0.78 is shown again,
    // while 0.795 and 1.0 are left alone.
    return *filter.intensity < grayLevel - 0.01;
}

}  // namespace PaperLockEnforcement
