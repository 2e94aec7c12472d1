// The JSON form of the rules model: exact shape, strict typing, and a decoder that answers every
// input with a value or an error.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <unordered_set>

#include "rules/Rules.h"

namespace {

using Kind = JsonError::Kind;

// Builds a document whose values nearly all differ from the defaults, so a field lost in encoding
// or decoding shows up as a difference. The two app rules complement each other: the first sets
// each optional field, the second only blockTo. The rules are filled by position, so reordering
// the fields of these structs changes what the values here mean.
Rules fullRules() {
    Rules r;
    r.apps = {
        AppRule{"mac:/Applications/Mail.app", "Mail", 45, true, false, true, 1320, 390},
        AppRule{"builtin:notes", "Notes", std::nullopt, false, true, false, std::nullopt, 600},
    };
    r.sites = {SiteRule{"shop.example", true, true, false}, SiteRule{"news", false, false, true}};
    r.windDown = WindDown{true, 1260, 420, "amber", false, true, 0.25, true, {"builtin:settings"}};
    r.lockSystemTools = true;
    r.blockOtherBrowsers = false;
    r.keepAlive = false;
    r.unlockDelayMinutes = 1440;
    r.graceMinutes = 0;
    r.gracePerDay = 3;
    r.paperLock = PaperLock{0.75};
    r.resetMinutes = 4320;
    return r;
}

// The defaults document, with `replace` put in for the text `find` (once).
std::string defaultsWith(const std::string& find, const std::string& replace) {
    // Only the first match is replaced, so find must be long enough to hit the intended field. If
    // it is missing, the check below fails the test but the unchanged defaults are still returned.
    std::string text = Rules().encode().value();
    const std::size_t at = text.find(find);
    EXPECT_NE(at, std::string::npos) << find;
    if (at != std::string::npos) text.replace(at, find.size(), replace);
    return text;
}

TEST(RulesJson, DefaultsEncodeInFieldOrderWithoutAbsentOptionals) {
    const JsonResult<std::string> text = Rules().encode();
    ASSERT_TRUE(text.ok());
    // The whole text is compared, which fixes the key order as well as the values. It also shows
    // that paperLock and resetMinutes leave no key behind when they are absent, not even a null.
    EXPECT_EQ(text.value(),
              R"({"apps":[],"sites":[],"windDown":{"enabled":false,"start":1320,"end":390,)"
              R"("mode":"ember","grayscale":true,"dnd":true,"brightness":0.5,"onlyAllowed":false,)"
              R"("allowed":["builtin:library","builtin:notes"]},"lockSystemTools":false,)"
              R"("blockOtherBrowsers":true,"keepAlive":true,"unlockDelayMinutes":10,)"
              R"("graceMinutes":5,"gracePerDay":1})");
    const JsonResult<Rules> back = Rules::decode(text.value());
    ASSERT_TRUE(back.ok()) << back.error().describe();
    // Equality with a fresh Rules shows that decoding the defaults neither adds nor loses
    // anything.
    EXPECT_EQ(back.value(), Rules());
    EXPECT_FALSE(back->paperLock.has_value());
    EXPECT_FALSE(back->resetMinutes.has_value());
}

TEST(RulesJson, FullDocumentRoundTrips) {
    const Rules rules = fullRules();
    const JsonResult<std::string> text = rules.encode();
    ASSERT_TRUE(text.ok());
    // Optional fields are written when present and left out when absent, rule by rule.
    EXPECT_NE(text.value().find(R"("dailyMinutes":45,)"), std::string::npos);
    // This rule has no daily allowance, so blockAlways must follow the name directly, with no
    // dailyMinutes key in between.
    EXPECT_NE(text.value().find(R"({"id":"builtin:notes","name":"Notes","blockAlways":false,)"),
              std::string::npos);
    // The closing brace in the searched text pins these two optional fields as the last ones, in
    // this order.
    EXPECT_NE(text.value().find(R"("paperLock":{"grayMin":0.75},"resetMinutes":4320})"),
              std::string::npos);
    const JsonResult<Rules> back = Rules::decode(text.value());
    ASSERT_TRUE(back.ok()) << back.error().describe();
    EXPECT_EQ(back.value(), rules);
    // Encoding the decoded value again must give the same text, so the form is stable and not
    // merely readable.
    EXPECT_EQ(back.value().encode().value(), text.value());
}

TEST(RulesJson, EachTypeRoundTripsOnItsOwn) {
    const Rules r = fullRules();
    // Each nested type can be encoded and decoded without a surrounding Rules document. The two
    // app rules cover an optional field both present and absent.
    EXPECT_EQ(AppRule::decode(r.apps[0].encode().value()).value(), r.apps[0]);
    EXPECT_EQ(AppRule::decode(r.apps[1].encode().value()).value(), r.apps[1]);
    EXPECT_EQ(SiteRule::decode(r.sites[0].encode().value()).value(), r.sites[0]);
    EXPECT_EQ(WindDown::decode(r.windDown.encode().value()).value(), r.windDown);
    EXPECT_EQ(PaperLock::decode(r.paperLock->encode().value()).value(), *r.paperLock);
    EXPECT_EQ(PaperLock().grayMin, 1.0);
}

TEST(RulesJson, NullAndMissingOptionalsAreAbsent) {
    const std::string tail = R"("gracePerDay":1})";
    // The first form writes both optional keys as null, the second leaves them out; both must
    // decode to the plain defaults, so null never turns into 0.
    for (const std::string& extra : {std::string(R"("gracePerDay":1,"paperLock":null,)"
                                                 R"("resetMinutes":null})"),
                                     tail}) {
        const JsonResult<Rules> r = Rules::decode(defaultsWith(tail, extra));
        ASSERT_TRUE(r.ok()) << r.error().describe();
        EXPECT_EQ(r.value(), Rules());
    }
    const JsonResult<AppRule> app = AppRule::decode(
        R"({"id":"a","name":"A","dailyMinutes":null,"blockAlways":false,"blockInFocus":false,)"
        R"("blockInWindDown":false,"blockFrom":10})");
    ASSERT_TRUE(app.ok()) << app.error().describe();
    EXPECT_FALSE(app->dailyMinutes.has_value());
    // One end of a blocking window may come without the other: the decoder reads each optional on
    // its own and doesn't require the pair.
    EXPECT_EQ(app->blockFrom, 10);
    EXPECT_FALSE(app->blockTo.has_value());
}

TEST(RulesJson, UnknownKeysAreDroppedAndValuesNotValidated) {
    const JsonResult<AppRule> app = AppRule::decode(
        R"({"extra":{"deep":[1,2]},"id":"x","name":"X","dailyMinutes":-5,"blockAlways":true,)"
        R"("blockInFocus":false,"blockInWindDown":false,"blockFrom":5000,"blockTo":-1,"z":0})");
    ASSERT_TRUE(app.ok()) << app.error().describe();
    // Numbers outside a sensible range, such as -5 minutes or a start of 5000, come through
    // unchanged. Code that uses decoded rules can't rely on the decoder for range checks.
    EXPECT_EQ(app.value(), (AppRule{"x", "X", -5, true, false, false, 5000, -1}));
    // Unknown keys are skipped while reading and aren't carried along, so encoding again drops
    // them.
    EXPECT_EQ(app->encode().value().find("extra"), std::string::npos);

    const JsonResult<WindDown> wd = WindDown::decode(
        R"({"enabled":true,"start":-3,"end":99999,"mode":"Purple","grayscale":false,"dnd":false,)"
        R"("brightness":7.5,"onlyAllowed":true,"allowed":["a","a"],"later":null})");
    ASSERT_TRUE(wd.ok()) << wd.error().describe();
    // The mode is plain text to the decoder, with no check against a list of known modes and no
    // change of case.
    EXPECT_EQ(wd->mode, "Purple");
    EXPECT_EQ(wd->brightness, 7.5);
    // A list keeps its duplicates and its order; treating it as a set is left to the code that
    // compares rules.
    EXPECT_EQ(wd->allowed, (std::vector<std::string>{"a", "a"}));
}

// Describes a document that must be refused. The path joins nested keys with dots and gives list
// positions from zero in brackets, as in sites[1].blockInWindDown. It stays empty when the text
// isn't valid JSON or the outermost value has the wrong type.
struct DecodeFailure {
    const char* name;
    std::string document;
    Kind kind;
    const char* path;
};

TEST(RulesJson, DecodeFailuresNameTheirKindAndPlace) {
    const std::string defaults = Rules().encode().value();
    // The kinds separate three situations: text that isn't JSON, a required key that is missing,
    // and a value of the wrong type. A null in a required field counts as the wrong type, not as
    // missing. In the row for the first problem, the 11 characters replaced at the start are
    // {"apps":[], so both lists are broken and only apps may be reported.
    const DecodeFailure cases[] = {
        {"empty", "", Kind::InvalidJson, ""},
        {"truncated", defaults.substr(0, defaults.size() - 1), Kind::InvalidJson, ""},
        {"trailing text", defaults + " x", Kind::InvalidJson, ""},
        {"comment", "/* c */" + defaults, Kind::InvalidJson, ""},
        {"bad UTF-8", defaultsWith("ember", "emb\xff"), Kind::InvalidJson, ""},
        {"number overflow", defaultsWith("0.5", "1e400"), Kind::InvalidJson, ""},
        {"not an object", "[]", Kind::TypeMismatch, ""},
        {"missing key", defaultsWith(R"("keepAlive":true,)", ""), Kind::KeyNotFound, "keepAlive"},
        {"wind-down without dnd", defaultsWith(R"("dnd":true,)", ""), Kind::KeyNotFound,
         "windDown.dnd"},
        {"null for required", defaultsWith(R"("keepAlive":true)", R"("keepAlive":null)"),
         Kind::TypeMismatch, "keepAlive"},
        {"number for Bool", defaultsWith(R"("keepAlive":true)", R"("keepAlive":1)"),
         Kind::TypeMismatch, "keepAlive"},
        {"Bool for integer", defaultsWith(R"("graceMinutes":5)", R"("graceMinutes":true)"),
         Kind::TypeMismatch, "graceMinutes"},
        {"text for integer", defaultsWith(R"("graceMinutes":5)", R"("graceMinutes":"5")"),
         Kind::TypeMismatch, "graceMinutes"},
        {"text for real", defaultsWith("0.5", R"("0.5")"), Kind::TypeMismatch,
         "windDown.brightness"},
        {"object for list", defaultsWith(R"("sites":[])", R"("sites":{})"), Kind::TypeMismatch,
         "sites"},
        {"number in text list", defaultsWith(R"("builtin:notes")", "3"), Kind::TypeMismatch,
         "windDown.allowed[1]"},
        {"fractional allowance",
         defaultsWith(R"("apps":[])", R"("apps":[{"id":"a","name":"A","dailyMinutes":30.5,)"
                                      R"("blockAlways":false,"blockInFocus":false,)"
                                      R"("blockInWindDown":false}])"),
         Kind::TypeMismatch, "apps[0].dailyMinutes"},
        {"second rule broken",
         defaultsWith(R"("sites":[])", R"("sites":[{"host":"a","blockAlways":false,)"
                                       R"("blockInFocus":false,"blockInWindDown":false},)"
                                       R"({"host":"b","blockAlways":false,"blockInFocus":false}])"),
         Kind::KeyNotFound, "sites[1].blockInWindDown"},
        {"lock without grayMin",
         defaultsWith(R"("gracePerDay":1)", R"("gracePerDay":1,"paperLock":{})"), Kind::KeyNotFound,
         "paperLock.grayMin"},
        {"lock not an object",
         defaultsWith(R"("gracePerDay":1)", R"("gracePerDay":1,"paperLock":0.5)"),
         Kind::TypeMismatch, "paperLock"},
        {"mistyped optional",
         defaultsWith(R"("gracePerDay":1)", R"("gracePerDay":1,"resetMinutes":"0")"),
         Kind::TypeMismatch, "resetMinutes"},
        // Fields are read in order; the first problem is the one reported.
        {"first problem wins",
         defaultsWith(R"("sites":[])", R"("sites":7)").replace(0, 11, R"({"apps":0,)"),
         Kind::TypeMismatch, "apps"},
    };
    for (const DecodeFailure& c : cases) {
        const JsonResult<Rules> r = Rules::decode(c.document);
        // The error is read just below, so a document that unexpectedly decodes must end the test
        // here.
        ASSERT_FALSE(r.ok()) << c.name;
        EXPECT_EQ(r.error().kind, c.kind) << c.name << ": " << r.error().describe();
        EXPECT_EQ(r.error().path, c.path) << c.name << ": " << r.error().describe();
        EXPECT_FALSE(r.error().message.empty()) << c.name;
    }
}

// The literal is kept as text and pasted into the document, so the decoder sees these exact digits
// and no C++ number conversion happens first.
struct IntegerForm {
    const char* literal;
    std::optional<std::int64_t> value;  // nullopt: rejected as not an integer
};

TEST(RulesJson, IntegersAreWholeNumbersWithinTheSignedRange) {
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
    // What counts is the exact value, not the spelling: 3000E-2 is 30 and passes. Reading through
    // a double would go wrong at the edges, since 1.0000000000000000001 would round to 1 and be
    // accepted, and 9223372036854775807 would round up to 2^63, one past the largest allowed
    // value.
    const IntegerForm cases[] = {
        {"30", 30},
        {"30.0", 30},
        {"3e1", 30},
        {"3000E-2", 30},
        {"0.5e1", 5},
        {"-0", 0},
        {"-0.0", 0},
        {"9223372036854775807", max},
        {"-9223372036854775808", min},
        {"9.223372036854775807e18", max},
        {"30.5", std::nullopt},
        {"1e-1", std::nullopt},
        {"1.0000000000000000001", std::nullopt},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"9223372036854775807.5", std::nullopt},
        {"1e19", std::nullopt},
        {"18446744073709551616", std::nullopt},
        {"1e300", std::nullopt},
    };
    for (const IntegerForm& c : cases) {
        // Only the digit after gracePerDay changes, so a failure can come from nothing but the
        // literal.
        const std::string doc =
            defaultsWith(R"("gracePerDay":1)", std::string(R"("gracePerDay":)") + c.literal);
        const JsonResult<Rules> r = Rules::decode(doc);
        if (c.value) {
            ASSERT_TRUE(r.ok()) << c.literal << ": " << r.error().describe();
            EXPECT_EQ(r->gracePerDay, *c.value) << c.literal;
        } else {
            ASSERT_FALSE(r.ok()) << c.literal;
            EXPECT_EQ(r.error().kind, Kind::TypeMismatch) << c.literal;
            EXPECT_EQ(r.error().path, "gracePerDay") << c.literal;
        }
    }
}

