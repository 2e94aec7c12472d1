/*
 * Turns the host state's "displays" array into Screen values, reads or writes an entry's desktop
 * picture, and converts between paths and file URLs. Nothing is cached, so a Screen is a snapshot,
 * and the picture functions find its entry again by display id. setDesktopImageURL() puts its URL
 * through pathOfURL() before it touches the state.
 */
#include "platform/Screens.h"

#include <cstdio>

#include "host/State.h"
#include "host/Values.h"
#include "platform/Files.h"

namespace platform::screens {
namespace {

using host::Json;
namespace values = host::values;

constexpr Rect kDefaultFrame{0, 0, 1440, 900};

std::optional<Rect> rectOf(const Json* v) {
    // All or nothing: anything but an array of exactly four numbers gives nullopt, so callers fall
    // back on a whole rectangle, never a mix of stored and default parts.
    if (!v || !v->is_array() || v->size() != 4) return std::nullopt;
    double parts[4];
    for (std::size_t i = 0; i < 4; ++i) {
        auto n = values::number(&(*v)[i]);
        if (!n) return std::nullopt;
        parts[i] = *n;
    }
    return Rect{parts[0], parts[1], parts[2], parts[3]};
}

std::optional<std::uint32_t> idOf(const Json& entry) {
    auto id = values::integer(values::member(entry, "id"));
    // The range is checked before the cast: 4294967296 would otherwise wrap to 0 and match display
    // 0.
    if (!id || *id < 0 || *id > 0xFFFFFFFFll) return std::nullopt;
    return static_cast<std::uint32_t>(*id);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Characters a URL string may hold as they are (RFC 3986 unreserved, reserved and '%').
bool urlCharacter(unsigned char c) {
    if (c <= 0x20 || c >= 0x7f) return false;
    return std::string_view("\"<>\\^`{|}").find(static_cast<char>(c)) == std::string_view::npos;
}

}  // namespace

std::vector<Screen> screens() {
    std::vector<Screen> out;
    const auto stored = host::get("displays");
    if (!stored || !stored->is_array()) return out;
    for (const Json& entry : *stored) {
        auto id = idOf(entry);
        if (!id || values::boolean(values::member(entry, "online")) != true) continue;
        Screen screen;
        screen.display = *id;
        // The id stands in only when the key is absent, not when its value is unusable.
        if (const Json* number = values::member(entry, "screenNumber"))
            screen.number = values::integer(number);
        else
            screen.number = *id;
        const std::string* name = values::string(values::member(entry, "name"));
        screen.localizedName = name ? *name : std::string();
        screen.frame = rectOf(values::member(entry, "frame")).value_or(kDefaultFrame);
        screen.visibleFrame = rectOf(values::member(entry, "visibleFrame")).value_or(screen.frame);
        if (auto scale = values::number(values::member(entry, "scale")); scale && *scale > 0)
            screen.backingScaleFactor = *scale;
        out.push_back(std::move(screen));
    }
    return out;
}

std::optional<std::string> desktopImageURL(const Screen& screen) {
    const auto stored = host::get("displays");
    if (!stored || !stored->is_array()) return std::nullopt;
    for (const Json& entry : *stored) {
        // An entry whose id is unusable yields nullopt, which never equals a display id. The first
        // match decides, even when it has no picture.
        if (idOf(entry) != screen.display) continue;
        const std::string* url = values::string(values::member(entry, "desktopPicture"));
        return url ? std::optional<std::string>(*url) : std::nullopt;
    }
    return std::nullopt;
}

bool setDesktopImageURL(const std::string& url, const Screen& screen) {
    auto path = pathOfURL(url);
    // pathOfURL() also takes text without a scheme, so the prefix is tested separately: "/a.png"
    // gives a path but is refused here.
    if (!url.starts_with("file:") || !path || !files::exists(*path)) return false;
    bool set = false;
    host::update([&](Json& state) {
        Json& displays = state["displays"];
        if (!displays.is_array()) return;
        for (Json& entry : displays) {
            if (idOf(entry) != screen.display) continue;
            entry["desktopPicture"] = url;
            set = true;
            return;
        }
    });
    return set;
}

std::optional<std::string> pathOfURL(const std::string& url) {
    if (url.empty()) return std::nullopt;
    for (unsigned char c : url)
        if (!urlCharacter(c)) return std::nullopt;
    std::string_view rest = url;
    if (rest.starts_with("file://")) {
        rest.remove_prefix(7);
        if (rest.starts_with("localhost/")) rest.remove_prefix(9);
        if (!rest.starts_with("/")) return std::nullopt;  // another host: no local path
    } else if (auto colon = rest.find(':');
               colon != std::string_view::npos &&
               rest.substr(0, colon).find('/') == std::string_view::npos) {
        return std::nullopt;  // another scheme
    }
    // Cut before decoding, so an escaped %3F or %23 stays part of the file name.
    if (auto end = rest.find_first_of("?#"); end != std::string_view::npos)
        rest = rest.substr(0, end);
    std::string path;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            path += rest[i];
            continue;
        }
        if (i + 2 >= rest.size()) return std::nullopt;
        const int hi = hexDigit(rest[i + 1]);
        const int lo = hexDigit(rest[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        path += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    if (path.empty() || path.find('\0') != std::string::npos) return std::nullopt;
    return path;
}

std::string fileURL(const std::string& path) {
    std::string url = "file://";
    // Unsigned, so a byte from 0x80 up prints as two hex digits instead of a sign-extended eight:
    // "é" in UTF-8 becomes %C3%A9.
    for (unsigned char c : path) {
        // These three are legal in a URL but have a meaning there; left bare, pathOfURL() would
        // decode or cut at them.
        if (urlCharacter(c) && c != '%' && c != '?' && c != '#') {
            url += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            url += escaped;
        }
    }
    return url;
}

}  // namespace platform::screens
