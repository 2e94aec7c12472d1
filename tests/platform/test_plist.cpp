// Property-list values: the exact number conversions, and documents that keep every kind apart
// through binary and XML and never crash on bad bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ctime>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "host/Limits.h"
#include "platform/Plist.h"
#include "platform/PrefsCases.h"
#include "support/OddFiles.h"

namespace {

using plist::Value;

// Passes the length explicitly, so zero bytes, which binary lists contain, do not end the input
// early.
std::optional<Value> parseText(const std::string& s) {
    return plist::parse(s.data(), s.size());
}

// The body goes in unescaped and unchecked, which lets tests build broken documents on purpose.
std::string xmlDoc(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body +
           "</plist>";
}

TEST(Plist, ExactConversionsConvertOnlyWhatIsRepresentedExactly) {
    constexpr auto none = std::nullopt;
    // The largest value, 2^63 - 1, has no exact double and would round up to 2^63, which no longer
    // fits an int64. The smallest, -2^63, is a power of two and converts both ways.
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    // An empty optional means that the conversion must refuse. Just 0 and 1, as integer or real,
    // become booleans; text never converts, not even "1". For 2^53 + 1 the neighbouring doubles
    // are 2 apart, so asReal is empty.
    struct Row {
        const char* name;
        Value value;
        std::optional<bool> asBool;
        std::optional<std::int64_t> asInteger;
        std::optional<double> asReal;
    };
    const Row rows[] = {
        {"integer 12", 12, none, 12, 12.0},
        {"real 12.0", 12.0, none, 12, 12.0},
        {"real 12.5", 12.5, none, none, 12.5},
        {"true", true, true, 1, 1.0},
        {"false", false, false, 0, 0.0},
        {"integer 1", 1, true, 1, 1.0},
        {"integer 0", 0, false, 0, 0.0},
        {"integer 2", 2, none, 2, 2.0},
        {"real 1.0", 1.0, true, 1, 1.0},
        {"real 0.5", 0.5, none, none, 0.5},
        {"text 12", "12", none, none, none},
        {"text 1", "1", none, none, none},
        {"real 2^63", 9223372036854775808.0, none, none, 9223372036854775808.0},
        {"real -2^63", -9223372036854775808.0, none, kMin, -9223372036854775808.0},
        {"integer max has no exact real", kMax, none, kMax, none},
        {"integer 2^53 + 1 has no exact real", (std::int64_t{1} << 53) + 1, none,
         (std::int64_t{1} << 53) + 1, none},
        {"real infinity", std::numeric_limits<double>::infinity(), none, none,
         std::numeric_limits<double>::infinity()},
        {"date", plist::Date{12}, none, none, none},
        {"data", plist::Data{1}, none, none, none},
        {"array", plist::Array{12}, none, none, none},
        {"dictionary", plist::Dict{}, none, none, none},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(plist::exactBool(row.value), row.asBool);
        EXPECT_EQ(plist::exactInteger(row.value), row.asInteger);
        EXPECT_EQ(plist::exactReal(row.value), row.asReal);
    }
    // NaN is unequal to itself, so it cannot sit in the table above. The fallback of 0 makes a
    // missing result fail the isnan() check.
    EXPECT_FALSE(plist::exactInteger(std::nan("")));
    EXPECT_TRUE(std::isnan(plist::exactReal(std::nan("")).value_or(0)));
}

TEST(Plist, BinaryRoundTripKeepsEveryKindAndValue) {
    plist::Dict all;
    for (auto& c : prefscases::typedValues()) all.emplace(c.key, c.value);
    Value doc(all);
    auto bytes = plist::toBinary(doc);
    // The format's magic bytes must stand at position 0.
    ASSERT_EQ(bytes.rfind("bplist00", 0), 0u);
    auto back = plist::parse(bytes.data(), bytes.size());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, doc);
    // Kinds are compared separately, so the test does not rely on == to tell an integer 1 from a
    // real 1.0.
    for (auto& c : prefscases::typedValues())
        EXPECT_EQ(back->asDict()->at(c.key).kind(), c.value.kind()) << c.key;

    // Equality cannot tell the zeros apart.
    auto negativeZero = plist::toBinary(Value(plist::Array{-0.0}));
    auto zero = plist::parse(negativeZero.data(), negativeZero.size());
    ASSERT_TRUE(zero);
    EXPECT_TRUE(std::signbit(*zero->asArray()->at(0).asReal()));
}

