#pragma once
// The colour modes, one row each: everything a mode carries is in `rows` below, and every user
// asks a mode's row for it. A mode is stored by its raw name; any other text (letter case
// included) is no mode, and the reader falls back to the key's default.
//
// Adding a mode is its enumerator and its row: a row missing, extra or out of order does not
// compile.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

// `count` is no mode: it is the number of modes, which sizes the table.
enum class Mode { paper, color, sunset, amber, ember, red, count };

namespace Modes {

// The colour filter a mode shows (LookPlan turns it into the system's filters).
enum class Filter {
    gray,   // the grey filter while grayscale is on, at grayLevel
    color,  // the grey filter while grayscale is on, at colorLevel
    red,    // the red single-colour filter, on whatever grayscale says, at grayLevel
};

struct Row {
    Mode mode;
    const char* raw;     // the stored name
    const char* title;   // the raw name capitalised, for tiles and menus
    const char* symbol;  // the symbol image drawn on the mode's tile
    double warmth;       // the presets a change to this mode loads
    double ink;
    Filter filter;
};

inline constexpr std::size_t count = static_cast<std::size_t>(Mode::count);

// clang-format off
inline constexpr std::array<Row, count> rows{{
//   mode          raw       title     symbol           warmth ink   filter
    {Mode::paper,  "paper",  "Paper",  "doc.plaintext", 0.25,  0.25, Filter::gray},
    {Mode::color,  "color",  "Color",  "paintpalette",  0.2,   0.3,  Filter::color},
    {Mode::sunset, "sunset", "Sunset", "sun.haze",      0.5,   0.2,  Filter::gray},
    {Mode::amber,  "amber",  "Amber",  "moon",          0.85,  0.15, Filter::gray},
    {Mode::ember,  "ember",  "Ember",  "flame",         1.0,   0.45, Filter::gray},
    {Mode::red,    "red",    "Red",    "moon.stars",    1.0,   0.2,  Filter::red},
}};
// clang-format on

consteval bool rowsInEnumOrder() {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].mode != static_cast<Mode>(i) || !rows[i].raw) return false;
    return true;
}
static_assert(rowsInEnumOrder(), "one row per mode, in the enumeration's order");

constexpr const Row& row(Mode mode) {
    return rows[static_cast<std::size_t>(mode)];
}

// The modes in order; the panel's grid and menus follow it.
inline constexpr std::array<Mode, count> all = [] {
    std::array<Mode, count> modes{};
    for (std::size_t i = 0; i < count; ++i) modes[i] = rows[i].mode;
    return modes;
}();

constexpr const char* raw(Mode mode) {
    return row(mode).raw;
}
std::optional<Mode> fromRaw(std::string_view raw);
// Constant, so the settings table takes paper's presets as the defaults of warmth and ink.
constexpr double warmthPreset(Mode mode) {
    return row(mode).warmth;
}
constexpr double inkPreset(Mode mode) {
    return row(mode).ink;
}

}  // namespace Modes
