#pragma once
// The update feed's version document: one JSON object with "version" (string), "build"
// (integer), "url" (a string that parses as an address, relative ones included), "sha256" (hex
// text, either case) and the optional "notes" (string or null). Other keys are ignored. A
// missing or mistyped required key, a url that does not parse, or a top level that is not an
// object rejects the whole document: decode() answers nullopt and never throws.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace update {

struct Release {
    std::string version;
    std::int64_t build = 0;
    std::string url;  // as written in the feed
    std::string sha256;
    std::optional<std::string> notes;

    static std::optional<Release> decode(std::string_view json);
    // The same object, keys in field order, "notes" only when present.
    std::string encode() const;

    friend bool operator==(const Release&, const Release&) = default;
};

// The scheme of an address exactly as written ("HTTPS://x" has the scheme "HTTPS"); empty for a
// relative address.
std::string schemeOf(std::string_view address);
// Whether the text parses as an address (a relative one included).
bool parsesAsAddress(const std::string& address);
// The schemes an update may come from: exactly "https" and "file", case-sensitive.
bool isAcceptedScheme(std::string_view address);

}  // namespace update