TEST(Plist, XmlRoundTripKeepsKindsAndWholeSecondDates) {
    plist::Dict all;
    for (auto& c : prefscases::typedValues()) all.emplace(c.key, c.value);
    // XML carries dates in whole seconds.
    all["date"] = plist::Date{700000000};
    // Dates count from the start of 2001, so this one is the Unix epoch and checks a negative
    // value.
    all["dateBefore2001"] = plist::Date{-978307200};
    // at() throws if the shared cases no longer hold a "nested" entry under "dict", so the two
    // have to change together.
    all["dict"].asDict()->at("nested") = plist::Dict{{"d", plist::Date{2}}};
    Value doc(all);
    auto xml = plist::toXml(doc);
    // Only the start of the real is matched, which leaves its decimals open. The integer is
    // matched whole, so the two kinds must be written with different tags.
    EXPECT_NE(xml.find("<real>1"), std::string::npos);
    EXPECT_NE(xml.find("<integer>1</integer>"), std::string::npos);
    auto back = parseText(xml);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, doc);
}

TEST(Plist, DatesKeepMillisecondsAndConvertToUnixTime) {
    EXPECT_EQ(plist::Date::fromUnix(978307200), plist::Date{0});
    EXPECT_EQ(plist::Date{-978307200}.unixSeconds(), 0);
    EXPECT_DOUBLE_EQ(plist::Date::fromUnix(1700000000.5).unixSeconds(), 1700000000.5);

    auto now = plist::Date::now();
    // time() has whole seconds and the clock may tick between the two calls, hence the tolerance
    // of 2.
    EXPECT_NEAR(now.unixSeconds(), static_cast<double>(std::time(nullptr)), 2);
    // (A date within the last second before 2001 reads back as after it: libplist drops its sign.)
    const plist::Date dates[] = {now, plist::Date{0.001}, plist::Date{-1.5},
                                 plist::Date{-978307199.999}, plist::Date{2000000000.999}};
    for (const auto& d : dates) {
        auto bytes = plist::toBinary(Value(plist::Array{d}));
        auto back = plist::parse(bytes.data(), bytes.size());
        ASSERT_TRUE(back);
        EXPECT_EQ(*back->asArray()->at(0).asDate(), d) << d.secondsSince2001;
    }
    // Finer than a millisecond rounds to the nearest one.
    auto bytes = plist::toBinary(Value(plist::Array{plist::Date{10.0004}}));
    // 10.0004 is 0.4 ms past 10 s, so it rounds down to 10.0.
    EXPECT_EQ(*plist::parse(bytes.data(), bytes.size())->asArray()->at(0).asDate(),
              plist::Date{10.0});
}

TEST(Plist, IntegersOutsideInt64AndSignedLiterals) {
    auto doc = parseText(xmlDoc(
        "<array><integer>18446744073709551615</integer><integer>-1</integer>"
        "<integer>-9223372036854775808</integer><integer>9223372036854775807</integer></array>"));
    ASSERT_TRUE(doc);
    const auto& a = *doc->asArray();
    ASSERT_EQ(a.size(), 4u);
    // Unsigned values above INT64_MAX read as the nearest real, never as a wrapped negative.
    ASSERT_TRUE(a[0].asReal());
    // 2^64 - 1 has no exact double. Both the parsed value and this literal round to 2^64, so they
    // compare equal.
    EXPECT_EQ(*a[0].asReal(), 18446744073709551615.0);
    EXPECT_FALSE(plist::exactInteger(a[0]));
    EXPECT_EQ(a[1], Value(-1));
    EXPECT_EQ(a[2], Value(std::numeric_limits<std::int64_t>::min()));
    EXPECT_EQ(a[3], Value(std::numeric_limits<std::int64_t>::max()));
}