TEST(RulesJson, RealsAcceptAnyJsonNumber) {
    // Unlike integer fields, reals may lose precision: 18446744073709551615 has no exact double
    // and reads as the nearest one, just as the C++ literal beside it does. The row for -0.0
    // compares with ==, so it doesn't check the sign of zero.
    const std::pair<const char*, double> cases[] = {
        {"1", 1.0},
        {"0.25", 0.25},
        {"-0.0", 0.0},
        {"1e-400", 0.0},
        {"18446744073709551615", 18446744073709551615.0},
        {"-9223372036854775809", -9223372036854775809.0},
    };
    for (const auto& [literal, expected] : cases) {
        const JsonResult<PaperLock> r =
            PaperLock::decode(std::string(R"({"grayMin":)") + literal + "}");
        ASSERT_TRUE(r.ok()) << literal << ": " << r.error().describe();
        EXPECT_EQ(r->grayMin, expected) << literal;
    }
}

TEST(RulesJson, ValuesWithoutAJsonFormFailToEncode) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const JsonResult<std::string> lock = PaperLock{nan}.encode();
    // JSON has no spelling for NaN or infinity, so encode returns an error instead of text that no
    // decoder could read back.
    ASSERT_FALSE(lock.ok());
    EXPECT_EQ(lock.error().kind, Kind::InvalidValue);
    EXPECT_EQ(lock.error().path, "grayMin");

    Rules rules;
    rules.windDown.brightness = std::numeric_limits<double>::infinity();
    ASSERT_FALSE(rules.encode().ok());
    // The path is built through the nesting, so a bad value inside windDown is named from the
    // outermost object.
    EXPECT_EQ(rules.encode().error().path, "windDown.brightness");

    // The byte 0xff never occurs in valid UTF-8, so this host can't be written as a JSON string.
    const JsonResult<std::string> badText = SiteRule{"shop\xff.example"}.encode();
    ASSERT_FALSE(badText.ok());
    EXPECT_EQ(badText.error().kind, Kind::InvalidValue);
}

