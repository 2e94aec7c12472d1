/*
 * Works out what a command URL asks for and leaves the doing to the caller. plan() has the text
 * split into a host and query items, lets the paper lock filter the items, then reads the fixed
 * names from their first occurrence and walks all items through the settings rows to collect the
 * changes. A URL that does not parse gives a Plan with nothing set. No state is kept between
 * calls.
 */
#include "engine/CommandUrl.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>

#include "engine/Settings.h"
#include "rules/NumberText.h"

namespace CommandUrl {
namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// nullopt for a broken escape.
std::optional<std::string> percentDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must exist: "%4" at the end of the text is a broken escape, while "%41"
        // gives "A".
        if (i + 2 >= text.size()) return std::nullopt;
        const int hi = hexDigit(text[i + 1]), lo = hexDigit(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        // Skips the two digits; the loop's own step then moves past the last of them.
        i += 2;
    }
    return out;
}

// Splits first and decodes afterwards, so "%26" or "%3D" in a value is plain text and no
// separator. Only the first "=" divides an item: "a=b=c" is the name "a" with the value "b=c". One
// broken escape rejects the whole query.
std::optional<std::vector<QueryItem>> queryItems(std::string_view query) {
    std::vector<QueryItem> items;
    std::size_t start = 0;
    // Runs once more when start equals the size, so an empty query or a trailing "&" yields an
    // item with an empty name.
    while (start <= query.size()) {
        std::size_t end = query.find('&', start);
        if (end == std::string_view::npos) end = query.size();
        const std::string_view part = query.substr(start, end - start);
        const std::size_t eq = part.find('=');
        auto name = percentDecoded(part.substr(0, eq));
        if (!name) return std::nullopt;
        QueryItem item{*name, std::nullopt};
        if (eq != std::string_view::npos) {
            item.value = percentDecoded(part.substr(eq + 1));
            // Without this a broken escape would look like an item that had no "=".
            if (!item.value) return std::nullopt;
        }
        items.push_back(std::move(item));
        start = end + 1;
    }
    return items;
}

// The items read once, from their first occurrence, and the overlay's switch: no setting's URL
// name may be one of them.
constexpr std::string_view kEnabled = "enabled", kMode = "mode", kDayMode = "dayMode",
                           kEveningMode = "eveningMode", kNightMode = "nightMode", kHold = "hold",
                           kCapture = "capture";

// Evaluated while compiling, so a clash stops the build. walk() sees every item, the fixed names
// included, and with a shared name one item would act twice: once through its field in the Plan
// and once as a change.
consteval bool urlNamesFree() {
    bool unused = true;
    Settings::eachRow([&](const auto& row) {
        for (const char* name : row.url.names)
            for (std::string_view own :
                 {kEnabled, kMode, kDayMode, kEveningMode, kNightMode, kHold, kCapture})
                if (name && name == own) unused = false;
    });
    return unused;
}
static_assert(urlNamesFree(), "a setting's URL name is one the command reads itself");

bool on(double v) {
    return v != 0;
}

// The number as the row's value, by its type (Settings::Url).
template <typename T>
double read(const Settings::Setting<T>& row, double v) {
    // An inverted switch stores the opposite of what the URL says, so 1 becomes 0. Whole-number
    // rows are clamped first and then cut toward zero: 7.9 becomes 7 in a range that admits it.
    if constexpr (std::is_same_v<T, bool>)
        return (row.url.inverted ? !on(v) : on(v)) ? 1 : 0;
    else if constexpr (std::is_same_v<T, int>)
        return std::trunc(row.range.clamp(v));
    else
        return row.range.clamp(v);
}

// The changes an item with a number asks for: the row that takes its name, or the capture.
void walk(const QueryItem& item, double v, std::vector<Change>& changes) {
    // Goes on after a match, so rows that share a URL name would each get a change.
    Settings::eachRow([&](const auto& row) {
        using T = typename std::remove_cvref_t<decltype(row)>::Value;
        if constexpr (!std::is_same_v<T, Mode>)  // a mode takes no URL name
            for (const char* name : row.url.names)
                if (name && item.name == name) changes.push_back({row.name, read(row, v)});
    });
    // No settings row stands for the overlay's switch, so it is added by hand.
    if (item.name == kCapture) changes.push_back({inCaptures, on(v) ? 1.0 : 0.0});
}

