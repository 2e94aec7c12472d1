#include "platform/Plist.h"

#include <plist/plist.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

#include "host/Limits.h"

namespace plist {

namespace {

// Seconds between the Unix epoch and 2001-01-01 00:00:00 UTC.
constexpr double kUnixTo2001 = 978307200.0;
// 2^63: the first double beyond the int64 range.
constexpr double kTwo63 = 9223372036854775808.0;

}  // namespace

Date Date::now() {
    // Whole milliseconds: the precision stored dates keep (see dateNode below), so a date taken
    // now reads back unchanged.
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::system_clock::now().time_since_epoch())
                  .count();
    return Date{static_cast<double>(ms - 978307200000LL) / 1000.0};
}

Date Date::fromUnix(double unixSeconds) {
    return Date{unixSeconds - kUnixTo2001};
}

double Date::unixSeconds() const {
    return secondsSince2001 + kUnixTo2001;
}

std::optional<bool> exactBool(const Value& v) {
    if (auto b = v.asBool()) return *b;
    if (auto i = v.asInteger()) {
        if (*i == 0 || *i == 1) return *i == 1;
        return std::nullopt;
    }
    if (auto r = v.asReal()) {
        if (*r == 0.0 || *r == 1.0) return *r == 1.0;
    }
    return std::nullopt;
}

std::optional<std::int64_t> exactInteger(const Value& v) {
    if (auto i = v.asInteger()) return *i;
    if (auto b = v.asBool()) return *b ? 1 : 0;
    if (auto r = v.asReal()) {
        // The range test comes first: converting a double outside int64 is undefined.
        if (std::isfinite(*r) && *r >= -kTwo63 && *r < kTwo63 && std::trunc(*r) == *r)
            return static_cast<std::int64_t>(*r);
    }
    return std::nullopt;
}

std::optional<double> exactReal(const Value& v) {
    if (auto r = v.asReal()) return *r;
    if (auto b = v.asBool()) return *b ? 1.0 : 0.0;
    if (auto i = v.asInteger()) {
        double d = static_cast<double>(*i);
        // Integers near INT64_MAX round up to 2^63, which does not convert back.
        if (d < kTwo63 && static_cast<std::int64_t>(d) == *i) return d;
    }
    return std::nullopt;
}

