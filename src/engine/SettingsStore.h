#pragma once
// Reading the engine's settings back from its defaults domain. A missing value, or one of the
// wrong type, counts as absent and the reader's fallback applies, silently; a read never fails.
// Numbers convert between integer, real and boolean form only when exact (a boolean only from 0
// or 1); text never converts to a number.
#include <QMap>
#include <QString>
#include <cstdint>
#include <string>

#include "engine/Mode.h"
#include "engine/Settings.h"
#include "platform/Defaults.h"

namespace SettingsStore {

bool storedBool(const platform::Defaults& store, const std::string& key, bool fallback);
std::int64_t storedInt(const platform::Defaults& store, const std::string& key,
                       std::int64_t fallback);
double storedDouble(const platform::Defaults& store, const std::string& key, double fallback);

// A whole hour of the day: an integer in Settings::hours (0...23), else the fallback (so a huge or
// negative stored number never reaches the hour arithmetic).
int storedHour(const platform::Defaults& store, const std::string& key, int fallback);
// A level: a finite number clamped to lo...hi; a value that is not finite counts as absent.
double storedLevel(const platform::Defaults& store, const std::string& key, double fallback,
                   double lo, double hi);
// A mode by its raw name; text that names no mode (or no text) gives the fallback.
Mode storedMode(const platform::Defaults& store, const std::string& key, Mode fallback);
// Bundle identifier -> display name. Anything but a dictionary loads as empty; an entry whose
// value is not text is dropped alone, so the other listed applications survive the next save.
QMap<QString, QString> storedPauseApps(const platform::Defaults& store, const std::string& key);

// The keys Engine::save() writes, in the order it writes them (from the settings table).
inline constexpr const auto& savedKeys = Settings::savedKeys;

// The other keys the engine uses.
inline constexpr const char* pauseAppsKey = "paperPauseApps";
inline constexpr const char* lastPeriodKey = "lastPeriod";
inline constexpr const char* lastPeriodAtKey = "lastPeriodAt";
inline constexpr const char* brightnessKey = "brightness";
inline constexpr const char* roomRatioKey = "roomRatio";
inline constexpr const char* onboardedKey = "onboarded";

// The notification posted announceDelay seconds after the last of a burst of saves.
inline constexpr const char* changedNotification = "app.mirl.Screen.changed";
inline constexpr double announceDelay = 0.3;

}  // namespace SettingsStore
