#include "engine/Settings.h"

#include <string_view>
#include <type_traits>

#include "engine/SettingsStore.h"

namespace Settings {
namespace {

using namespace SettingsStore;

// A row is sound when it has a key exactly when it is kept, its number's default lies in its
// range (the loader clamps every stored value into it) and, for an hour, its range is the day's,
// which is what the hour reader checks.
template <typename T>
constexpr bool sound(const Setting<T>& s) {
    if ((s.key != nullptr) != (s.kept != Kept::no)) return false;
    if constexpr (std::is_same_v<T, int>)
        if (s.range.min != hours.min || s.range.max != hours.max) return false;
    if constexpr (std::is_same_v<T, int> || std::is_same_v<T, double>)
        return s.fallback >= s.range.min && s.fallback <= s.range.max;
    return true;
}

consteval bool keysDistinct() {
    std::array<std::string_view, std::tuple_size_v<decltype(table)>> keys{};
    std::size_t n = 0;
    std::apply([&](const auto*... s) { ((s->key ? void(keys[n++] = s->key) : void()), ...); },
               table);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            if (keys[i] == keys[j]) return false;
    return true;
}

static_assert(std::apply([](const auto*... s) { return (sound(*s) && ...); }, table));
static_assert(keysDistinct());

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

}  // namespace Settings
