#pragma once
// The six colour modes with the values each carries. A mode is stored by its raw name; any other
// text (letter case included) is no mode, and the reader falls back to the key's default.
#include <array>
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
double warmthPreset(Mode mode);
double inkPreset(Mode mode);

}  // namespace Modes
