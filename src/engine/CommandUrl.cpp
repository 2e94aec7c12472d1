#include "engine/CommandUrl.h"

#include <algorithm>
#include <cmath>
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
        if (i + 2 >= text.size()) return std::nullopt;
        const int hi = hexDigit(text[i + 1]), lo = hexDigit(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return out;
}

std::optional<std::vector<QueryItem>> queryItems(std::string_view query) {
    std::vector<QueryItem> items;
    std::size_t start = 0;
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
            if (!item.value) return std::nullopt;
        }
        items.push_back(std::move(item));
        start = end + 1;
    }
    return items;
}

// A number held to the setting's range, the settings table's.
template <const auto& setting>
double clamped(double v) {
    return setting.range.clamp(v);
}

// An hour: held to its range and cut to a whole hour, toward zero.
template <const auto& setting>
double hour(double v) {
    return std::trunc(setting.range.clamp(v));
}

double on(double v) {
    return v != 0 ? 1 : 0;
}

double off(double v) {
    return v == 0 ? 1 : 0;
}

struct WalkKey {
    std::string_view name;
    Key key;
    double (*value)(double);
};

const WalkKey kWalk[] = {
    {"tint", Key::warmth, clamped<Settings::warmth>},
    {"matte", Key::ink, clamped<Settings::ink>},
    {"ink", Key::ink, clamped<Settings::ink>},
    {"brightness", Key::brightness, clamped<Settings::brightness>},
    {"cotton", Key::cotton, clamped<Settings::cotton>},
    {"gray", Key::grayscale, on},
    {"grayLevel", Key::grayLevel, clamped<Settings::grayLevel>},
    {"colorLevel", Key::colorLevel, clamped<Settings::colorLevel>},
    {"pwm", Key::flickerSafe, on},
    {"dither", Key::noDither, off},
    {"pwmBattery", Key::flickerOnBattery, on},
    {"uniformity", Key::noUniformity, off},
    {"refresh", Key::steadyRefresh, on},
    {"room", Key::matchRoom, on},
    {"auto", Key::autoSchedule, on},
    {"day", Key::dayHour, hour<Settings::dayHour>},
    {"evening", Key::eveningHour, hour<Settings::eveningHour>},
    {"night", Key::nightHour, hour<Settings::nightHour>},
    {"capture", Key::inCaptures, on},
};

const QueryItem* first(const std::vector<QueryItem>& items, std::string_view name) {
    for (const QueryItem& item : items)
        if (item.name == name) return &item;
    return nullptr;
}

std::optional<Mode> modeItem(const std::vector<QueryItem>& items, std::string_view name) {
    const QueryItem* item = first(items, name);
    if (!item || !item->value) return std::nullopt;
    return Modes::fromRaw(*item->value);
}

std::optional<bool> switchItem(const std::vector<QueryItem>& items, std::string_view name) {
    const QueryItem* item = first(items, name);
    const auto number = item ? flagValue(item->value) : std::nullopt;
    if (!number) return std::nullopt;
    return *number != 0;
}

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
    const std::size_t fragment = rest.find('#');
    if (fragment != std::string_view::npos) rest = rest.substr(0, fragment);
    const std::size_t authorityEnd = rest.find_first_of("/?");
    std::string_view host = rest.substr(0, authorityEnd);
    if (const std::size_t at = host.rfind('@'); at != std::string_view::npos)
        host = host.substr(at + 1);
    host = host.substr(0, host.find(':'));
    if (host != "toggle" && host != "set") return std::nullopt;
    Parsed parsed{std::string(host), {}};
    const std::size_t question = rest.find('?');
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
        if (enabled && lockGrayMin)
            out.refused = !silent;
        else
            out.toggle = true;
        return out;
    }
    std::vector<QueryItem> items = parsed->items;
    if (items.empty()) return out;
    if (lockGrayMin) {
        std::vector<QueryItem> allowed = LimitsLogic::lockQueryItems(items, *lockGrayMin);
        if (allowed != items) out.refused = !silent;
        items = std::move(allowed);
    }
    out.enabled = switchItem(items, "enabled");
    out.mode = modeItem(items, "mode");
    out.dayMode = modeItem(items, "dayMode");
    out.eveningMode = modeItem(items, "eveningMode");
    out.nightMode = modeItem(items, "nightMode");
    out.hold = switchItem(items, "hold");
    for (const QueryItem& item : items) {
        const auto number = flagValue(item.value);
        if (!number) continue;
        for (const WalkKey& k : kWalk)
            if (k.name == item.name) out.changes.push_back({k.key, k.value(*number)});
    }
    out.enforceLock = true;
    return out;
}

}  // namespace CommandUrl