TEST(Plist, MalformedInputIsRejectedWithoutCrashing) {
    const std::string rejected[] = {
        "",
        "not a property list",
        "bplist00",
        "bplist00\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff"
        "\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff",
        xmlDoc("<dict><key>a</key>"),
        xmlDoc("<dict><key>a</key><integer>1</integer>"),
        "<?xml version=\"1.0\"?><plist><dict><key>a</key><integer>1</integ",
        // Sound XML but for bytes that are not UTF-8: a Latin-1 letter, a lone continuation
        // byte, an overlong "/", a surrogate, a sequence cut short, a code point past U+10FFFF.
        xmlDoc("<dict><key>a</key><string>P\xE2pier</string></dict>"),
        xmlDoc("<dict><key>a</key><string>\x80</string></dict>"),
        xmlDoc("<dict><key>a</key><string>\xC0\xAF</string></dict>"),
        xmlDoc("<dict><key>a</key><string>\xED\xA0\x80</string></dict>"),
        xmlDoc("<dict><key>a</key><string>\xE2\x9C</string></dict>"),
        xmlDoc("<dict><key>\xF4\x90\x80\x80</key><true/></dict>"),
    };
    // Any parsed value would be a failure; parse() must report all of these as an empty result.
    for (const auto& bytes : rejected) EXPECT_FALSE(parseText(bytes)) << bytes;

    plist::Dict all;
    for (auto& c : prefscases::typedValues()) all.emplace(c.key, c.value);
    const std::string binary = plist::toBinary(Value(all)), xml = plist::toXml(Value(all));
    // Every truncation fails cleanly: the binary trailer is at the end, and XML cut anywhere
    // before its root's closing tag. (XML that only lost its final "</plist>" still holds
    // everything, and reads.)
    const std::size_t xmlRootEnd = xml.rfind("</dict>") + 7;
    // The loop stops one byte short of the full document, which is valid, and starts with an empty
    // input.
    for (std::size_t n = 0; n < binary.size(); ++n)
        EXPECT_FALSE(plist::parse(binary.data(), n)) << "binary prefix of " << n << " bytes";
    for (std::size_t n = 0; n < xmlRootEnd; ++n)
        EXPECT_FALSE(plist::parse(xml.data(), n)) << "XML prefix of " << n << " bytes";
    for (const auto& whole : {binary, xml}) {
        // Damaged bytes may parse or not, but never crash.
        std::uint32_t seed = 12345;
        // The seed is fixed for each document, so every run damages the same bytes and a crash can
        // be repeated.
        for (int round = 0; round < 2000; ++round) {
            std::string damaged = whole;
            for (int k = 0; k < 3; ++k) {
                // A linear congruential step; unsigned overflow wraps modulo 2^32, as it is meant
                // to. The position comes from bits 8 and up, the new byte from the top eight.
                seed = seed * 1103515245u + 12345u;
                damaged[(seed >> 8) % damaged.size()] = static_cast<char>(seed >> 24);
            }
            (void)plist::parse(damaged.data(), damaged.size());
        }
    }
}

