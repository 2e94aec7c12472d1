#pragma once
// The nightly wind-down. Values built in code start from the defaults below; the JSON form
// needs every key all the same.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "rules/JsonResult.h"

struct WindDown {
    bool enabled = false;
    std::int64_t start = 1320;  // minute of the day, 22:00
    std::int64_t end = 390;     // minute of the day, 06:30
    // A colour mode's raw value ("paper", "color", "sunset", "amber", "ember", "red"); any text
    // is kept as it is.
    std::string mode = "ember";
    bool grayscale = true;
    bool dnd = true;
    double brightness = 0.5;
    bool onlyAllowed = false;
    // Entry identifiers in the forms of AppRule::id.
    std::vector<std::string> allowed = {"builtin:library", "builtin:notes"};

    nlohmann::ordered_json toJson() const;
    static JsonResult<WindDown> fromJson(const nlohmann::ordered_json& value,
                                         const std::string& path = {});
    JsonResult<std::string> encode() const;
    static JsonResult<WindDown> decode(std::string_view text);

    std::size_t hashValue() const;
    friend bool operator==(const WindDown&, const WindDown&) = default;
};

template <>
struct std::hash<WindDown> {
    std::size_t operator()(const WindDown& v) const noexcept { return v.hashValue(); }
};
