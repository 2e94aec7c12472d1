/*
 * Each reader fetches one object from the store and converts it strictly, so a missing key and a
 * value that will not convert both end in the caller's fallback. The hour and level readers build
 * on the integer and real ones and add the range rule.
 */
#include "engine/SettingsStore.h"

#include <algorithm>
#include <cmath>

namespace SettingsStore {

bool storedBool(const platform::Defaults& store, const std::string& key, bool fallback) {
    const auto value = store.object(key);
    return value ? plist::exactBool(*value).value_or(fallback) : fallback;
}

std::int64_t storedInt(const platform::Defaults& store, const std::string& key,
                       std::int64_t fallback) {
    const auto value = store.object(key);
    return value ? plist::exactInteger(*value).value_or(fallback) : fallback;
}

double storedDouble(const platform::Defaults& store, const std::string& key, double fallback) {
    const auto value = store.object(key);
    return value ? plist::exactReal(*value).value_or(fallback) : fallback;
}

int storedHour(const platform::Defaults& store, const std::string& key, int fallback) {
    // A stored 7.5 has no exact integer and 24 is outside the hours, so both give the fallback.
    // The check runs on 64 bits, before the cast could cut a huge number down.
    const std::int64_t hour = storedInt(store, key, fallback);
    return Settings::hours.contains(hour) ? static_cast<int>(hour) : fallback;
}

double storedLevel(const platform::Defaults& store, const std::string& key, double fallback,
                   double lo, double hi) {
    double level = storedDouble(store, key, fallback);
    // This must come before the clamp, which would let NaN through and turn an infinity into an
    // end of the range. The fallback is clamped too: with 0...0.8, a stored 1.7 gives 0.8.
    if (!std::isfinite(level)) level = fallback;
    return std::clamp(level, lo, hi);
}

Mode storedMode(const platform::Defaults& store, const std::string& key, Mode fallback) {
    const auto value = store.object(key);
    const std::string* text = value ? value->asString() : nullptr;
    return text ? Modes::fromRaw(*text).value_or(fallback) : fallback;
}

QMap<QString, QString> storedPauseApps(const platform::Defaults& store, const std::string& key) {
    QMap<QString, QString> apps;
    const auto value = store.object(key);
    const plist::Dict* dict = value ? value->asDict() : nullptr;
    if (!dict) return apps;
    for (const auto& [bundleID, name] : *dict) {
        if (const std::string* text = name.asString())
            apps.insert(QString::fromStdString(bundleID), QString::fromStdString(*text));
    }
    return apps;
}

}  // namespace SettingsStore