namespace {

struct NodeDeleter {
    void operator()(void* node) const {
        if (node) plist_free(node);
    }
};
using Node = std::unique_ptr<void, NodeDeleter>;

// libplist 2.2 keeps a date as whole seconds and microseconds, and its binary reader truncates
// the stored double, which can cost a microsecond. Dates are therefore stored in whole
// milliseconds and rounded to the nearest millisecond when read back, so a stored date reads
// back exactly. Its range is that of the seconds field (1933 to 2069).
constexpr double kMinDateMs = -2147483648.0 * 1000.0;
constexpr double kMaxDateMs = 2147483647.0 * 1000.0 + 999.0;

plist_t dateNode(const Date& d) {
    double ms = std::round(d.secondsSince2001 * 1000.0);
    if (!std::isfinite(ms)) ms = std::isnan(ms) ? 0.0 : (ms > 0 ? kMaxDateMs : kMinDateMs);
    if (ms < kMinDateMs) ms = kMinDateMs;
    if (ms > kMaxDateMs) ms = kMaxDateMs;
    auto whole = static_cast<std::int64_t>(ms);
    std::int64_t sec = whole / 1000, rem = whole % 1000;
    if (rem < 0) {
        sec -= 1;
        rem += 1000;
    }
    return plist_new_date(static_cast<std::int32_t>(sec), static_cast<std::int32_t>(rem * 1000));
}

Date dateFromNode(plist_t node) {
    std::int32_t sec = 0, usec = 0;
    plist_get_date_val(node, &sec, &usec);
    // The reader splits a negative stored value into its truncated seconds and the magnitude
    // of the rest. (A date in the last second before 2001 comes back as if after it.)
    double fraction = std::abs(static_cast<double>(usec)) / 1e6;
    double t = sec < 0 || usec < 0 ? sec - fraction : sec + fraction;
    return Date{std::round(t * 1000.0) / 1000.0};
}

// An integer node that libplist keeps as an unsigned value above INT64_MAX (a 128-bit binary
// integer, or a large XML literal) prints without a sign; a negative one prints with it.
bool isUnsignedAboveInt64(plist_t node) {
    Node copy(plist_copy(node));
    char* xml = nullptr;
    std::uint32_t length = 0;
    plist_to_xml(copy.get(), &xml, &length);
    if (!xml) return false;
    bool negative = std::strstr(xml, "<integer>-") != nullptr;
    plist_to_xml_free(xml);
    return !negative;
}

// nullopt for node kinds that have no Value (UID, null, stray keys).
std::optional<Value> fromNode(plist_t node, int depth) {
    // The documents given to the parser were checked for depth already; this only backs it up.
    if (!node || depth >= static_cast<int>(host::limits::kMaxDepth)) return std::nullopt;
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            std::uint8_t b = 0;
            plist_get_bool_val(node, &b);
            return Value(b != 0);
        }
        case PLIST_UINT: {
            std::uint64_t u = 0;
            plist_get_uint_val(node, &u);
            if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                return Value(static_cast<std::int64_t>(u));
            // Values above INT64_MAX have no int64 form; they read as the nearest real, so the
            // integer readers see them as out of range instead of as a wrapped negative number.
            if (isUnsignedAboveInt64(node)) return Value(static_cast<double>(u));
            return Value(static_cast<std::int64_t>(u));
        }
        case PLIST_REAL: {
            double d = 0;
            plist_get_real_val(node, &d);
            return Value(d);
        }
        case PLIST_STRING: {
            std::uint64_t length = 0;
            const char* s = plist_get_string_ptr(node, &length);
            return Value(std::string(s ? s : "", s ? length : 0));
        }
        case PLIST_DATE:
            return Value(dateFromNode(node));
        case PLIST_DATA: {
            std::uint64_t length = 0;
            const char* p = plist_get_data_ptr(node, &length);
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(p);
            return Value(p ? Data(bytes, bytes + length) : Data{});
        }
        case PLIST_ARRAY: {
            Array out;
            std::uint32_t n = plist_array_get_size(node);
            out.reserve(n);
            for (std::uint32_t i = 0; i < n; ++i) {
                auto item = fromNode(plist_array_get_item(node, i), depth + 1);
                if (!item) return std::nullopt;
                out.push_back(std::move(*item));
            }
            return Value(std::move(out));
        }
        case PLIST_DICT: {
            Dict out;
            plist_dict_iter it = nullptr;
            plist_dict_new_iter(node, &it);
            if (!it) return std::nullopt;
            bool ok = true;
            for (;;) {
                char* key = nullptr;
                plist_t item = nullptr;
                plist_dict_next_item(node, it, &key, &item);
                if (!item) {
                    std::free(key);
                    break;
                }
                auto value = fromNode(item, depth + 1);
                if (!key || !value) {
                    std::free(key);
                    ok = false;
                    break;
                }
                out.insert_or_assign(std::string(key), std::move(*value));
                std::free(key);
            }
            std::free(it);
            if (!ok) return std::nullopt;
            return Value(std::move(out));
        }
        default:
            return std::nullopt;
    }
}

plist_t toNode(const Value& v) {
    return std::visit(
        [](const auto& x) -> plist_t {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, bool>) {
                return plist_new_bool(x ? 1 : 0);
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                // Negative values travel as their two's-complement bits, which libplist writes
                // and reads back as a signed 8-byte integer.
                return plist_new_uint(static_cast<std::uint64_t>(x));
            } else if constexpr (std::is_same_v<T, double>) {
                return plist_new_real(x);
            } else if constexpr (std::is_same_v<T, std::string>) {
                // libplist strings end at the first NUL.
                return plist_new_string(x.c_str());
            } else if constexpr (std::is_same_v<T, Date>) {
                return dateNode(x);
            } else if constexpr (std::is_same_v<T, Data>) {
                return plist_new_data(reinterpret_cast<const char*>(x.data()), x.size());
            } else if constexpr (std::is_same_v<T, Array>) {
                plist_t a = plist_new_array();
                for (const auto& item : x) plist_array_append_item(a, toNode(item));
                return a;
            } else {
                plist_t d = plist_new_dict();
                for (const auto& [key, item] : x) plist_dict_set_item(d, key.c_str(), toNode(item));
                return d;
            }
        },
        v.storage());
}

