#pragma once
// A limit on one application, known by its entry identifier: "builtin:" and a name for a
// built-in entry, "mac:" and a path for an application known by its path, or any other text.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "rules/JsonResult.h"

struct AppRule {
    std::string id;
    std::string name;
    std::optional<std::int64_t> dailyMinutes;  // absent: no daily allowance
    bool blockAlways = false;
    bool blockInFocus = false;
    bool blockInWindDown = false;
    // A daily block window, minutes of the day; there is one only when both ends are present.
    std::optional<std::int64_t> blockFrom;
    std::optional<std::int64_t> blockTo;

    nlohmann::ordered_json toJson() const;
    static JsonResult<AppRule> fromJson(const nlohmann::ordered_json& value,
                                        const std::string& path = {});
    JsonResult<std::string> encode() const;
    static JsonResult<AppRule> decode(std::string_view text);

    std::size_t hashValue() const;
    friend bool operator==(const AppRule&, const AppRule&) = default;
};

template <>
struct std::hash<AppRule> {
    std::size_t operator()(const AppRule& v) const noexcept { return v.hashValue(); }
};