TEST(RulesValues, EqualityAndHashCoverEveryFieldAndTreatZerosAlike) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(PaperLock{0.5}, PaperLock{0.5});
    // Doubles follow the usual floating-point rule, so a lock holding NaN isn't equal even to
    // another NaN lock.
    EXPECT_NE(PaperLock{nan}, PaperLock{nan});
    EXPECT_EQ(PaperLock{0.0}, PaperLock{-0.0});
    // Equal values must have equal hashes or a hash container would miss them. The two zeros
    // differ in their bits, so hashing the raw bits would break this.
    EXPECT_EQ(std::hash<PaperLock>{}(PaperLock{0.0}), std::hash<PaperLock>{}(PaperLock{-0.0}));

    Rules a = fullRules();
    Rules b = fullRules();
    // The same rule has to hold for a zero that sits inside a nested struct of a full Rules value.
    b.windDown.brightness = 0.0;
    a.windDown.brightness = -0.0;
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<Rules>{}(a), std::hash<Rules>{}(b));

    // A change anywhere, the order of a list included, makes the values unequal.
    std::vector<Rules> variants(8, fullRules());
    std::swap(variants[1].apps[0], variants[1].apps[1]);
    // This field was absent before, so the variant checks that absent and 0 are different values.
    variants[2].apps[1].blockFrom = 0;
    variants[3].sites[1].host = "News";
    variants[4].windDown.allowed.push_back("builtin:settings");
    variants[5].paperLock.reset();
    variants[6].resetMinutes = 0;
    variants[7].apps[0].name = "Mail 2";
    std::unordered_set<Rules> distinct(variants.begin(), variants.end());
    // variants[0] was left unedited, so this insert is a duplicate and the set must stay at eight
    // entries. A field ignored by equality would merge two variants and make the set smaller.
    distinct.insert(fullRules());
    EXPECT_EQ(distinct.size(), variants.size());
    for (std::size_t i = 1; i < variants.size(); ++i) EXPECT_NE(variants[i], variants[0]) << i;
}