template <typename Writer, typename Freer>
std::string serialize(const Value& v, Writer write, Freer release) {
    Node root(toNode(v));
    char* out = nullptr;
    std::uint32_t length = 0;
    write(root.get(), &out, &length);
    if (!out) return {};
    std::string result(out, length);
    release(out);
    return result;
}

// libplist 2.2 aborts on a UTF-16 string holding U+0000 once it is used as a dictionary key (it
// checks the decoded length against strlen). Such a document is rejected up front: this walks
// the binary offset table and looks at every UTF-16 string object. Whatever else is wrong with
// the document is left to the parser.
bool hasUnicodeNul(const unsigned char* p, std::size_t n) {
    constexpr std::size_t kMagic = 8, kTrailer = 32;
    if (n < kMagic + kTrailer || std::memcmp(p, "bplist00", kMagic) != 0) return false;
    auto be = [&](std::size_t at, std::size_t width) {
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < width; ++i) v = (v << 8) | p[at + i];
        return v;
    };
    const std::size_t trailer = n - kTrailer;
    const std::size_t offsetSize = p[trailer + 6];
    const std::uint64_t objects = be(trailer + 8, 8);
    const std::uint64_t table = be(trailer + 24, 8);
    if (offsetSize < 1 || offsetSize > 8 || table > trailer) return false;
    if (objects > (trailer - table) / offsetSize) return false;
    for (std::uint64_t i = 0; i < objects; ++i) {
        std::uint64_t at = be(static_cast<std::size_t>(table + i * offsetSize), offsetSize);
        if (at >= trailer || (p[at] & 0xF0) != 0x60) continue;
        std::uint64_t count = p[at] & 0x0F;
        std::uint64_t start = at + 1;
        if (count == 0x0F) {
            if (start >= trailer || (p[start] & 0xF0) != 0x10) continue;
            std::size_t width = std::size_t{1} << (p[start] & 0x0F);
            if (width > 8 || start + 1 + width > trailer) continue;
            count = be(static_cast<std::size_t>(start + 1), width);
            start += 1 + width;
        }
        if (count > (trailer - start) / 2) continue;
        for (std::uint64_t k = 0; k < count; ++k)
            if (p[start + 2 * k] == 0 && p[start + 2 * k + 1] == 0) return true;
    }
    return false;
}

// The objects of a binary property list, as far as the depth check needs them: where each
// container's references are. An object or reference past the end is left to the parser, which
// rejects it.
class BinaryObjects {
public:
    static std::optional<BinaryObjects> open(const unsigned char* p, std::size_t n) {
        constexpr std::size_t kMagic = 8, kTrailer = 32;
        if (n < kMagic + kTrailer || std::memcmp(p, "bplist00", kMagic) != 0) return std::nullopt;
        BinaryObjects o(p, n - kTrailer);
        const std::size_t trailer = o.end_;
        o.offsetSize_ = p[trailer + 6];
        o.refSize_ = p[trailer + 7];
        o.count_ = o.be(trailer + 8, 8);
        o.top_ = o.be(trailer + 16, 8);
        o.table_ = o.be(trailer + 24, 8);
        if (o.offsetSize_ < 1 || o.offsetSize_ > 8 || o.refSize_ < 1 || o.refSize_ > 8 ||
            o.table_ > trailer || o.count_ > (trailer - o.table_) / o.offsetSize_ ||
            o.top_ >= o.count_)
            return std::nullopt;
        return o;
    }
    std::uint64_t count() const { return count_; }
    std::uint64_t top() const { return top_; }

