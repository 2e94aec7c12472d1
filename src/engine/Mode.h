#pragma once
// The six colour modes with the values each carries. A mode is stored by its raw name; any other
// text (letter case included) is no mode, and the reader falls back to the key's default.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

enum class Mode { paper, color, sunset, amber, ember, red };

namespace Modes {

inline constexpr std::array<Mode, 6> all{Mode::paper, Mode::color, Mode::sunset,
                                         Mode::amber, Mode::ember, Mode::red};

const char* raw(Mode mode);
std::optional<Mode> fromRaw(std::string_view raw);
// The raw name with its first letter capitalised, for tiles and menus.
const char* title(Mode mode);
// The name of the symbol image drawn on the mode's tile.
const char* symbol(Mode mode);
// Six warmth values, then six ink values, by the mode's position. Constant, so the settings
// table can take paper's presets as the defaults of warmth and ink.
inline constexpr std::array<double, 12> presets{0.25, 0.2, 0.5, 0.85, 1.0,  1.0,
                                                0.25, 0.3, 0.2, 0.15, 0.45, 0.2};
constexpr double warmthPreset(Mode mode) {
    return presets[static_cast<std::size_t>(mode)];
}
constexpr double inkPreset(Mode mode) {
    return presets[6 + static_cast<std::size_t>(mode)];
}

}  // namespace Modes