const QueryItem* first(const std::vector<QueryItem>& items, std::string_view name) {
    for (const QueryItem& item : items)
        if (item.name == name) return &item;
    return nullptr;
}

// The first item of the name decides even when it is unusable: after an unknown mode name, a later
// valid one is not looked at.
std::optional<Mode> modeItem(const std::vector<QueryItem>& items, std::string_view name) {
    const QueryItem* item = first(items, name);
    if (!item || !item->value) return std::nullopt;
    return Modes::fromRaw(*item->value);
}

// Any number but 0 counts as on; a missing value or text that is no number leaves the switch
// alone.
std::optional<bool> switchItem(const std::vector<QueryItem>& items, std::string_view name) {
    const QueryItem* item = first(items, name);
    const auto number = item ? flagValue(item->value) : std::nullopt;
    if (!number) return std::nullopt;
    return *number != 0;
}

// Refuses ASCII control characters, space and delete; bytes from 0x80 up pass.
bool invalidUrlCharacter(unsigned char c) {
    return c <= 0x20 || c == 0x7f;
}

}  // namespace

std::optional<Parsed> parse(std::string_view url) {
    if (std::any_of(url.begin(), url.end(),
                    [](char c) { return invalidUrlCharacter(static_cast<unsigned char>(c)); }))
        return std::nullopt;
    constexpr std::string_view prefix = "mirl://";
    if (!url.starts_with(prefix)) return std::nullopt;
    std::string_view rest = url.substr(prefix.size());
    // Cut off before the query is looked for, so a "?" inside the fragment starts none.
    const std::size_t fragment = rest.find('#');
    if (fragment != std::string_view::npos) rest = rest.substr(0, fragment);
    const std::size_t authorityEnd = rest.find_first_of("/?");
    std::string_view host = rest.substr(0, authorityEnd);
    // User and port are dropped: "me@set:80" becomes "set:80" and then "set". A path after the
    // host is ignored.
    if (const std::size_t at = host.rfind('@'); at != std::string_view::npos)
        host = host.substr(at + 1);
    host = host.substr(0, host.find(':'));
    if (host != "toggle" && host != "set") return std::nullopt;
    Parsed parsed{std::string(host), {}};
    const std::size_t question = rest.find('?');
    // A bare "set?" must leave the items empty, as queryItems() would turn the empty text into one
    // nameless item.
    if (question != std::string_view::npos && question + 1 < rest.size()) {
        auto items = queryItems(rest.substr(question + 1));
        if (!items) return std::nullopt;
        parsed.items = std::move(*items);
    }
    return parsed;
}

std::optional<double> flagValue(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return NumberText::parseFinite(*text);
}

Plan plan(std::string_view url, bool silent, bool enabled, std::optional<double> lockGrayMin) {
    Plan out;
    const auto parsed = parse(url);
    if (!parsed) return out;
    if (parsed->host == "toggle") {
        // Under a lock only switching off is refused; a toggle that turns the paper screen on goes
        // through. When silent, a refused toggle leaves the Plan empty.
        if (enabled && lockGrayMin)
            out.refused = !silent;
        else
            out.toggle = true;
        return out;
    }
    std::vector<QueryItem> items = parsed->items;
    // Returns before enforceLock is set, so a "set" without items changes nothing at all.
    if (items.empty()) return out;
    if (lockGrayMin) {
        std::vector<QueryItem> allowed = LimitsLogic::lockQueryItems(items, *lockGrayMin);
        // Any difference counts as a refusal, yet the items the lock lets through are still
        // carried out.
        if (allowed != items) out.refused = !silent;
        items = std::move(allowed);
    }
    out.enabled = switchItem(items, kEnabled);
    out.mode = modeItem(items, kMode);
    out.dayMode = modeItem(items, kDayMode);
    out.eveningMode = modeItem(items, kEveningMode);
    out.nightMode = modeItem(items, kNightMode);
    out.hold = switchItem(items, kHold);
    // Items whose value is no number, such as mode names, are passed over. A number under one of
    // the fixed names finds no row, which urlNamesFree() ensures.
    for (const QueryItem& item : items)
        if (const auto number = flagValue(item.value)) walk(item, *number, out.changes);
    // Set even when no item was understood, and also when there is no lock.
    out.enforceLock = true;
    return out;
}

}  // namespace CommandUrl