// A binary property list of arrays only: object i holds the objects refs[i] names.
std::string arraysPlist(const std::vector<std::vector<std::uint32_t>>& refs) {
    // The layout is header, objects, offset table, trailer. For {{1, 1}, {}} object 0 starts at 8
    // and takes 1 + 2 * 4 = 9 bytes, object 1 starts at 17, and the table at 18.
    std::string out = "bplist00";
    // Writes big-endian, as the format requires: put(260, 4) appends 00 00 01 04.
    auto put = [&](std::uint64_t v, int width) {
        for (int i = width - 1; i >= 0; --i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    std::vector<std::uint64_t> offsets;
    for (const auto& items : refs) {
        offsets.push_back(out.size());
        // The low four bits hold the count, and 15 there announces a separate length, so this
        // works for at most 14 items per array.
        out += static_cast<char>(0xA0 | items.size());
        for (std::uint32_t item : items) put(item, 4);
    }
    const std::uint64_t table = out.size();
    for (std::uint64_t offset : offsets) put(offset, 4);
    // The trailer is 32 bytes: six zeros, the widths of an offset and of a reference (both 4,
    // matching the put() calls above), then object count, root index and table position in 8 bytes
    // each.
    out += std::string(6, '\0') + "\x04\x04";
    put(refs.size(), 8);
    put(0, 8);
    put(table, 8);
    return out;
}

TEST(Plist, NestingAndExpansionAreBoundedBeforeTheParserSeesADocument) {
    namespace odd = mirltest::oddfiles;
    constexpr std::size_t kMax = host::limits::kMaxDepth;
    for (const auto& make : {odd::deepBinaryPlist, odd::deepXmlPlist}) {
        // Checks both sides of the limit: exactly kMax levels pass, one more is refused.
        const std::string deepest = make(kMax), deeper = make(kMax + 1);
        EXPECT_TRUE(plist::withinBounds(deepest.data(), deepest.size()));
        auto read = parseText(deepest);
        ASSERT_TRUE(read && read->asDict());
        EXPECT_TRUE(read->asDict()->at("a").asArray());
        EXPECT_FALSE(plist::withinBounds(deeper.data(), deeper.size()));
        EXPECT_FALSE(parseText(deeper));
        EXPECT_FALSE(parseText(make(odd::kDeep)));
    }
    // Sound shapes of the same size as the deepest allowed; and comments, CDATA and self-closed
    // elements do not nest.
    Value nested = plist::Array{};
    // The empty array above is level 1 and the loop adds kMax - 1 more, which ends exactly at the
    // limit.
    for (std::size_t k = 1; k < kMax; ++k) nested = plist::Array{nested, 1};
    const std::string written = plist::toBinary(nested);
    EXPECT_EQ(plist::parse(written.data(), written.size()), nested);
    const std::string xml = plist::toXml(nested);
    EXPECT_EQ(plist::parse(xml.data(), xml.size()), nested);
    // The comment and the CDATA section are full of text that looks like opening tags. Counted as
    // nesting, the 600 arrays would break the limit.
    std::string noise = "<!-- " + std::string(600, '<') + "array> --><![CDATA[";
    for (std::size_t k = 0; k < 600; ++k) noise += "<array>";
    noise += "]]>";
    // The quoted ">" must not end the tag early, or the closing slash after it would be missed.
    for (std::size_t k = 0; k < 600; ++k) noise += "<array/><dict attr=\">\" />";
    // The noise follows the closing plist tag, and only the bounds check is asked about this text,
    // not the parser.
    const std::string quiet = xmlDoc("<dict><key>a</key><string>x</string></dict>") + noise;
    EXPECT_TRUE(plist::withinBounds(quiet.data(), quiet.size()));
    // Closing tags where the reader does not look do not undo any nesting.
    const std::string opens = [] {
        std::string out;
        for (std::size_t k = 0; k < 300; ++k) out += "<array>";
        return out;
    }();
    std::string closes;
    for (std::size_t k = 0; k < 300; ++k) closes += "</array>";
    // Three of these hide closing tags in a DOCTYPE, a processing instruction and a comment, with
    // quoted text that looks like an early end in the first two. The last puts opening tags inside
    // an attribute value.
    for (const std::string& hide :
         {"<!DOCTYPE x \"]>\" [" + closes + "]>", "<?pi \"?>\" " + closes + "?>",
          "<!--" + closes + "-->", "<dict a='>" + opens + "'>"}) {
        // With hidden closing tags ignored, the depth reaches 300 + 300 arrays. If they were
        // believed, it would fall back after the first 300 and never show the real nesting.
        const std::string sneaky = "<plist>" + opens + hide + opens;
        EXPECT_FALSE(plist::withinBounds(sneaky.data(), sneaky.size())) << hide.substr(0, 12);
    }

    // Shared objects: a few are fine, a tree that doubles at every level is not, nor an object
    // that holds itself.
    const std::string shared = arraysPlist({{1, 1}, {}});
    // Object 0 names object 1 twice, and the reader expands that into two separate empty arrays.
    EXPECT_EQ(parseText(shared), Value(plist::Array{plist::Array{}, plist::Array{}}));
    std::vector<std::vector<std::uint32_t>> doubling;
    // Objects 0 to 39 each name the next one twice, so 41 small objects would expand to 2^40
    // leaves. The depth alone is only 41.
    for (std::uint32_t i = 0; i < 40; ++i) doubling.push_back({i + 1, i + 1});
    doubling.push_back({});
    EXPECT_FALSE(parseText(arraysPlist(doubling)));
    EXPECT_FALSE(parseText(arraysPlist({{0}})));
    // Here the loop runs between objects 1 and 2 and does not include the root, so checking for a
    // return to the root would not be enough.
    EXPECT_FALSE(parseText(arraysPlist({{1}, {2}, {1}})));
}

}  // namespace
