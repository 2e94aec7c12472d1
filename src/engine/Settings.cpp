#include "engine/Settings.h"

#include <string_view>
#include <type_traits>

#include "engine/SettingsStore.h"

namespace Settings {
namespace {

using namespace SettingsStore;

// A row is sound when it names its property, has a key exactly when it is kept, its number's
// default lies in its range (the loader clamps every stored value into it) and, for an hour, its
// range is the day's, which is what the hour reader checks. A URL name is for a number or a
// switch, a second name only after a first, and only a switch is inverted; a report position
// has a label, and a joined label follows another item.
template <typename T>
constexpr bool sound(const Setting<T>& s) {
    if (s.name == nullptr) return false;
    if ((s.key != nullptr) != (s.kept != Kept::no)) return false;
    if (s.url.names[0] == nullptr && (s.url.names[1] != nullptr || s.url.inverted)) return false;
    if (s.url.names[0] != nullptr && std::is_same_v<T, Mode>) return false;
    if (s.url.inverted && !std::is_same_v<T, bool>) return false;
    if ((s.report.line != Report::none) != (s.report.label != nullptr)) return false;
    if (s.report.label && std::string_view(s.report.label) == joined && s.report.position == 0)
        return false;
    if constexpr (std::is_same_v<T, int>)
        if (s.range.min != hours.min || s.range.max != hours.max) return false;
    if constexpr (std::is_same_v<T, int> || std::is_same_v<T, double>)
        return s.fallback >= s.range.min && s.fallback <= s.range.max;
    return true;
}

// The texts `of` gives each row (nullptr for none), without the none.
template <typename Of>
consteval auto texts(Of of) {
    std::array<std::string_view, 2 * rows> out{};
    std::size_t n = 0;
    eachRow([&](const auto& s) {
        for (const char* text : of(s))
            if (text) out[n++] = text;
    });
    return std::pair{out, n};
}

template <typename Of>
consteval bool distinct(Of of) {
    const auto [all, n] = texts(of);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            if (all[i] == all[j]) return false;
    return true;
}

// The settings of each report line take its positions from 0 on, each once.
consteval bool reportPositionsDense() {
    for (const Report::Line line :
         {Report::state, Report::flicker, Report::room, Report::schedule}) {
        std::array<int, rows> seen{};
        std::size_t n = 0;
        eachRow([&](const auto& s) {
            if (s.report.line != line) return;
            ++n;
            if (s.report.position >= 0 && s.report.position < static_cast<int>(rows))
                ++seen[s.report.position];
        });
        if (n == 0) return false;
        for (std::size_t i = 0; i < rows; ++i)
            if (seen[i] != (i < n ? 1 : 0)) return false;
    }
    return true;
}

static_assert(std::apply([](const auto*... s) { return (sound(*s) && ...); }, table),
              "a row is not sound");
static_assert(distinct([](const auto& s) { return std::array<const char*, 2>{s.name}; }),
              "two rows name the same property");
static_assert(distinct([](const auto& s) { return std::array<const char*, 2>{s.key}; }),
              "two rows have the same key");
static_assert(distinct([](const auto& s) { return s.url.names; }), "two URL names are the same");
static_assert(reportPositionsDense(), "a report line's positions are not 0, 1, 2, ... each once");

}  // namespace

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

Values load(const platform::Defaults& store) {
    Values values;
    values.each([&store](const auto& setting, auto& value) { value = load(store, setting); });
    return values;
}

void write(plist::Dict& dict, const Values& values) {
    values.each([&dict](const auto& setting, const auto& value) { write(dict, setting, value); });
}

}  // namespace Settings
