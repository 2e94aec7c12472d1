#pragma once
// Stored baselines that no capture writes, each made from a real capture: what a restore must
// treat as no baseline at all (filters off, warmth and white point 0, Night Shift off), and the
// check that it did.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "host/State.h"
#include "platform/Plist.h"

namespace mirltest::garbled {

struct Row {
    const char* name;
    std::function<plist::Value(plist::Dict captured)> make;
};

inline const std::vector<Row>& rows() {
    using plist::Dict;
    using plist::Value;
    static const std::vector<Row> all = {
        {"OtherMembers",
         [](Dict) {
             return Value(Dict{{"a", 1}});
         }},
        {"NoDictionary", [](Dict) { return Value("baseline"); }},
        {"AMemberMissing",
         [](Dict d) {
             d.erase("warmth");
             return Value(d);
         }},
        {"NaN",
         [](Dict d) {
             d["warmth"] = std::numeric_limits<double>::quiet_NaN();
             return Value(d);
         }},
        {"InfiniteStrength",
         [](Dict d) {
             d["nsStrength"] = std::numeric_limits<double>::infinity();
             return Value(d);
         }},
        {"TextForANumber",
         [](Dict d) {
             d["reduce"] = "0.25";
             return Value(d);
         }},
        {"TextForASwitch",
         [](Dict d) {
             d["cat4"] = "yes";
             return Value(d);
         }},
        {"ATypeBeyondInt",
         [](Dict d) {
             d["type1"] = std::int64_t{1} << 40;
             return Value(d);
         }},
        {"AnExtraMember",
         [](Dict d) {
             d["a"] = 1;
             return Value(d);
         }},
    };
    return all;
}

// The simulated Mac after a restore without a baseline.
inline void expectReset(const host::Json& state, const std::string& label) {
    for (const char* category : {"1", "3", "4"})
        EXPECT_EQ(state["filters"]["categories"][category], false) << label << " cat" << category;
    EXPECT_EQ(state["filters"]["warmth"], 0.0) << label;
    EXPECT_EQ(state["filters"]["reduceWhitePoint"], 0.0) << label;
    EXPECT_EQ(state["nightShift"]["enabled"], false) << label;
}

}  // namespace mirltest::garbled
