#include "system/Recovery.h"

#include <optional>

#include "platform/RunLoop.h"
#include "platform/UnifiedLog.h"
#include "platform/Workspace.h"

namespace Recovery {

namespace {

std::optional<plist::Dict> dictionary(const platform::Defaults& store, const char* key) {
    auto value = store.object(key);
    if (!value) return std::nullopt;
    if (const plist::Dict* dict = value->asDict()) return *dict;
    return std::nullopt;
}

// Stored booleans are read with the settings store's exact-conversion rule (0 and 1 count).
std::optional<bool> storedBool(const std::optional<plist::Value>& value) {
    if (!value) return std::nullopt;
    return plist::exactBool(*value);
}

std::optional<bool> baseBool(const std::optional<plist::Dict>& base, const char* key) {
    if (!base) return std::nullopt;
    auto it = base->find(key);
    if (it == base->end()) return std::nullopt;
    return plist::exactBool(it->second);
}

// The stored baseline, when it is one a capture writes here. Anything else under the key
// counts as no baseline, so the restore resets instead of putting back only what it can read;
// `report` logs that, which the restore that then removes it does, once.
std::optional<plist::Dict> storedBaseline(const platform::Defaults& store, bool report) {
    auto value = store.object(baselineKey);
    if (!value) return std::nullopt;
    const plist::Dict* base = value->asDict();
    if (base && SystemColor::isSnapshot(*base)) return *base;
    if (report)
        platform::unifiedlog::log(
            domain, "baseline",
            std::string("The stored ") + baselineKey +
                " is not a baseline this system captures; restoring without one");
    return std::nullopt;
}

}  // namespace

bool ditherUtilityRunning() {
    return !platform::workspace::runningApplications(ditherUtilityBundleID).empty();
}

void saveBaseline(platform::Defaults store, bool onboarded) {
    const bool fixWasSet = storedBool(store.object(nightShiftFixKey)).value_or(false);
    if (!fixWasSet) store.set(nightShiftFixKey, true);

    // A baseline left by a run that did not restore describes the display before that run;
    // the current state is already changed and must not replace it. One that cannot be read is
    // kept all the same: the restore then resets rather than put back the changed state.
    if (dictionary(store, baselineKey)) {
        store.synchronize();
        return;
    }

    if (auto retry = dictionary(store, ddcRetryKey)) {
        store.set(ddcSavedKey, *retry);
    } else {
        store.remove(ddcSavedKey);
    }

    plist::Dict baseline = SystemColor::snapshot();
    if (!fixWasSet && onboarded) baseline["nsEnabled"] = false;
    store.set(baselineKey, baseline);
    store.synchronize();
}

void disableDither(platform::Defaults store) {
    if (!store.object(ditherBaselineKey)) {
        // An unreadable state is kept as on, so a restore never leaves dithering off.
        store.set(ditherBaselineKey, Dither::isEnabled().value_or(true));
        store.synchronize();
    }
    Dither::setEnabled(false);
}

void restoreDither(platform::Defaults store) {
    auto value = store.object(ditherBaselineKey);
    if (!value) return;
    // A value that is not a boolean cannot be put back, but left in place it would block every
    // later disableDither from keeping the real state: drop it without touching dithering.
    if (auto enabled = plist::exactBool(*value); enabled && !ditherUtilityRunning()) {
        Dither::setEnabled(*enabled);
    }
    store.remove(ditherBaselineKey);
    store.synchronize();
}

void restore(platform::Defaults defaults, const RestoreOptions& options) {
    const auto& [brightness, level, dither, uniformity, ddc] = options;
    const std::optional<plist::Dict> base = storedBaseline(defaults, true);

    SystemColor::restore(base);

    if (brightness) {
        const float l = static_cast<float>(ScreenSafety::clampBacklight(level));
        for (auto display : brightnessDisplays()) DisplayServices::setBrightness(display, l);
    }

    if (ddc.empty()) {
        defaults.remove(ddcRetryKey);
    } else {
        plist::Dict retry;
        for (const auto& [monitor, value] : ddc) retry[monitor] = value;
        defaults.set(ddcRetryKey, retry);
    }

    if (dither && !ditherUtilityRunning()) {
        Dither::setEnabled(baseBool(base, "dither").value_or(true));
    }
    if (uniformity && !ditherUtilityRunning()) {
        Uniformity::setEnabled(baseBool(base, "uniformity").value_or(true));
    }

    defaults.remove(ddcSavedKey);
    defaults.remove(baselineKey);
    defaults.synchronize();

    platform::runloop::runCurrentFor(0.5);
}

void restoreColor(platform::Defaults store) {
    SystemColor::restore(storedBaseline(store, false));
}

}  // namespace Recovery
