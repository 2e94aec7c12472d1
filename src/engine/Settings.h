#pragma once
// The engine's settings, each declared once as a row: the Engine property that holds it, its key
// in the defaults domain, its default, the range its number is held to (a mode is one of
// Modes::all), whether it is kept between launches, its names in a command URL and where the
// diagnostics report prints it. Loading and saving (the saved keys and their order), the command
// URLs and the report's settings all come from this table, and it gives the panel its sliders'
// ranges. What a write does is its setter's reaction on Engine.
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
#include <utility>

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

// The setting's names among a "mirl://set?" command's query items, walked in the URL's order;
// none, one or two. The number given is read by the setting's type: a level is held to the range,
// an hour is held to it and cut to a whole hour (toward zero), a switch is on unless the number
// is 0, or, when `inverted` (a switch named after what it turns off), only when it is 0. Modes
// take no URL name here: the command reads "mode" and the period modes itself.
struct Url {
    std::array<const char*, 2> names{};
    bool inverted = false;
};

// Where the diagnostics report prints the setting: in `line`, at `position` (from 0) among that
// line's settings, as "label=value" after a space; the label "/" (`joined`) puts "/value" right
// after the item before it, as in "day=7/paper". The value's text follows from the type: a
// switch "true" or "false", a level with two decimals, an hour as its number, a mode by its raw
// name.
struct Report {
    enum Line { none, state, flicker, room, schedule };
    Line line = none;
    int position = 0;
    const char* label = nullptr;
};
inline constexpr const char* joined = "/";

// T: bool (a switch), double (a level), int (an hour) or Mode.
template <typename T>
struct Setting {
    using Value = T;
    const char* name;           // the Engine property holding it
    const char* key = nullptr;  // nullptr when not kept
    T fallback{};               // the default, and the value before the load
    Kept kept = Kept::no;
    Range range{0, 1};  // levels and hours
    // Warmth and ink: the default follows the loaded mode (its preset); `fallback` is the
    // preset of the default mode.
    double (*preset)(Mode) = nullptr;
    Url url{};
    Report report{};
};

inline constexpr Range hours{0, 23};

// clang-format off
// Each row: its property, key, default and keeping; its range (and preset); its URL names and
// its place in the report. The saved settings come first, in the order Engine::save() writes them.
inline constexpr Setting<bool> enabled{
    .name = "enabled", .key = "enabled", .fallback = true, .kept = Kept::saved,
    .report = {Report::state, 0, "enabled"}};
inline constexpr Setting<Mode> mode{
    .name = "mode", .key = "mode", .fallback = Mode::paper, .kept = Kept::saved,
    .report = {Report::state, 1, "mode"}};
inline constexpr Setting<bool> grayscale{
    .name = "grayscale", .key = "grayscale", .fallback = true, .kept = Kept::saved,
    .url = {{"gray"}}, .report = {Report::state, 6, "gray"}};
inline constexpr Setting<double> grayLevel{
    .name = "grayLevel", .key = "grayLevel", .fallback = 1.0, .kept = Kept::saved,
    .range = {SystemColor::minGray, 1},
    .url = {{"grayLevel"}}, .report = {Report::state, 7, "grayLevel"}};
inline constexpr Setting<double> colorLevel{
    .name = "colorLevel", .key = "colorLevel", .fallback = 0.55, .kept = Kept::saved,
    .range = {SystemColor::minGray, 1},
    .url = {{"colorLevel"}}, .report = {Report::state, 8, "colorLevel"}};
inline constexpr Setting<double> warmth{
    .name = "warmth", .key = "tint", .fallback = Modes::warmthPreset(mode.fallback),
    .kept = Kept::saved, .range = {0, 1}, .preset = &Modes::warmthPreset,
    .url = {{"tint"}}, .report = {Report::state, 2, "tint"}};
inline constexpr Setting<double> ink{
    .name = "ink", .key = "ink", .fallback = Modes::inkPreset(mode.fallback),
    .kept = Kept::saved, .range = {0, 0.8}, .preset = &Modes::inkPreset,
    .url = {{"matte", "ink"}}, .report = {Report::state, 3, "ink"}};