    // The references of object `index`: where they start and how many; none for a scalar.
    struct Refs {
        bool container = false;
        std::size_t start = 0;
        std::uint64_t count = 0;
    };
    Refs refsOf(std::uint64_t index) const {
        const std::uint64_t at =
            be(static_cast<std::size_t>(table_ + index * offsetSize_), offsetSize_);
        if (at >= end_) return {};
        const unsigned kind = p_[at] >> 4;
        // 0xA array, 0xB ordered set, 0xC set: one reference per item; 0xD dictionary: the keys'
        // references, then the values'.
        if (kind < 0xA || kind > 0xD) return {};
        std::uint64_t count = p_[at] & 0x0F;
        std::uint64_t start = at + 1;
        if (count == 0x0F) {
            if (start >= end_ || (p_[start] & 0xF0) != 0x10) return {};
            const std::size_t width = std::size_t{1} << (p_[start] & 0x0F);
            if (width > 8 || start + 1 + width > end_) return {};
            count = be(static_cast<std::size_t>(start + 1), width);
            start += 1 + width;
        }
        if (kind == 0xD) {
            if (count > std::numeric_limits<std::uint64_t>::max() / 2) return {};
            count *= 2;
        }
        if (count > (end_ - start) / refSize_) return {};
        return {true, static_cast<std::size_t>(start), count};
    }
    // The object a reference names; count() when it names none.
    std::uint64_t ref(const Refs& refs, std::uint64_t k) const {
        const std::uint64_t index =
            be(refs.start + static_cast<std::size_t>(k) * refSize_, refSize_);
        return index < count_ ? index : count_;
    }

private:
    BinaryObjects(const unsigned char* p, std::size_t end) : p_(p), end_(end) {}
    std::uint64_t be(std::size_t at, std::size_t width) const {
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < width; ++i) v = (v << 8) | p_[at + i];
        return v;
    }
    const unsigned char* p_;
    std::size_t end_;  // where the trailer starts
    std::size_t offsetSize_ = 0, refSize_ = 0;
    std::uint64_t count_ = 0, top_ = 0, table_ = 0;
};

// libplist 2.2 parses nesting by recursion, and gives every reference to a shared object a copy
// of its own. So before it sees a binary document, the tree it would build is measured here,
// depth first with a stack of our own and each object measured once: no deeper than
// kMaxDepth, no more than kMaxElements values, and no object inside itself.
bool binaryWithinBounds(const BinaryObjects& objects) {
    constexpr std::uint64_t kUnseen = 0, kOpen = std::numeric_limits<std::uint64_t>::max();
    // Per object: how many values it stands for once measured (itself included).
    std::vector<std::uint64_t> size(static_cast<std::size_t>(objects.count()), kUnseen);
    struct Frame {
        std::uint64_t index;
        BinaryObjects::Refs refs;
        std::uint64_t next = 0;
        std::uint64_t total = 1;
    };
    std::vector<Frame> stack;
    auto enter = [&](std::uint64_t index) {
        size[index] = kOpen;
        stack.push_back({index, objects.refsOf(index)});
        return stack.size() <= host::limits::kMaxDepth;
    };
    if (!enter(objects.top())) return false;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.refs.count) {
            size[frame.index] = frame.total;
            const std::uint64_t total = frame.total;
            stack.pop_back();
            if (!stack.empty()) {
                stack.back().total += total;
                if (stack.back().total > host::limits::kMaxElements) return false;
            }
            continue;
        }
        const std::uint64_t child = objects.ref(frame.refs, frame.next++);
        if (child == objects.count()) continue;  // names nothing: the parser rejects it
        if (size[child] == kOpen) return false;  // inside itself
        if (size[child] != kUnseen) {
            frame.total += size[child];
            if (frame.total > host::limits::kMaxElements) return false;
            continue;
        }
        if (!objects.refsOf(child).container) {
            size[child] = 1;
            frame.total += 1;
            if (frame.total > host::limits::kMaxElements) return false;
            continue;
        }
        if (!enter(child)) return false;
    }
    return true;
}

