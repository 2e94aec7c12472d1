#include "rules/NumberText.h"

#include <locale.h>

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace NumberText {

namespace {

// strtod in the C locale: the decimal point is always ".", whatever the process's locale.
locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

bool isCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

std::optional<double> parseFinite(std::string_view text) {
    // strtod would skip leading white space; the whole text must be the number.
    if (text.empty() || isCSpace(text.front())) return std::nullopt;
    const locale_t locale = cLocale();
    if (locale == static_cast<locale_t>(nullptr)) return std::nullopt;
    // A copy ends the text for strtod; an embedded NUL stops it early and the end check fails.
    const std::string copy(text);
    char* end = nullptr;
    const double value = strtod_l(copy.c_str(), &end, locale);
    if (end != copy.c_str() + copy.size()) return std::nullopt;
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

std::string fixed(double value, int decimals) {
    // Fixed notation of a double needs at most 309 integer digits plus the decimals.
    char buffer[400];
    if (decimals < 0) decimals = 0;
    if (decimals > 50) decimals = 50;
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) return {};
    return std::string(buffer, result.ptr);
}

std::string decimal(std::int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string twoDigits(std::int64_t value) {
    std::string text = decimal(value);
    if (value >= 0 && text.size() < 2) text.insert(text.begin(), '0');
    // printf pads after the sign: "%02d" of -5 is "-5", already two characters.
    return text;
}

}  // namespace NumberText