inline constexpr Setting<double> cotton{
    .name = "cotton", .key = "cotton", .fallback = 0.5, .kept = Kept::saved,
    .range = {0, 1},
    .url = {{"cotton"}}, .report = {Report::state, 5, "cotton"}};
inline constexpr Setting<bool> autoSchedule{
    .name = "autoSchedule", .key = "autoSchedule", .fallback = false, .kept = Kept::saved,
    .url = {{"auto"}}, .report = {Report::schedule, 0, "auto"}};
inline constexpr Setting<int> dayHour{
    .name = "dayHour", .key = "dayHour", .fallback = 7, .kept = Kept::saved,
    .range = hours,
    .url = {{"day"}}, .report = {Report::schedule, 1, "day"}};
inline constexpr Setting<Mode> dayMode{
    .name = "dayMode", .key = "dayMode", .fallback = Mode::paper, .kept = Kept::saved,
    .report = {Report::schedule, 2, joined}};
inline constexpr Setting<int> eveningHour{
    .name = "eveningHour", .key = "eveningHour", .fallback = 18, .kept = Kept::saved,
    .range = hours,
    .url = {{"evening"}}, .report = {Report::schedule, 3, "evening"}};
inline constexpr Setting<int> nightHour{
    .name = "nightHour", .key = "nightHour", .fallback = 22, .kept = Kept::saved,
    .range = hours,
    .url = {{"night"}}, .report = {Report::schedule, 5, "night"}};
inline constexpr Setting<Mode> eveningMode{
    .name = "eveningMode", .key = "eveningMode", .fallback = Mode::amber, .kept = Kept::saved,
    .report = {Report::schedule, 4, joined}};
inline constexpr Setting<Mode> nightMode{
    .name = "nightMode", .key = "nightMode", .fallback = Mode::ember, .kept = Kept::saved,
    .report = {Report::schedule, 6, joined}};
inline constexpr Setting<bool> noDither{
    .name = "noDither", .key = "toveNoDither", .fallback = false, .kept = Kept::saved,
    .url = {.names = {"dither"}, .inverted = true}, .report = {Report::flicker, 2, "noDither"}};
// Read at creation only.
inline constexpr Setting<bool> flickerOnBattery{
    .name = "flickerOnBattery", .key = "flickerOnBattery", .fallback = false, .kept = Kept::loaded,
    .url = {{"pwmBattery"}}, .report = {Report::flicker, 1, "onBatteryToo"}};
// Not kept.
inline constexpr Setting<double> brightness{
    .name = "brightness", .fallback = 1.0,
    .range = {ScreenSafety::minBrightness, 1},
    .url = {{"brightness"}}, .report = {Report::state, 4, "brightness"}};
inline constexpr Setting<bool> flickerSafe{
    .name = "flickerSafe", .fallback = false,
    .url = {{"pwm"}}, .report = {Report::flicker, 0, "pwmLock"}};
inline constexpr Setting<bool> noUniformity{
    .name = "noUniformity", .fallback = false,
    .url = {.names = {"uniformity"}, .inverted = true}};
inline constexpr Setting<bool> steadyRefresh{
    .name = "steadyRefresh", .fallback = false,
    .url = {{"refresh"}}};
inline constexpr Setting<bool> matchRoom{
    .name = "matchRoom", .fallback = false,
    .url = {{"room"}}, .report = {Report::room, 0, "match"}};
inline constexpr Setting<bool> scheduleHeld{
    .name = "scheduleHeld", .fallback = false};
// clang-format on

// Every row above, in its order.
inline constexpr std::tuple table{
    &enabled,     &mode,         &grayscale,     &grayLevel, &colorLevel,       &warmth,
    &ink,         &cotton,       &autoSchedule,  &dayHour,   &dayMode,          &eveningHour,
    &nightHour,   &eveningMode,  &nightMode,     &noDither,  &flickerOnBattery, &brightness,
    &flickerSafe, &noUniformity, &steadyRefresh, &matchRoom, &scheduleHeld};
