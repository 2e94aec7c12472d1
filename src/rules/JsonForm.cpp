/*
 * Reads and writes JSON text and pulls typed fields out of objects, reporting failures as a
 * JsonError with a kind, a path and a message. Parsing feeds nlohmann's SAX events to a builder
 * that stores whole-number literals as integers, which the integer reads later rely on. An object
 * reader then fetches fields by key and keeps the first error; after that its reads do nothing
 * more than empty the optional and list outputs. Writing first looks for numbers JSON cannot hold.
 */
#include "rules/JsonForm.h"

#include <cmath>
#include <exception>
#include <limits>

// Gives for example: key not found at rules[2].id: no value for the key "id". An empty path stands
// for the top level value.
std::string JsonError::describe() const {
    const char* what = "invalid JSON";
    switch (kind) {
        case Kind::InvalidJson:
            what = "invalid JSON";
            break;
        case Kind::KeyNotFound:
            what = "key not found";
            break;
        case Kind::TypeMismatch:
            what = "type mismatch";
            break;
        case Kind::InvalidValue:
            what = "invalid value";
            break;
    }
    return std::string(what) + " at " + (path.empty() ? std::string("the document") : path) + ": " +
           message;
}

namespace JsonForm {

namespace {

// The integer a JSON number literal stands for, when it is a whole number within the 64-bit
// range, judged exactly from its digits: "1.0000000000000000001" is not whole, and
// "-9223372036854775809" is out of range although both round to doubles that look fine.
std::optional<std::int64_t> exactInteger(const std::string& literal) {
    std::size_t i = 0;
    const std::size_t n = literal.size();
    const bool negative = i < n && literal[i] == '-';
    if (negative) ++i;
    std::string digits;
    std::int64_t exponent = 0;
    while (i < n && literal[i] >= '0' && literal[i] <= '9') digits.push_back(literal[i++]);
    // Digits after the point join the same string and each lowers the exponent: "12.50" gives
    // digits 1250 and exponent -2.
    if (i < n && literal[i] == '.') {
        ++i;
        while (i < n && literal[i] >= '0' && literal[i] <= '9') {
            digits.push_back(literal[i++]);
            --exponent;
        }
    }
    if (i < n && (literal[i] == 'e' || literal[i] == 'E')) {
        ++i;
        bool exponentNegative = false;
        if (i < n && (literal[i] == '+' || literal[i] == '-'))
            exponentNegative = literal[i++] == '-';
        std::int64_t written = 0;
        // Capped: beyond a billion the answer no longer depends on the exact value.
        while (i < n && literal[i] >= '0' && literal[i] <= '9') {
            written = std::min<std::int64_t>(written * 10 + (literal[i++] - '0'), 1'000'000'000);
        }
        exponent += exponentNegative ? -written : written;
    }
    // Leftover characters mean the text is not a plain decimal number, so no integer is claimed
    // for it.
    if (i != n) return std::nullopt;

    const std::size_t first = digits.find_first_not_of('0');
    // No digit other than zero: "0.00", "-0.0" and "0e5" are all 0, whatever the exponent.
    if (first == std::string::npos) return 0;
    digits.erase(0, first);
    // Trailing zeros move into the exponent, so only its sign decides wholeness. "1.50e1" has
    // digits 150 and exponent -1, which becomes 15 and 0: the integer 15. The loop stops because
    // the first digit is not zero.
    while (digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }
    if (exponent < 0) return std::nullopt;
    // The largest 64-bit magnitude has 19 digits. This test also bounds the multiplying loop
    // below, which would otherwise run up to a billion times for "1e1000000000".
    if (static_cast<std::int64_t>(digits.size()) + exponent > 19) return std::nullopt;
    std::uint64_t magnitude = 0;  // at most 19 digits: always fits
    for (char c : digits) magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
    for (std::int64_t k = 0; k < exponent; ++k) magnitude *= 10;
    constexpr std::uint64_t maxPositive = std::numeric_limits<std::int64_t>::max();
    if (!negative) {
        if (magnitude > maxPositive) return std::nullopt;
        return static_cast<std::int64_t>(magnitude);
    }
    if (magnitude > maxPositive + 1) return std::nullopt;
    // The minimum has a magnitude one above the maximum, so it cannot be made by negating a
    // positive int64 and gets its own return.
    if (magnitude == maxPositive + 1) return std::numeric_limits<std::int64_t>::min();
    return -static_cast<std::int64_t>(magnitude);
}

// Builds the document like nlohmann's own reader, except for the integer rule above.
class DocumentBuilder : public nlohmann::json_sax<Json> {
public:
    Json root;
    std::string failure;

    bool null() override { return add(nullptr); }
    bool boolean(bool v) override { return add(v); }
    bool number_integer(number_integer_t v) override { return add(v); }
    bool number_unsigned(number_unsigned_t v) override { return add(v); }
    // The parser calls this for literals with a point or exponent and for integers beyond its
    // 64-bit types. "1e3" is stored as the integer 1000, while 2.5 stays a double.
    bool number_float(number_float_t v, const string_t& literal) override {
        if (std::optional<std::int64_t> whole = exactInteger(literal)) return add(*whole);
        return add(v);
    }
    bool string(string_t& v) override { return add(std::move(v)); }
    bool binary(binary_t&) override {
        failure = "binary values are not JSON";
        return false;
    }
    bool start_object(std::size_t) override { return open(Json::value_t::object); }
    // Creates the entry, or finds the one already there, and remembers it for the value that
    // follows. With a duplicate key the later value replaces the earlier: {"a":1,"a":2} leaves a
    // as 2.
    bool key(string_t& k) override {
        slot_ = &(*stack_.back())[k];
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Json::value_t::array); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& e) override {
        failure = e.what();
        return false;
    }

private:
    // Puts a value where the parser currently stands: the root, the end of the innermost array, or
    // the slot of the last key. The returned pointer lets open() push a new container.
    template <typename V>
    Json* place(V&& v) {
        if (stack_.empty()) {
            root = Json(std::forward<V>(v));
            return &root;
        }
        Json* top = stack_.back();
        if (top->is_array()) {
            top->emplace_back(std::forward<V>(v));
            return &top->back();
        }
        *slot_ = Json(std::forward<V>(v));
        return slot_;
    }
    template <typename V>
    bool add(V&& v) {
        place(std::forward<V>(v));
        return true;
    }
    // The container is placed before it is pushed, since place() needs its parent on top of the
    // stack. Passing the bare type makes an empty array or object.
    bool open(Json::value_t type) {
        stack_.push_back(place(type));
        return true;
    }
    bool close() {
        stack_.pop_back();
        return true;
    }

    // Containers still open, outermost first. Only the innermost grows, so the pointers to
    // the others stay valid.
    std::vector<Json*> stack_;
    // Set by key() and used by the value right after it; the next key may grow the object and move
    // its entries.
    Json* slot_ = nullptr;
};

const char* typeName(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a Bool";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "an integer";
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::string:
            return "text";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        default:
            return "a value of another kind";
    }
}

// The first number in the document that JSON cannot carry.
std::optional<std::string> nonFiniteAt(const Json& v, const std::string& path) {
    // The path is the result, so an empty string here means the top level value itself is not
    // finite, while nullopt means nothing was found.
    if (v.is_number_float() && !std::isfinite(v.get<double>())) return path;
    if (v.is_object()) {
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (auto at = nonFiniteAt(it.value(), member(path, it.key()))) return at;
        }
    } else if (v.is_array()) {
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (auto at = nonFiniteAt(v[i], element(path, i))) return at;
        }
    }
    return std::nullopt;
}

}  // namespace

