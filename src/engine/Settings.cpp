#include "engine/Settings.h"

#include "engine/SettingsStore.h"

namespace Settings {

using namespace SettingsStore;

bool load(const platform::Defaults& store, const Setting<bool>& setting) {
    return setting.key ? storedBool(store, setting.key, setting.fallback) : setting.fallback;
}

int load(const platform::Defaults& store, const Setting<int>& setting) {
    return setting.key ? storedHour(store, setting.key, setting.fallback) : setting.fallback;
}

double load(const platform::Defaults& store, const Setting<double>& setting) {
    if (!setting.key) return setting.fallback;
    const double fallback = setting.preset ? setting.preset(load(store, mode)) : setting.fallback;
    return storedLevel(store, setting.key, fallback, setting.range.min, setting.range.max);
}

Mode load(const platform::Defaults& store, const Setting<Mode>& setting) {
    return setting.key ? storedMode(store, setting.key, setting.fallback) : setting.fallback;
}

void write(plist::Dict& dict, const Setting<bool>& setting, bool value) {
    if (setting.kept == Kept::saved) dict[setting.key] = value;
}

void write(plist::Dict& dict, const Setting<int>& setting, int value) {
    if (setting.kept == Kept::saved) dict[setting.key] = value;
}

void write(plist::Dict& dict, const Setting<double>& setting, double value) {
    if (setting.kept == Kept::saved) dict[setting.key] = value;
}

void write(plist::Dict& dict, const Setting<Mode>& setting, Mode value) {
    if (setting.kept == Kept::saved) dict[setting.key] = Modes::raw(value);
}

}  // namespace Settings
