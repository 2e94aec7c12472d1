#pragma once
// Numbers read from and written to short texts (URL query values, labels) the same way in every
// locale. Qt-free so that any module can share one reading of "is this text a number".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace NumberText {

// The whole text read as a C floating-point literal: an optional sign, then a decimal number
// with optional exponent ("1", "-.5", "2.5e-3"), a hexadecimal one ("0x1.8p1") or an infinity or
// not-a-number word. No white space anywhere, nothing after the number. Only a finite result is
// a number; a value too small for a double reads as 0, one too large as no number.
std::optional<double> parseFinite(std::string_view text);

// value with exactly `decimals` digits after the point, as printf's "%.*f" in the C locale.
std::string fixed(double value, int decimals);

// value in plain decimal digits, with a leading "-" when negative and no grouping.
std::string decimal(std::int64_t value);

// value with at least two digits, zero-padded ("%02d").
std::string twoDigits(std::int64_t value);

}  // namespace NumberText
