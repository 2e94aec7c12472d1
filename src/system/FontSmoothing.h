#pragma once
// The system-wide "AppleFontSmoothing" preference: switched off for the user on this host while
// the user's choice says so, with the value found first kept in a suite shared by the
// application and the guard, so whichever of them outlives the other can put it back.
#include <optional>

#include "platform/Defaults.h"
#include "platform/Plist.h"

namespace FontSmoothing {

// The global value (any application, current user): an integer, 0 = smoothing off.
inline constexpr const char* key = "AppleFontSmoothing";
// In the suite: the user wants smoothing off (boolean).
inline constexpr const char* settingKey = "noFontSmoothing";
// In the suite: {"value": the prior current-host value} or {} when there was none.
inline constexpr const char* savedKey = "fontSmoothingSaved";
inline constexpr const char* suiteName = "app.mirl.Tove.FontSmoothing";

// The suite, created once per process.
platform::Defaults suite();

// When the last apply happened; nothing in this program sets it, so restoreIfStale always
// restores unless a caller fills it in.
inline std::optional<plist::Date> lastApplied;

// A number whose value truncated toward zero is 0, or a string "[+-]digits" within the signed
// 64-bit range equal to 0. Absent, other strings and other kinds are not 0.
bool isZero(const std::optional<plist::Value>& value);

// The global value (current host, else any host) is 0.
bool isDisabled();

// Stores the user's choice and switches the system accordingly.
void set(bool disabled, platform::Defaults suite, platform::Defaults standard);
// Saves the prior value once and switches smoothing off.
void apply(platform::Defaults suite, platform::Defaults standard);
// apply when the stored choice is off, else restore.
void applySaved(platform::Defaults suite, platform::Defaults standard);
// Puts the saved prior value back unless someone changed the value meanwhile.
void restore(platform::Defaults suite);
// restore unless the last apply was under 120 s before now.
void restoreIfStale(platform::Defaults suite, plist::Date now);

}  // namespace FontSmoothing