// The nesting of <array> and <dict> elements in an XML document. It skips what libplist's reader
// skips, the way that reader does (comments, processing instructions and DOCTYPE declarations,
// double-quoted text inside a tag), so nothing hidden from it can nest there; CDATA sections
// and other text hold no elements for either.
bool xmlWithinDepth(std::string_view xml) {
    std::size_t depth = 0;
    std::size_t i = 0;
    // Moves i past the next `end` (or to the end), stepping over double-quoted text if asked.
    auto skipPast = [&](std::string_view end, bool quotes) {
        while (i < xml.size() && xml.compare(i, end.size(), end) != 0) {
            if (quotes && xml[i] == '"') {
                const std::size_t close = xml.find('"', i + 1);
                i = close == std::string_view::npos ? xml.size() : close;
            }
            ++i;
        }
        i = std::min(xml.size(), i + end.size());
    };
    while ((i = xml.find('<', i)) != std::string_view::npos) {
        const std::string_view rest = xml.substr(i);
        if (rest.starts_with("<!--")) {
            i += 4;
            skipPast("-->", false);
        } else if (rest.starts_with("<![CDATA[")) {
            i += 9;
            skipPast("]]>", false);
        } else if (rest.starts_with("<?")) {
            i += 2;
            skipPast("?>", true);
        } else if (rest.starts_with("<!DOCTYPE")) {
            // To its '>', or past "]>" when it holds declarations in brackets.
            i += 9;
            while (i < xml.size() && xml[i] != '[' && xml[i] != '>') {
                if (xml[i] == '"') {
                    const std::size_t close = xml.find('"', i + 1);
                    i = close == std::string_view::npos ? xml.size() : close;
                }
                ++i;
            }
            if (i < xml.size() && xml[i] == '[')
                skipPast("]>", true);
            else
                ++i;
        } else {
            const bool closing = rest.size() > 1 && rest[1] == '/';
            std::size_t j = i + (closing ? 2 : 1);
            const std::size_t nameStart = j;
            while (j < xml.size() && xml[j] != '>' && xml[j] != '/' && xml[j] != '<' &&
                   xml[j] != ' ' && xml[j] != '\t' && xml[j] != '\n' && xml[j] != '\r')
                ++j;
            const std::string_view name = xml.substr(nameStart, j - nameStart);
            i = j;
            skipPast(">", true);
            const bool empty = i >= 2 && xml[i - 1] == '>' && xml[i - 2] == '/';
            if (name == "array" || name == "dict") {
                if (closing) {
                    if (depth > 0) --depth;
                } else if (!empty && ++depth > host::limits::kMaxDepth) {
                    return false;
                }
            }
        }
    }
    return true;
}

}  // namespace

bool withinBounds(const void* bytes, std::size_t size) {
    if (!bytes) return true;
    const auto* p = static_cast<const unsigned char*>(bytes);
    if (size >= 8 && std::memcmp(p, "bplist00", 8) == 0) {
        // A trailer that makes no sense is refused here: what the walk cannot follow, it cannot
        // vouch for.
        auto objects = BinaryObjects::open(p, size);
        return objects && binaryWithinBounds(*objects);
    }
    return xmlWithinDepth(std::string_view(static_cast<const char*>(bytes), size));
}

namespace {

// Well-formed UTF-8 (RFC 3629): no overlong forms, no surrogates, nothing past U+10FFFF.
bool isUtf8(const unsigned char* p, std::size_t n) {
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t length;
        unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0) low = 0xA0;
            if (c == 0xED) high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (n - i < length || p[i + 1] < low || p[i + 1] > high) return false;
        for (std::size_t k = 2; k < length; ++k)
            if ((p[i + k] & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

}  // namespace

std::optional<Value> parse(const void* bytes, std::size_t size) {
    if (!bytes || size == 0 || size > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    try {
        const auto* p = static_cast<const unsigned char*>(bytes);
        // libplist's XML reader turns bytes that are not UTF-8 into other characters, which
        // the next write would store as if they had been read.
        const bool binary = size >= 8 && std::memcmp(p, "bplist00", 8) == 0;
        if (!binary && !isUtf8(p, size)) return std::nullopt;
        if (hasUnicodeNul(p, size)) return std::nullopt;
        if (!withinBounds(bytes, size)) return std::nullopt;
        plist_t raw = nullptr;
        plist_from_memory(static_cast<const char*>(bytes), static_cast<std::uint32_t>(size), &raw);
        Node root(raw);
        if (!root) return std::nullopt;
        return fromNode(root.get(), 0);
    } catch (...) {
        return std::nullopt;
    }
}

std::string toBinary(const Value& v) {
    return serialize(v, plist_to_bin, plist_to_bin_free);
}

// XML is for people and outside tools: libplist 2.2 writes its dates in whole seconds and a
// negative zero as zero. The stores use the binary form, which keeps both.
std::string toXml(const Value& v) {
    return serialize(v, plist_to_xml, plist_to_xml_free);
}

}  // namespace plist
