#pragma once
// The whole limits configuration: application and site rules, the wind-down, the switches and
// periods, and the optional paper lock.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/AppRule.h"
#include "rules/JsonResult.h"
#include "rules/PaperLock.h"
#include "rules/SiteRule.h"
#include "rules/WindDown.h"

struct Rules {
    std::vector<AppRule> apps;
    std::vector<SiteRule> sites;
    WindDown windDown;
    bool lockSystemTools = false;
    bool blockOtherBrowsers = true;
    bool keepAlive = true;
    std::int64_t unlockDelayMinutes = 10;
    std::int64_t graceMinutes = 5;
    std::int64_t gracePerDay = 1;
    std::optional<PaperLock> paperLock;
    // Absent: limits reset daily; 0: never; otherwise every max(value, 1440) minutes.
    std::optional<std::int64_t> resetMinutes;

    nlohmann::ordered_json toJson() const;
    static JsonResult<Rules> fromJson(const nlohmann::ordered_json& value,
                                      const std::string& path = {});
    JsonResult<std::string> encode() const;
    static JsonResult<Rules> decode(std::string_view text);

    std::size_t hashValue() const;
    friend bool operator==(const Rules&, const Rules&) = default;
};

template <>
struct std::hash<Rules> {
    std::size_t operator()(const Rules& v) const noexcept { return v.hashValue(); }
};
