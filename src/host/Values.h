#pragma once
// Typed reads of state values. The state file can be edited by hand, so a value of another JSON
// kind than expected counts as absent instead of throwing.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "host/State.h"

namespace host::values {

// The member of an object; nullptr when `object` is no object or has no such member.
inline const Json* member(const Json* object, std::string_view key) {
    if (!object || !object->is_object()) return nullptr;
    auto it = object->find(key);
    return it == object->end() ? nullptr : &*it;
}
inline const Json* member(const Json& object, std::string_view key) {
    return member(&object, key);
}

// A JSON integer (signed or unsigned) that fits in 64 signed bits; reals do not count.
inline std::optional<std::int64_t> integer(const Json* v) {
    if (!v) return std::nullopt;
    if (v->is_number_unsigned()) {
        auto u = v->get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    if (v->is_number_integer()) return v->get<std::int64_t>();
    return std::nullopt;
}

// Any JSON number, integer or real.
inline std::optional<double> number(const Json* v) {
    if (!v || !v->is_number()) return std::nullopt;
    return v->get<double>();
}

inline std::optional<bool> boolean(const Json* v) {
    if (!v || !v->is_boolean()) return std::nullopt;
    return v->get<bool>();
}

inline const std::string* string(const Json* v) {
    return v && v->is_string() ? v->get_ptr<const std::string*>() : nullptr;
}

// The member as an object to write into: created, or replaced when it holds another kind.
inline Json& objectAt(Json& parent, const std::string& key) {
    if (!parent.is_object()) parent = Json::object();
    Json& child = parent[key];
    if (!child.is_object()) child = Json::object();
    return child;
}

}  // namespace host::values
