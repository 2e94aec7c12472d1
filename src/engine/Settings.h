#pragma once
// The engine's settings, each declared once: its key in the defaults domain, its default, the
// range its number is held to (a mode is one of Modes::all) and whether it is kept between
// launches. Loading and saving, the saved keys and their order and the command URLs' clamps
// come from this table, and it gives the panel its sliders' ranges. What a write does is its
// setter's reaction on Engine.
//
// Loading is strict where a bad stored value could do harm, and otherwise forgiving: a value of
// the wrong type counts as absent (SettingsStore's readers), an hour that is not a whole number
// in its range takes the default, a level that is not finite takes the default and a finite one
// is clamped to its range. A load never fails.
#include <algorithm>
#include <array>
#include <cstddef>
#include <tuple>
#include <type_traits>

#include "engine/Mode.h"
#include "platform/Defaults.h"
#include "system/ScreenSafety.h"
#include "system/SystemColor.h"

namespace Settings {

// Whether a setting outlives the process.
enum class Kept {
    saved,   // loaded at creation, written by every Engine::save()
    loaded,  // loaded at creation; nothing in this program writes it
    no,      // starts at its default at every creation
};

struct Range {
    double min, max;
    constexpr double clamp(double v) const { return std::min(max, std::max(min, v)); }
    constexpr bool contains(long long v) const { return v >= min && v <= max; }
};

// T: bool (a switch), double (a level), int (an hour) or Mode.
template <typename T>
struct Setting {
    const char* key;  // nullptr when not kept
    T fallback;       // the default, and the field's value before the load
    Kept kept;
    Range range{0, 1};  // levels and hours
    // Warmth and ink: the default follows the loaded mode (its preset); `fallback` is the
    // preset of the default mode.
    double (*preset)(Mode) = nullptr;
};

inline constexpr Range hours{0, 23};

// clang-format off
// The saved settings, in the order Engine::save() writes them.
//                                             key             default      kept         range
inline constexpr Setting<bool>   enabled      {"enabled",      true,        Kept::saved};
inline constexpr Setting<Mode>   mode         {"mode",         Mode::paper, Kept::saved};
inline constexpr Setting<bool>   grayscale    {"grayscale",    true,        Kept::saved};
inline constexpr Setting<double> grayLevel    {"grayLevel",    1.0,         Kept::saved, {SystemColor::minGray, 1}};
inline constexpr Setting<double> colorLevel   {"colorLevel",   0.55,        Kept::saved, {SystemColor::minGray, 1}};
inline constexpr Setting<double> warmth       {"tint",         Modes::warmthPreset(mode.fallback),
                                                                            Kept::saved, {0, 1}, &Modes::warmthPreset};
inline constexpr Setting<double> ink          {"ink",          Modes::inkPreset(mode.fallback),
                                                                            Kept::saved, {0, 0.8}, &Modes::inkPreset};
inline constexpr Setting<double> cotton       {"cotton",       0.5,         Kept::saved, {0, 1}};
inline constexpr Setting<bool>   autoSchedule {"autoSchedule", false,       Kept::saved};
inline constexpr Setting<int>    dayHour      {"dayHour",      7,           Kept::saved, hours};
inline constexpr Setting<Mode>   dayMode      {"dayMode",      Mode::paper, Kept::saved};
inline constexpr Setting<int>    eveningHour  {"eveningHour",  18,          Kept::saved, hours};
inline constexpr Setting<int>    nightHour    {"nightHour",    22,          Kept::saved, hours};
inline constexpr Setting<Mode>   eveningMode  {"eveningMode",  Mode::amber, Kept::saved};
inline constexpr Setting<Mode>   nightMode    {"nightMode",    Mode::ember, Kept::saved};
inline constexpr Setting<bool>   noDither     {"toveNoDither", false,       Kept::saved};
// Read at creation only.
inline constexpr Setting<bool>   flickerOnBattery {"flickerOnBattery", false, Kept::loaded};
// Not kept.
inline constexpr Setting<double> brightness   {nullptr,        1.0,         Kept::no, {ScreenSafety::minBrightness, 1}};
inline constexpr Setting<bool>   flickerSafe  {nullptr,        false,       Kept::no};
inline constexpr Setting<bool>   noUniformity {nullptr,        false,       Kept::no};
inline constexpr Setting<bool>   steadyRefresh{nullptr,        false,       Kept::no};
inline constexpr Setting<bool>   matchRoom    {nullptr,        false,       Kept::no};
inline constexpr Setting<bool>   scheduleHeld {nullptr,        false,       Kept::no};
// clang-format on

// Every row above, in its order.
inline constexpr std::tuple table{
    &enabled,     &mode,         &grayscale,     &grayLevel, &colorLevel,       &warmth,
    &ink,         &cotton,       &autoSchedule,  &dayHour,   &dayMode,          &eveningHour,
    &nightHour,   &eveningMode,  &nightMode,     &noDither,  &flickerOnBattery, &brightness,
    &flickerSafe, &noUniformity, &steadyRefresh, &matchRoom, &scheduleHeld};

// The keys of the settings kept as `kept`, in the table's order.
template <Kept kept>
consteval auto keysKept() {
    constexpr std::size_t n = std::apply(
        [](const auto*... s) { return ((s->kept == kept ? 1u : 0u) + ... + 0u); }, table);
    std::array<const char*, n> keys{};
    std::size_t i = 0;
    std::apply(
        [&](const auto*... s) { ((s->kept == kept ? void(keys[i++] = s->key) : void()), ...); },
        table);
    return keys;
}

// The keys Engine::save() writes, in the order it writes them.
inline constexpr auto savedKeys = keysKept<Kept::saved>();

// The setting's value in `store` by the rules above; the default for a setting not kept.
bool load(const platform::Defaults& store, const Setting<bool>& setting);
int load(const platform::Defaults& store, const Setting<int>& setting);
double load(const platform::Defaults& store, const Setting<double>& setting);
Mode load(const platform::Defaults& store, const Setting<Mode>& setting);

// Puts a saved setting's value in `dict` (a mode by its raw name); any other is left out.
template <typename T>
void write(plist::Dict& dict, const Setting<T>& setting, T value) {
    if (setting.kept != Kept::saved) return;
    if constexpr (std::is_same_v<T, Mode>)
        dict[setting.key] = Modes::raw(value);
    else
        dict[setting.key] = value;
}

}  // namespace Settings
