#pragma once
// Hashing for the rules model's values: fields folded in order, so values that are equal field
// by field hash alike.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ValueHash {

inline void mix(std::size_t& seed, std::size_t h) {
    seed ^= h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

inline void add(std::size_t& seed, bool v) {
    mix(seed, v ? 0x51 : 0x2f);
}
inline void add(std::size_t& seed, std::int64_t v) {
    mix(seed, std::hash<std::int64_t>{}(v));
}
inline void add(std::size_t& seed, const std::string& v) {
    mix(seed, std::hash<std::string>{}(v));
}
// 0 and -0 are equal, so they must hash alike.
inline void add(std::size_t& seed, double v) {
    mix(seed, std::hash<double>{}(v == 0 ? 0.0 : v));
}

// T provides hashValue().
template <typename T>
inline auto add(std::size_t& seed, const T& v) -> decltype(v.hashValue(), void()) {
    mix(seed, v.hashValue());
}

template <typename T>
inline void add(std::size_t& seed, const std::optional<T>& v) {
    if (v) {
        mix(seed, 1);
        add(seed, *v);
    } else {
        mix(seed, 0);
    }
}

template <typename T>
inline void add(std::size_t& seed, const std::vector<T>& v) {
    mix(seed, v.size());
    for (const T& e : v) add(seed, e);
}

}  // namespace ValueHash