JsonResult<Json> parse(std::string_view text) {
    DocumentBuilder builder;
    try {
        // The last two arguments demand that the whole text is one document and refuse comments,
        // so "1 2" fails.
        const bool ok = Json::sax_parse(text.begin(), text.end(), &builder,
                                        nlohmann::ordered_json::input_format_t::json, true, false);
        if (!ok) {
            return JsonError{JsonError::Kind::InvalidJson, "",
                             builder.failure.empty() ? "not a JSON document" : builder.failure};
        }
    } catch (const std::exception& e) {
        return JsonError{JsonError::Kind::InvalidJson, "", e.what()};
    }
    // The root is a member, not a local variable, so without the move the whole tree would be
    // copied.
    return std::move(builder.root);
}

JsonResult<std::string> write(const Json& value) {
    // dump() would silently write NaN or infinity as null, so these are caught first, with their
    // path.
    if (std::optional<std::string> at = nonFiniteAt(value, std::string())) {
        return JsonError{JsonError::Kind::InvalidValue, *at, "a number that is not finite"};
    }
    try {
        return value.dump();
    } catch (const std::exception& e) {
        // dump() throws on text that is not valid UTF-8; the exception gives no place in the
        // document, hence the empty path.
        return JsonError{JsonError::Kind::InvalidValue, "", e.what()};
    }
}

// member("rules[2]", "id") is "rules[2].id"; at the top level the key stands alone, without a
// leading dot.
std::string member(const std::string& path, std::string_view key) {
    if (path.empty()) return std::string(key);
    std::string out = path;
    out += '.';
    out += key;
    return out;
}

