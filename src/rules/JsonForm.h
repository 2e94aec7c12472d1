#pragma once
// Reading and writing the rules model's JSON form. Strict about types: a Bool is never a number,
// an integer must be a whole number within the 64-bit range, text is text. Keys a type does not
// know are ignored; keys are read in field order and the first problem ends the reading.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/JsonResult.h"

namespace JsonForm {

using Json = nlohmann::ordered_json;

// One JSON document from bytes, never throwing. A number written without a fractional part and
// within the 64-bit range is kept as an integer however it is spelt (30, 30.0, 3e1), decided
// from its text, not from a rounded double; every other number is kept as a real.
JsonResult<Json> parse(std::string_view text);

// Compact text of a document. Fails for a non-finite number (JSON has none) and for text that
// is not valid UTF-8, instead of writing something that reads back differently.
JsonResult<std::string> write(const Json& value);

std::string member(const std::string& path, std::string_view key);
std::string element(const std::string& path, std::size_t index);

// Reads one object's fields in order. After the first failure every further read does nothing,
// so a decoder reads all fields and asks failed() once.
class ObjectReader {
public:
    ObjectReader(const Json& value, std::string path);

    bool failed() const { return error_.has_value(); }
    const JsonError& error() const { return *error_; }

    void boolean(const char* key, bool& out);
    void integer(const char* key, std::int64_t& out);
    void integer(const char* key, std::optional<std::int64_t>& out);
    void real(const char* key, double& out);
    void text(const char* key, std::string& out);
    void texts(const char* key, std::vector<std::string>& out);

    // T provides static JsonResult<T> fromJson(const Json&, const std::string& path).
    template <typename T>
    void object(const char* key, T& out) {
        if (const Json* v = required(key)) readObject(*v, member(path_, key), out);
    }
    template <typename T>
    void object(const char* key, std::optional<T>& out) {
        out.reset();
        if (const Json* v = optional(key)) {
            T value;
            if (readObject(*v, member(path_, key), value)) out = std::move(value);
        }
    }
    template <typename T>
    void objects(const char* key, std::vector<T>& out) {
        out.clear();
        const Json* v = required(key);
        if (!v) return;
        const std::string path = member(path_, key);
        if (!v->is_array()) return mismatch(path, "an array", *v);
        out.reserve(v->size());
        for (std::size_t i = 0; i < v->size(); ++i) {
            T value;
            if (!readObject((*v)[i], element(path, i), value)) return;
            out.push_back(std::move(value));
        }
    }

private:
    // The value under a required key; nullptr (and the error recorded) when missing or null.
    const Json* required(const char* key);
    // The value under an optional key; nullptr when missing or null.
    const Json* optional(const char* key);
    void mismatch(const std::string& path, const char* expected, const Json& found);
    bool readInteger(const Json& v, const std::string& path, std::int64_t& out);

    template <typename T>
    bool readObject(const Json& v, const std::string& path, T& out) {
        if (failed()) return false;
        JsonResult<T> result = T::fromJson(v, path);
        if (!result) {
            error_ = result.error();
            return false;
        }
        out = std::move(result).value();
        return true;
    }

    const Json* object_ = nullptr;
    std::string path_;
    std::optional<JsonError> error_;
};

// Text to a value of T, through T::fromJson.
template <typename T>
JsonResult<T> decode(std::string_view text) {
    JsonResult<Json> document = parse(text);
    if (!document) return document.error();
    return T::fromJson(document.value(), std::string());
}

}  // namespace JsonForm
