#include "engine/Mode.h"

#include <cstddef>

namespace Modes {

namespace {

std::size_t index(Mode mode) {
    return static_cast<std::size_t>(mode);
}

constexpr std::array<const char*, 6> raws{"paper", "color", "sunset", "amber", "ember", "red"};
constexpr std::array<const char*, 6> titles{"Paper", "Color", "Sunset", "Amber", "Ember", "Red"};
constexpr std::array<const char*, 6> symbols{"doc.plaintext", "paintpalette", "sun.haze",
                                             "moon",          "flame",        "moon.stars"};

}  // namespace

const char* raw(Mode mode) {
    return raws[index(mode)];
}

std::optional<Mode> fromRaw(std::string_view text) {
    for (Mode mode : all)
        if (text == raws[index(mode)]) return mode;
    return std::nullopt;
}

const char* title(Mode mode) {
    return titles[index(mode)];
}

const char* symbol(Mode mode) {
    return symbols[index(mode)];
}

}  // namespace Modes
