/*
 * Builds the same table of keys and values on every call, so a writer and a checker in separate
 * processes agree without exchanging data. It also supplies the PrintTo overloads that Google Test
 * finds through argument-dependent lookup, which is why they sit in the namespace of the types
 * they print.
 */
#pragma once
// Values of every property-list kind, shared by the tests and their helper process, so a value
// written in one process can be compared with what another reads.
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Plist.h"

namespace plist {

// Readable test failures: a value prints as its XML body.
inline void PrintTo(const Value& v, std::ostream* os) {
    const std::string open = "<plist version=\"1.0\">";
    std::string xml = toXml(v);
    auto begin = xml.find(open);
    auto end = xml.rfind("</plist>");
    // When either tag is not found, the XML is printed whole instead of being trimmed.
    if (begin != std::string::npos && end != std::string::npos && end > begin) {
        begin += open.size();
        xml = xml.substr(begin, end - begin);
    }
    // Flattens line breaks and tabs so that a nested value stays on one line of the failure
    // message.
    for (auto& c : xml)
        if (c == '\n' || c == '\t') c = ' ';
    *os << xml;
}

inline void PrintTo(const Date& d, std::ostream* os) {
    *os << "Date{" << d.secondsSince2001 << "}";
}

}  // namespace plist

namespace prefscases {

// The keys must be unique, because the whole table is written into one suite and a repeated key
// would overwrite an earlier value.
struct Case {
    const char* key;
    plist::Value value;
};

inline std::vector<Case> typedValues() {
    using plist::Value;
    // Look-alikes of different kinds, such as true, 1, 1.0 and "1", appear both alone and inside
    // containers. The real 9223372036854775808.0 is one more than the largest 64-bit integer, so
    // it has no integer form, and a third has no exact binary form, so it needs every digit of a
    // double to round-trip.
    return {
        {"boolTrue", Value(true)},
        {"boolFalse", Value(false)},
        {"integerOne", Value(1)},
        {"integerZero", Value(0)},
        {"integerNegative", Value(-42)},
        {"integerMax", Value(std::numeric_limits<std::int64_t>::max())},
        {"integerMin", Value(std::numeric_limits<std::int64_t>::min())},
        {"realOne", Value(1.0)},
        {"realZero", Value(0.0)},
        {"realThird", Value(1.0 / 3.0)},
        {"realTwo63", Value(9223372036854775808.0)},
        {"stringOne", Value("1")},
        {"stringEmpty", Value("")},
        {"stringUnicode", Value("Pâpier \u2713 \U0001F4C4")},
        {"date", Value(plist::Date{700000000.125})},
        {"dateBefore2001", Value(plist::Date{-978307200.25})},
        {"data", Value(plist::Data{0, 1, 2, 0xff})},
        {"dataEmpty", Value(plist::Data{})},
        {"array", Value(plist::Array{true, 1, 1.0, "1"})},
        {"dict", Value(plist::Dict{{"b", true},
                                   {"i", 1},
                                   {"r", 1.0},
                                   {"s", "1"},
                                   {"nested", plist::Dict{{"d", plist::Date{1.5}}}}})},
        {"dictEmpty", Value(plist::Dict{})},
    };
}

}  // namespace prefscases
