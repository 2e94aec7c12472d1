// The one reading of number texts shared by command parameters and the paper lock.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

#include "rules/NumberText.h"

namespace {

// A value of nullopt means the text must be refused. The text is a std::string, not a C string, so
// that the row with an embedded NUL keeps both of its characters.
struct Form {
    std::string text;
    std::optional<double> value;
};

TEST(NumberText, AcceptedAndRejectedForms) {
    // The number must fill the whole text, so a space or line break on either side rejects it.
    // Hexadecimal forms take a power of two: "0X1.8P1" is 1.5 * 2 = 3. Too large a number is
    // refused, while too small a one becomes 0.
    const Form cases[] = {
        {"0", 0.0},
        {"-0", -0.0},
        {"0.0", 0.0},
        {"1", 1.0},
        {"+1", 1.0},
        {"-2.5", -2.5},
        {"1.", 1.0},
        {".5", 0.5},
        {"-.5e+2", -50.0},
        {"1e3", 1000.0},
        {"1E-3", 0.001},
        {"00012", 12.0},
        {"0x1p3", 8.0},
        {"0X1.8P1", 3.0},
        {"0x10", 16.0},
        {"1e-400", 0.0},  // too small reads as 0
        {"4.9e-324", 4.9e-324},
        {"1.7976931348623157e308", 1.7976931348623157e308},
        {"", std::nullopt},
        {" 1", std::nullopt},
        {"\t1", std::nullopt},
        {"1 ", std::nullopt},
        {"1\n", std::nullopt},
        {"inf", std::nullopt},
        {"-Infinity", std::nullopt},
        {"nan", std::nullopt},
        {"NAN(123)", std::nullopt},
        {"1e400", std::nullopt},
        {"-1e400", std::nullopt},
        {"1e", std::nullopt},
        {"e5", std::nullopt},
        {".", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"++1", std::nullopt},
        {"+-1", std::nullopt},
        {"0x", std::nullopt},
        {"1,5", std::nullopt},
        {"1_000", std::nullopt},
        {"abc", std::nullopt},
        {"true", std::nullopt},
        {"\xef\xbc\x91", std::nullopt},  // a full-width digit one
        {std::string("1\0", 2), std::nullopt},
    };
    for (const Form& c : cases) {
        const std::optional<double> got = NumberText::parseFinite(c.text);
        // Stopping on a mismatch keeps the reads of *c.value below valid, because both sides then
        // hold a value or neither does.
        ASSERT_EQ(got.has_value(), c.value.has_value()) << "[" << c.text << "]";
        if (got) {
            EXPECT_EQ(*got, *c.value) << c.text;
            // Since -0.0 == 0.0, the comparison above can't tell the "-0" row from "0"; the sign
            // bit can.
            EXPECT_EQ(std::signbit(*got), std::signbit(*c.value)) << c.text;
        }
    }
}

TEST(NumberText, Formats) {
    EXPECT_EQ(NumberText::fixed(0.5, 3), "0.500");
    EXPECT_EQ(NumberText::fixed(2.0 / 3, 3), "0.667");
    EXPECT_EQ(NumberText::fixed(0.0005, 3), "0.001");  // 0.0005 is a hair above in binary
    EXPECT_EQ(NumberText::fixed(-1.25, 1), "-1.2");    // ties go to even, as printf does
    EXPECT_EQ(NumberText::fixed(1e20, 2), "100000000000000000000.00");
    // The lowest 64-bit value is built by subtraction because 9223372036854775808 without its
    // minus doesn't fit the signed type.
    EXPECT_EQ(NumberText::decimal(-9223372036854775807 - 1), "-9223372036854775808");
    EXPECT_EQ(NumberText::twoDigits(5), "05");
    EXPECT_EQ(NumberText::twoDigits(59), "59");
    // Two is a minimum width: longer numbers keep all their digits.
    EXPECT_EQ(NumberText::twoDigits(123), "123");
}

TEST(NumberText, IgnoresTheProcessLocale) {
    const char* chosen = nullptr;
    // Systems spell the same locale differently. setlocale returns null and changes nothing for a
    // name it doesn't know, so the first name that works is kept.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
        if (std::setlocale(LC_ALL, name)) {
            chosen = name;
            break;
        }
    }
    // ctest runs this with LOCPATH at the de_DE.UTF-8 locale the configure step builds.
    if (!chosen) GTEST_SKIP() << "no locale with a decimal comma (none installed, no LOCPATH)";
    const std::optional<double> half = NumberText::parseFinite("0.5");
    const std::optional<double> comma = NumberText::parseFinite("0,5");
    const std::string fixed = NumberText::fixed(0.5, 3);
    // The results above were taken under the decimal-comma locale; going back to "C" before
    // comparing them keeps that locale from reaching later tests in the process.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(half, 0.5);
    EXPECT_EQ(comma, std::nullopt);
    EXPECT_EQ(fixed, "0.500");
}

}  // namespace
