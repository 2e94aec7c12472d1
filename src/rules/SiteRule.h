/*
 * Plain value type for one site rule, with JSON conversion, field-by-field equality and a matching
 * hash.
 */
#pragma once
// A limit on one web site, known by its host.
#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "rules/JsonResult.h"

struct SiteRule {
    std::string host;
    // The three switches are independent flags, so several can be set at once.
    bool blockAlways = false;
    bool blockInFocus = false;
    bool blockInWindDown = false;

    nlohmann::ordered_json toJson() const;
    static JsonResult<SiteRule> fromJson(const nlohmann::ordered_json& value,
                                         const std::string& path = {});
    JsonResult<std::string> encode() const;
    static JsonResult<SiteRule> decode(std::string_view text);

    std::size_t hashValue() const;
    friend bool operator==(const SiteRule&, const SiteRule&) = default;
};

// Lets rules serve as keys in unordered containers.
template <>
struct std::hash<SiteRule> {
    std::size_t operator()(const SiteRule& v) const noexcept { return v.hashValue(); }
};
