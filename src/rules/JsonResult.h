#pragma once
// The outcome of reading or writing a JSON form: the value, or an error that says what was wrong
// and where. Nothing in the rules model throws out of its JSON functions.
#include <string>
#include <utility>
#include <variant>

struct JsonError {
    enum class Kind {
        InvalidJson,   // the bytes are not one well-formed JSON document
        KeyNotFound,   // a required key is missing
        TypeMismatch,  // a value of the wrong type, a null, or an integer that is not one
        InvalidValue,  // a value has no JSON form (a non-finite number, text that is not UTF-8)
    };
    Kind kind = Kind::InvalidJson;
    // Where, as keys and indexes from the document's top ("windDown.dnd", "apps[1].id"); empty
    // for the document itself.
    std::string path;
    std::string message;

    // One line for logs and tests, such as "key not found at windDown.dnd: ...".
    std::string describe() const;
};

template <typename T>
class JsonResult {
public:
    JsonResult(T value) : v_(std::move(value)) {}
    JsonResult(JsonError error) : v_(std::move(error)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Only when ok().
    const T& value() const& { return std::get<0>(v_); }
    T& value() & { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    const T* operator->() const { return &std::get<0>(v_); }

    // Only when !ok().
    const JsonError& error() const { return std::get<1>(v_); }

private:
    std::variant<T, JsonError> v_;
};