// Mutated and truncated documents: every input gets a value or an error, and whatever decodes
// encodes and decodes back to itself.
TEST(RulesJson, DecoderSurvivesMutatedAndTruncatedInput) {
    const std::string seeds[] = {fullRules().encode().value(), Rules().encode().value()};
    for (const std::string& seed : seeds) {
        // Each proper prefix lacks at least the closing brace, so none may decode, from the empty
        // text up to the one that is a single character short.
        for (std::size_t n = 0; n < seed.size(); ++n) {
            EXPECT_FALSE(Rules::decode(seed.substr(0, n)).ok()) << n;
        }
    }

    // Mixes JSON punctuation, digits and letters with a backslash, control characters, the two
    // bytes of one accented letter and a byte that is invalid in UTF-8. Single bytes are picked,
    // so the accented letter often ends up split.
    const std::string alphabet = "{}[]\":,.-+eE0123456789 tfn\\u\x01\x7f\xc3\xa9\xff";
    // The fixed seed makes a run repeatable with the same standard library, so a failing document
    // can be produced again.
    std::mt19937 random(20240531);
    // Returns a position from 0 to bound - 1. The zero case is handled apart because bound - 1
    // would wrap around to the largest size; it occurs once an earlier edit has emptied the
    // document.
    auto pick = [&](std::size_t bound) {
        return bound == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, bound - 1)(random);
    };
    int decoded = 0;
    for (int round = 0; round < 4000; ++round) {
        std::string doc = seeds[round % 2];
        const int edits = 1 + static_cast<int>(pick(4));
        for (int e = 0; e < edits; ++e) {
            // The position may equal the length, which is valid for inserting, erasing and
            // resizing. Overwriting needs a real character there, hence the extra check in that
            // case.
            const std::size_t at = pick(doc.size() + 1);
            switch (pick(5)) {
                case 0:
                    if (at < doc.size()) doc[at] = alphabet[pick(alphabet.size())];
                    break;
                case 1:
                    doc.insert(at, 1, alphabet[pick(alphabet.size())]);
                    break;
                case 2:
                    doc.erase(at, pick(12));
                    break;
                case 3:
                    // Copies a piece of up to 39 characters to another place, which can produce
                    // repeated keys and nested fragments. substr builds its own string first, so
                    // inserting into the same document is fine.
                    doc.insert(at, doc.substr(pick(doc.size()), pick(40)));
                    break;
                default:
                    // The position is never past the end, so this only cuts the document and never
                    // pads it.
                    doc.resize(at);
                    break;
            }
        }
        const JsonResult<Rules> r = Rules::decode(doc);
        if (r.ok()) {
            ++decoded;
            const JsonResult<std::string> again = r->encode();
            ASSERT_TRUE(again.ok()) << doc;
            const JsonResult<Rules> back = Rules::decode(again.value());
            ASSERT_TRUE(back.ok()) << again.value();
            // Values are compared instead of texts because a mutated document may hold extra
            // spaces or unknown keys that encoding doesn't reproduce.
            EXPECT_EQ(back.value(), r.value()) << doc;
        } else {
            EXPECT_FALSE(r.error().describe().empty());
        }
        // The nested types read the same bytes without trouble too.
        (void)AppRule::decode(doc);
        (void)WindDown::decode(doc);
    }
    EXPECT_GT(decoded, 0);  // some mutations keep a valid document
}

TEST(RulesJson, DeepNestingIsAnErrorNotACrash) {
    const std::string open(200000, '[');
    // These brackets are never closed, so the text is invalid; the decoder must still get through
    // all 200000 levels and return normally.
    EXPECT_EQ(Rules::decode(open).error().kind, Kind::InvalidJson);
    const std::string deep = R"({"apps":)" + open + std::string(200000, ']') + "}";
    const JsonResult<Rules> r = Rules::decode(deep);
    ASSERT_FALSE(r.ok());
    // Here the brackets match and the JSON is valid, so the refusal must come from the types. The
    // outer list is accepted as apps, and its first element is a list where a rule object is
    // needed, which gives the path apps[0].
    EXPECT_EQ(r.error().kind, Kind::TypeMismatch);
    EXPECT_EQ(r.error().path, "apps[0]");
}

}  // namespace