std::string element(const std::string& path, std::size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

// Keeps a pointer to the value, which must outlive the reader. For anything but an object the
// error is recorded at once, and the failed() checks then keep object_ from being used.
ObjectReader::ObjectReader(const Json& value, std::string path) : path_(std::move(path)) {
    if (value.is_object()) {
        object_ = &value;
    } else {
        mismatch(path_, "an object", value);
    }
}

// A missing key and an explicit null are different errors here: KeyNotFound and TypeMismatch. A
// null result always comes with an error set, so callers just return.
const Json* ObjectReader::required(const char* key) {
    if (failed()) return nullptr;
    auto it = object_->find(key);
    if (it == object_->end()) {
        error_ = JsonError{JsonError::Kind::KeyNotFound, member(path_, key),
                           std::string("no value for the key \"") + key + "\""};
        return nullptr;
    }
    if (it->is_null()) {
        error_ = JsonError{JsonError::Kind::TypeMismatch, member(path_, key),
                           std::string("null for the required key \"") + key + "\""};
        return nullptr;
    }
    return &*it;
}

// A null result is not an error by itself: absent and null both mean no value.
const Json* ObjectReader::optional(const char* key) {
    if (failed()) return nullptr;
    auto it = object_->find(key);
    if (it == object_->end() || it->is_null()) return nullptr;
    return &*it;
}

void ObjectReader::mismatch(const std::string& path, const char* expected, const Json& found) {
    // An earlier error stays, so the report names the first problem met.
    if (failed()) return;
    error_ = JsonError{JsonError::Kind::TypeMismatch, path,
                       std::string("expected ") + expected + ", found " + typeName(found)};
}

bool ObjectReader::readInteger(const Json& v, const std::string& path, std::int64_t& out) {
    // nlohmann's is_number_integer() is true for unsigned values too, so the second test leaves
    // only signed ones. A parsed 5 is unsigned and takes the next branch, where values above the
    // int64 maximum are refused.
    if (v.is_number_integer() && !v.is_number_unsigned()) {
        out = v.get<std::int64_t>();
        return true;
    }
    if (v.is_number_unsigned()) {
        const std::uint64_t u = v.get<std::uint64_t>();
        if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            out = static_cast<std::int64_t>(u);
            return true;
        }
        error_ =
            JsonError{JsonError::Kind::TypeMismatch, path, "an integer out of the 64-bit range"};
        return false;
    }
    // Whole literals such as 2.0 became integers in parse(), so a double from there is fractional
    // or too large.
    if (v.is_number_float()) {
        error_ = JsonError{JsonError::Kind::TypeMismatch, path,
                           "a number with a fractional part or out of the 64-bit range where "
                           "an integer is expected"};
        return false;
    }
    mismatch(path, "an integer", v);
    return false;
}

void ObjectReader::boolean(const char* key, bool& out) {
    const Json* v = required(key);
    if (!v) return;
    if (!v->is_boolean()) return mismatch(member(path_, key), "a Bool", *v);
    out = v->get<bool>();
}

void ObjectReader::integer(const char* key, std::int64_t& out) {
    if (const Json* v = required(key)) readInteger(*v, member(path_, key), out);
}

void ObjectReader::integer(const char* key, std::optional<std::int64_t>& out) {
    // Emptied first, so a missing, null or wrong value never leaves an old number behind.
    out.reset();
    const Json* v = optional(key);
    if (!v) return;
    std::int64_t value = 0;
    if (readInteger(*v, member(path_, key), value)) out = value;
}

void ObjectReader::real(const char* key, double& out) {
    const Json* v = required(key);
    if (!v) return;
    // Integers count as well: parse() stores "3.0" as the integer 3, and a test for doubles alone
    // would refuse it.
    if (!v->is_number()) return mismatch(member(path_, key), "a number", *v);
    out = v->get<double>();
}

void ObjectReader::text(const char* key, std::string& out) {
    const Json* v = required(key);
    if (!v) return;
    if (!v->is_string()) return mismatch(member(path_, key), "text", *v);
    out = v->get<std::string>();
}

// Stops at the first element that is not text, keeping those before it: ["a", 5] under "names"
// leaves "a" in the list and an error at names[1].
void ObjectReader::texts(const char* key, std::vector<std::string>& out) {
    out.clear();
    const Json* v = required(key);
    if (!v) return;
    const std::string path = member(path_, key);
    if (!v->is_array()) return mismatch(path, "an array", *v);
    for (std::size_t i = 0; i < v->size(); ++i) {
        const Json& e = (*v)[i];
        if (!e.is_string()) return mismatch(element(path, i), "text", e);
        out.push_back(e.get<std::string>());
    }
}

}  // namespace JsonForm
