#pragma once
// Property-list values with their kinds kept apart: a boolean is never an integer, an integer
// never a real. Callers that want "a value of the wrong type counts as absent" get exactly that
// from the typed accessors, which answer nullptr for any other kind.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace plist {

// A point in time as seconds since 2001-01-01 00:00:00 UTC, the property-list epoch.
struct Date {
    double secondsSince2001 = 0;
    static Date now();
    static Date fromUnix(double unixSeconds);
    double unixSeconds() const;
    friend bool operator==(const Date&, const Date&) = default;
};

class Value;
using Data = std::vector<std::uint8_t>;
using Array = std::vector<Value>;
using Dict = std::map<std::string, Value>;

enum class Kind { Boolean, Integer, Real, String, Date, Data, Array, Dictionary };

class Value {
public:
    using Storage = std::variant<bool, std::int64_t, double, std::string, Date, Data, Array, Dict>;

    Value() : v_(Dict{}) {}
    Value(bool b) : v_(b) {}
    template <typename I,
              std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>, int> = 0>
    Value(I i) : v_(static_cast<std::int64_t>(i)) {}
    Value(double d) : v_(d) {}
    Value(float f) : v_(static_cast<double>(f)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(Date d) : v_(d) {}
    Value(Data d) : v_(std::move(d)) {}
    Value(Array a) : v_(std::move(a)) {}
    Value(Dict d) : v_(std::move(d)) {}

    Kind kind() const { return static_cast<Kind>(v_.index()); }

    // nullptr unless the value is of exactly that kind.
    const bool* asBool() const { return std::get_if<bool>(&v_); }
    const std::int64_t* asInteger() const { return std::get_if<std::int64_t>(&v_); }
    const double* asReal() const { return std::get_if<double>(&v_); }
    const std::string* asString() const { return std::get_if<std::string>(&v_); }
    const Date* asDate() const { return std::get_if<Date>(&v_); }
    const Data* asData() const { return std::get_if<Data>(&v_); }
    const Array* asArray() const { return std::get_if<Array>(&v_); }
    const Dict* asDict() const { return std::get_if<Dict>(&v_); }
    Array* asArray() { return std::get_if<Array>(&v_); }
    Dict* asDict() { return std::get_if<Dict>(&v_); }

    const Storage& storage() const { return v_; }
    friend bool operator==(const Value&, const Value&) = default;

private:
    Storage v_;
};

// The number conversions of the settings readers: a stored number converts between integer,
// real and boolean form only when it is represented exactly in the wanted form (a boolean only
// from 0 or 1). Text never converts. Absent for anything else.
std::optional<bool> exactBool(const Value& v);
std::optional<std::int64_t> exactInteger(const Value& v);
std::optional<double> exactReal(const Value& v);

// Reading and writing whole documents. parse() accepts binary and XML property lists and answers
// nullopt for anything malformed or truncated (XML that is not well-formed UTF-8 included), or
// past withinBounds(); it never throws.
std::optional<Value> parse(const void* bytes, std::size_t size);
// Whether a document stays within the readers' bounds (host/Limits.h): arrays and dictionaries
// nested no deeper than kMaxDepth, and a binary one expanding to no more than kMaxElements
// values with no object inside itself. A linear scan that recurses into nothing. Other faults
// are left to parse().
bool withinBounds(const void* bytes, std::size_t size);
std::string toBinary(const Value& v);
std::string toXml(const Value& v);

}  // namespace plist
