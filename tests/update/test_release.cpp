/*
 * Checks how a version record is read from JSON and written back, and how the scheme of its
 * address is judged. A table of documents runs through Release::decode with a yes or no expected
 * for each, while the separate tests look at field values, exact output and schemes. Decoding and
 * the scheme check are tested apart because they disagree on purpose-built inputs: a relative
 * address decodes but has no accepted scheme.
 */
#include <gtest/gtest.h>

#include "update/Release.h"

namespace {

using update::Release;

struct DecodeCase {
    const char* name;
    const char* json;
    bool accepted;
};

// GoogleTest finds this by argument type, so it must stay in DecodeCase's namespace; failures then
// show the case name instead of raw pointers.
void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.name;
}

class ReleaseTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(ReleaseTest, DecodesOnlyWholeRecords) {
    EXPECT_EQ(Release::decode(GetParam().json).has_value(), GetParam().accepted);
}

// BuildBeyond64Bits holds 2^63, one more than a signed 64-bit integer can carry, and must be
// refused rather than wrapped or rounded. The names become part of the test names, so they must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Documents, ReleaseTest,
    ::testing::Values(
        DecodeCase{
            "Complete",
            R"({"version":"1.2","build":12,"url":"https://x/a.dmg","sha256":"ab","notes":"n"})",
            true},
        DecodeCase{
            "ExtraKeyIgnored",
            R"({"version":"1.2","build":12,"url":"https://x/a.dmg","sha256":"ab","date":"2026-01-01"})",
            true},
        DecodeCase{"RelativeUrl", R"({"version":"1","build":1,"url":"a.dmg","sha256":"ab"})", true},
        DecodeCase{"BuildAsString",
                   R"({"version":"1","build":"12","url":"https://x","sha256":"ab"})", false},
        DecodeCase{"BuildWithFraction",
                   R"({"version":"1","build":1.5,"url":"https://x","sha256":"ab"})", false},
        DecodeCase{"BuildBeyond64Bits",
                   R"({"version":"1","build":9223372036854775808,"url":"https://x","sha256":"ab"})",
                   false},
        DecodeCase{"NotesAsNumber",
                   R"({"version":"1","build":1,"url":"https://x","sha256":"ab","notes":3})", false},
        DecodeCase{"MissingSha", R"({"version":"1","build":1,"url":"https://x"})", false},
        DecodeCase{"VersionNull", R"({"version":null,"build":1,"url":"https://x","sha256":"a"})",
                   false},
        DecodeCase{"UrlDoesNotParse",
                   R"({"version":"1","build":1,"url":"https://x y/%zz","sha256":"ab"})", false},
        DecodeCase{"EmptyUrl", R"({"version":"1","build":1,"url":"","sha256":"ab"})", false},
        DecodeCase{"TopLevelArray", R"([{"version":"1","build":1,"url":"https://x","sha256":"a"}])",
                   false},
        DecodeCase{"NotJson", "version=1", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReleaseRecordTest, NullAndAbsentNotesAreTheSame) {
    auto withNull =
        Release::decode(R"({"version":"1","build":1,"url":"https://x","sha256":"a","notes":null})");
    auto without = Release::decode(R"({"version":"1","build":1,"url":"https://x","sha256":"a"})");
    // Stops here if either failed to decode, since the lines below dereference both.
    ASSERT_TRUE(withNull && without);
    EXPECT_FALSE(withNull->notes.has_value());
    EXPECT_EQ(*withNull, *without);
}

TEST(ReleaseRecordTest, EncodesInFieldOrderAndReadsBack) {
    Release release{"2.0", 20, "file:///tmp/a b.dmg", "AB", std::string("Faster \"paper\"")};
    EXPECT_EQ(
        release.encode(),
        R"({"version":"2.0","build":20,"url":"file:///tmp/a b.dmg","sha256":"AB","notes":"Faster \"paper\""})");
    // Notes without a value must leave the key out altogether, not write it as null.
    release.notes.reset();
    EXPECT_EQ(release.encode().find("notes"), std::string::npos);
    release.url = "file:///tmp/a.dmg";
    EXPECT_EQ(Release::decode(release.encode()), release);
}

// Case is significant: "HTTPS" comes back in capitals and is refused. "1https" yields no scheme
// because a scheme has to begin with a letter.
TEST(ReleaseRecordTest, SchemesAreTakenAsWritten) {
    struct Row {
        const char* url;
        const char* scheme;
        bool accepted;
    };
    for (Row row :
         {Row{"https://x/a.dmg", "https", true}, Row{"file:///a.dmg", "file", true},
          Row{"HTTPS://x/a.dmg", "HTTPS", false}, Row{"http://x/a.dmg", "http", false},
          Row{"a.dmg", "", false}, Row{"/tove/a.dmg", "", false}, Row{"1https://x", "", false}}) {
        EXPECT_EQ(update::schemeOf(row.url), row.scheme) << row.url;
        EXPECT_EQ(update::isAcceptedScheme(row.url), row.accepted) << row.url;
    }
}

}  // namespace