inline constexpr std::size_t rows = std::tuple_size_v<std::remove_const_t<decltype(table)>>;

// Runs visit(row) for each row, in the table's order.
template <typename Visit>
constexpr void eachRow(Visit&& visit) {
    std::apply([&](const auto*... row) { (visit(*row), ...); }, table);
}

// The keys of the settings kept as `kept`, in the table's order.
template <Kept kept>
consteval auto keysKept() {
    constexpr std::size_t n = std::apply(
        [](const auto*... s) { return ((s->kept == kept ? 1u : 0u) + ... + 0u); }, table);
    std::array<const char*, n> keys{};
    std::size_t i = 0;
    eachRow([&](const auto& s) {
        if (s.kept == kept) keys[i++] = s.key;
    });
    return keys;
}

// The keys Engine::save() writes, in the order it writes them.
inline constexpr auto savedKeys = keysKept<Kept::saved>();

namespace detail {

template <typename Table>
struct ValuesOf;
template <typename... T>
struct ValuesOf<std::tuple<const Setting<T>*...>> {
    using type = std::tuple<T...>;
};

// Rows compare as template arguments: the compiler tells two objects apart there, where
// comparing their addresses is no constant expression to every compiler.
template <const auto* row>
struct Tag {};

// The row's position in the table; `rows` when it is not there.
template <const auto& row>
consteval std::size_t indexOf() {
    std::size_t index = rows;
    const auto find = [&]<std::size_t... i>(std::index_sequence<i...>) {
        ((std::is_same_v<Tag<std::get<i>(table)>, Tag<&row>> ? void(index = i) : void()), ...);
    };
    find(std::make_index_sequence<rows>());
    return index;
}

}  // namespace detail

// One value for each row of the table, each starting at its row's default. get<row>() finds its
// value by the row's position at compile time, so no list pairs a row with its value.
class Values {
public:
    template <const auto& row>
    auto& get() {
        return std::get<position<row>()>(values_);
    }
    template <const auto& row>
    const auto& get() const {
        return std::get<position<row>()>(values_);
    }

    // Runs visit(row, value) for each row, in the table's order.
    template <typename Visit>
    void each(Visit&& visit) {
        eachOf(*this, visit);
    }
    template <typename Visit>
    void each(Visit&& visit) const {
        eachOf(*this, visit);
    }

private:
    using Tuple = detail::ValuesOf<std::remove_const_t<decltype(table)>>::type;

    template <const auto& row>
    static consteval std::size_t position() {
        constexpr std::size_t index = detail::indexOf<row>();
        static_assert(index < rows, "a setting that is not in Settings::table");
        return index;
    }
    template <typename Self, typename Visit>
    static void eachOf(Self& self, Visit& visit) {
        const auto all = [&]<std::size_t... i>(std::index_sequence<i...>) {
            (visit(*std::get<i>(table), std::get<i>(self.values_)), ...);
        };
        all(std::make_index_sequence<rows>());
    }

    Tuple values_ = std::apply([](const auto*... row) { return Tuple{row->fallback...}; }, table);
};

// The setting's value in `store` by the rules above; the default for a setting not kept.
bool load(const platform::Defaults& store, const Setting<bool>& setting);
int load(const platform::Defaults& store, const Setting<int>& setting);
double load(const platform::Defaults& store, const Setting<double>& setting);
Mode load(const platform::Defaults& store, const Setting<Mode>& setting);
// Every setting's value in `store`.
Values load(const platform::Defaults& store);

// Puts a saved setting's value in `dict` (a mode by its raw name); any other is left out.
template <typename T>
void write(plist::Dict& dict, const Setting<T>& setting, T value) {
    if (setting.kept != Kept::saved) return;
    if constexpr (std::is_same_v<T, Mode>)
        dict[setting.key] = Modes::raw(value);
    else
        dict[setting.key] = value;
}
// Puts every saved setting's value in `dict`.
void write(plist::Dict& dict, const Values& values);

}  // namespace Settings
