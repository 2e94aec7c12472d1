#pragma once
// The paper lock: while it holds, the engine shows no grey level below grayMin.
#include <array>
#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "rules/JsonResult.h"

struct PaperLock {
    double grayMin = 1.0;

    // The grey levels a locked level snaps to, weakest first.
    static constexpr std::array<double, 4> graySteps = {0.25, 0.5, 0.75, 1.0};

    // Not locked: 1.0. Locked: the largest step at most level + 0.001 (the slack keeps a level a
    // hair below a step on it), or the lowest step when there is none.
    static double snapGray(bool locked, double level);

    nlohmann::ordered_json toJson() const;
    static JsonResult<PaperLock> fromJson(const nlohmann::ordered_json& value,
                                          const std::string& path = {});
    JsonResult<std::string> encode() const;
    static JsonResult<PaperLock> decode(std::string_view text);

    std::size_t hashValue() const;
    friend bool operator==(const PaperLock&, const PaperLock&) = default;
};

template <>
struct std::hash<PaperLock> {
    std::size_t operator()(const PaperLock& v) const noexcept { return v.hashValue(); }
};
