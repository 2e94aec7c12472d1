/*
 * Drives SystemColor against a simulated host that keeps state under dotted paths and logs the
 * calls made to it. A test seeds the paths, empties the log, calls apply, setNightShift, snapshot,
 * restore or reset, and then compares both the resulting state and the ordered list of writes.
 * State alone would not show a needless write, and the log alone would not show the end result.
 * SystemColor looks up its system functions once per process, so the tests that hide or count
 * those lookups skip themselves when an earlier test in the same process has already triggered
 * them.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/Calls.h"
#include "host/State.h"
#include "platform/Forms.h"
#include "platform/Loader.h"
#include "platform/ObjC.h"
#include "support/HostFixture.h"
#include "system/Dither.h"
#include "system/SystemColor.h"

namespace {

namespace forms = platform::forms;

using host::Json;
using Paths = std::vector<std::pair<std::string, Json>>;

// The log is searched for these names as exact strings. A misspelt one finds no calls, and a check
// that nothing was written would then pass without testing anything.
constexpr const char* kSetCategory = "MADisplayFilterPrefSetCategoryEnabled";
constexpr const char* kSetType = "MADisplayFilterPrefSetType";
constexpr const char* kSetWarmth = "MADisplayFilterPrefSetWarmthIntensity";
constexpr const char* kSetReduce = "MADisplayFilterPrefSetReduceWhitePointIntensity";
constexpr const char* kSetHue = "MADisplayFilterPrefSetSingleColorHue";
constexpr const char* kSetTint = "MADisplayFilterPrefSetSingleColorIntensity";
constexpr const char* kSetGray = "MADisplayFilterPrefSetGrayscaleCorrectionIntensity";
// Filter for nightShiftWrites: a call under another name is left out there, so a new Night Shift
// setter has to be added here before the tests can notice it.
const std::set<std::string> kSelectors = {"setStrength:commit:", "setEnabled:", "setMode:"};

// The argument lists of every recorded call of that name, in order.
Json argsOf(const std::string& name) {
    // Each element is one call's whole argument list: a single setter call with 0.6 gives [[0.6]],
    // and no call gives [].
    Json out = Json::array();
    for (const auto& call : host::calls::all()) {
        if (call.name == name) out.push_back(call.args);
    }
    return out;
}

// The Night Shift writes, in order, as [selector, args...].
Json nightShiftWrites() {
    Json out = Json::array();
    for (const auto& call : host::calls::all()) {
        if (!kSelectors.count(call.name)) continue;
        // Selector and arguments share one flat array, as in ["setStrength:commit:", 0.75, true],
        // so the order across different selectors can be compared in one go.
        Json entry = Json::array({call.name});
        for (const auto& a : call.args) entry.push_back(a);
        out.push_back(entry);
    }
    return out;
}

// Values are set in list order, so a later entry for the same path overrides an earlier one;
// RestoreOfNothingResets builds on that. The log is emptied last, so it holds only what the code
// under test does afterwards.
void prepare(const Paths& setup) {
    host::reset();
    for (const auto& [path, value] : setup) host::set(path, value);
    host::calls::clear();
}

// Checks the listed paths only; a change elsewhere goes unnoticed. The wanted value is wrapped in
// an optional, so a path without a value fails the comparison instead of being dereferenced.
void expectState(const Paths& expected, const std::string& label) {
    for (const auto& [path, value] : expected) {
        EXPECT_EQ(host::get(path), std::optional<Json>(value)) << label << ": " << path;
    }
}

class SystemColorTest : public mirltest::HostFixture {};

TEST_F(SystemColorTest, ApplyWritesCategoriesOnlyWhenTheyDiffer) {
    using Look = SystemColor::Look;
    struct Case {
        const char* name;
        // Applied over the state that host::reset leaves. The 1.7 row starts from a grey of 0.5 so
        // that the clamped value 1 differs from the stored one and has to be written.
        Paths setup;
        // The rows fill this by position: grayscale, red, warmth, whitePoint, grayLevel.
        // Reordering the fields of Look would silently change what the rows mean.
        Look look;
        const char* writes;  // {"cat": category writes, "type": type writes, "gray": grey writes}
        // Extra state checks; an empty list means that the row is judged by its writes alone.
        Paths after;
    };
    // clang-format off
    const Case cases[] = {
        {"grayscale from off", {}, {true, false, 0, 0, 0.6},
         R"({"cat": [[1, true]], "type": [[1, 1]], "gray": [[0.6]]})",
         {{"filters.categories.1", true}, {"filters.grayscaleIntensity", 0.6}}},
        {"within 0.002 of the grey: only the type",
         {{"filters.categories.1", true}, {"filters.grayscaleIntensity", 0.6005}},
         {true, false, 0, 0, 0.6},
         R"({"cat": [], "type": [[1, 1]], "gray": []})",
         {{"filters.grayscaleIntensity", 0.6005}}},
        {"grey moves by 0.0025", {{"filters.grayscaleIntensity", 0.6}}, {true, false, 0, 0, 0.6025},
         R"({"cat": [[1, true]], "type": [[1, 1]], "gray": [[0.6025]]})", {}},
        {"grayLevel 0.1 clamps to 0.25", {}, {true, false, 0, 0, 0.1},
         R"({"cat": [[1, true]], "type": [[1, 1]], "gray": [[0.25]]})", {}},
        {"grayLevel 1.7 clamps to 1", {{"filters.grayscaleIntensity", 0.5}}, {true, false, 0, 0, 1.7},
         R"({"cat": [[1, true]], "type": [[1, 1]], "gray": [[1.0]]})", {}},
        {"grayscale and red: the single colour wins", {{"filters.grayscaleIntensity", 0.5}},
         {true, true, 0, 0, 0.6},
         R"({"cat": [[1, true]], "type": [[1, 16]], "gray": []})",
         {{"filters.types.1", 16}, {"filters.singleColorHue", 0.0},
          {"filters.singleColorIntensity", 1.0}, {"filters.grayscaleIntensity", 0.5}}},
        {"warmth 0.001 stays off", {}, {false, false, 0.001, 0, 1},
         R"({"cat": [], "type": [], "gray": []})",
         {{"filters.warmth", 0.001}, {"filters.categories.4", false}}},
        {"warmth 0.0011 turns on", {}, {false, false, 0.0011, 0, 1},
         R"({"cat": [[4, true]], "type": [], "gray": []})",
         {{"filters.warmth", 0.0011}, {"filters.categories.4", true}}},
        {"warmth 0 still writes the intensity",
         {{"filters.categories.4", true}, {"filters.warmth", 0.4}}, {false, false, 0, 0, 1},
         R"({"cat": [[4, false]], "type": [], "gray": []})", {{"filters.warmth", 0.0}}},
        {"neither: colour filter off, type untouched",
         {{"filters.categories.1", true}, {"filters.types.1", 16}}, {false, false, 0, 0, 1},
         R"({"cat": [[1, false]], "type": [], "gray": []})", {{"filters.types.1", 16}}},
        {"white point on", {}, {false, false, 0, 0.3, 1},
         R"({"cat": [[3, true]], "type": [], "gray": []})", {{"filters.reduceWhitePoint", 0.3}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        prepare(c.setup);
        const Look& l = c.look;
        SystemColor::apply(l);
        const Json want = Json::parse(c.writes);
        EXPECT_EQ(argsOf(kSetCategory), want["cat"]) << c.name;
        // Type 1 goes with grayscale and 16 with the single colour. With neither, no type is
        // written and the old one stays in place behind the switched-off category.
        EXPECT_EQ(argsOf(kSetType), want["type"]) << c.name;
        EXPECT_EQ(argsOf(kSetGray), want["gray"]) << c.name;
        // The intensities are written on every call, unclamped.
        EXPECT_EQ(argsOf(kSetWarmth), Json::array({Json::array({l.warmth})})) << c.name;
        EXPECT_EQ(argsOf(kSetReduce), Json::array({Json::array({l.whitePoint})})) << c.name;
        expectState(c.after, c.name);
    }
}

TEST_F(SystemColorTest, ApplyingTheSameLookTwiceWritesNoCategoryTheSecondTime) {
    SystemColor::apply({.grayscale = true, .warmth = 0.4, .grayLevel = 0.7});
    // Only the second call is judged. The first has brought the categories and the grey to this
    // look, whatever they were before.
    host::calls::clear();
    SystemColor::apply({.grayscale = true, .warmth = 0.4, .grayLevel = 0.7});
    EXPECT_EQ(host::calls::count(kSetCategory), 0);
    EXPECT_EQ(host::calls::count(kSetGray), 0);
}

TEST_F(SystemColorTest, NightShiftStrength) {
    struct Case {
        // 0.75 and 0.5 are exact in binary, so the float widens to the same double that the
        // expected JSON holds. A value such as 0.1f would not equal 0.1 after widening.
        float strength;
        Json writes;
        // In the rows that switch off, 0.5 is not derived from the input: the set-up names no
        // strength, so this is the value left by host::reset, and the check shows that switching
        // off does not overwrite it.
        double storedStrength;
        bool enabled;
    };
    const Case cases[] = {
        // 0.001f widened is just above 0.001: the float comparison keeps it off.
        {0.001f, Json::parse(R"([["setEnabled:", false]])"), 0.5, false},
        {0.0f, Json::parse(R"([["setEnabled:", false]])"), 0.5, false},
        {0.75f, Json::parse(R"([["setStrength:commit:", 0.75, true], ["setEnabled:", true]])"),
         0.75, true},
        {0.5f, Json::parse(R"([["setStrength:commit:", 0.5, true], ["setEnabled:", true]])"), 0.5,
         true},
    };
    for (const Case& c : cases) {
        // Starts from the opposite switch position, so the expected one can only come from the
        // call.
        prepare({{"nightShift.enabled", !c.enabled}});
        SystemColor::setNightShift(c.strength);
        EXPECT_EQ(nightShiftWrites(), c.writes) << c.strength;
        EXPECT_EQ(host::get("nightShift.strength"), std::optional<Json>(c.storedStrength));
        EXPECT_EQ(host::get("nightShift.enabled"), std::optional<Json>(c.enabled));
    }
}

TEST_F(SystemColorTest, NightShiftStatusReadsTheBlock) {
    prepare({{"nightShift.enabled", true}, {"nightShift.mode", 2}, {"nightShift.strength", 0.25}});
    EXPECT_EQ(SystemColor::nightShiftStatus(), (SystemColor::NightShiftStatus{true, 2, 0.25f}));
    // The block still holds a mode and a strength, but once it is marked invalid the answer must
    // be nullopt and not those values.
    host::set("nightShift.statusValid", false);
    EXPECT_EQ(SystemColor::nightShiftStatus(), std::nullopt);
}

// Filter and Night Shift values that differ from those the round-trip test writes, so anything not
// put back shows up. Category 3 is off although its intensity is 0.2: switch and intensity are
// separate values, and both have to survive.
const Paths kChangedMac = {
    {"filters.categories.1", true},
    {"filters.categories.3", false},
    {"filters.categories.4", true},
    {"filters.types.1", 16},
    {"filters.warmth", 0.4},
    {"filters.reduceWhitePoint", 0.2},
    {"filters.singleColorHue", 0.3},
    {"filters.singleColorIntensity", 0.7},
    {"filters.grayscaleIntensity", 0.5},
    {"nightShift.enabled", true},
    {"nightShift.strength", 0.75},
    {"framebuffers[0].properties.uniformity2D", false},
};

TEST_F(SystemColorTest, SnapshotThenRestoreRoundTrip) {
    prepare(kChangedMac);
    // The whole subtrees are kept, so the comparison at the end also catches a changed value that
    // has no key in the snapshot.
    const Json filtersBefore = *host::get("filters");
    const Json nightShiftBefore = *host::get("nightShift");

    const plist::Dict snap = SystemColor::snapshot();
    const plist::Dict expected = {
        {"cat1", true},        {"cat3", false},     {"cat4", true},       {"type1", 16},
        {"warmth", 0.4},       {"reduce", 0.2},     {"hue", 0.3},         {"tintAmt", 0.7},
        {"grayAmt", 0.5},      {"nsEnabled", true}, {"nsStrength", 0.75}, {"dither", true},
        {"uniformity", false},
    };
    // Compares the complete dictionary: an extra key fails just as a missing or wrong one does.
    EXPECT_EQ(snap, expected);

    // The look takes over the screen, then goes away again.
    SystemColor::apply({.grayscale = true, .warmth = 0.9, .whitePoint = 0.6, .grayLevel = 0.3});
    // The first call stores a strength of 0.2 and the second only switches off, so restore has to
    // bring back the strength of 0.75 as well as the switch.
    SystemColor::setNightShift(0.2f);
    SystemColor::setNightShift(0.0f);
    // Guards the checks below: had the look changed nothing, they would pass even if restore did
    // nothing. ASSERT ends the test here in that case.
    ASSERT_NE(*host::get("filters"), filtersBefore);

    SystemColor::restore(snap);
    EXPECT_EQ(*host::get("filters"), filtersBefore);
    EXPECT_EQ(*host::get("nightShift"), nightShiftBefore);
}

// An absent baseline and an empty one are treated alike: categories off, warmth and white point to
// 0, Night Shift switched off. Under a schedule (mode 3) the switch is not written; the mode goes
// to 0 and back to 3 instead, and Night Shift ends up enabled.
TEST_F(SystemColorTest, RestoreOfNothingResets) {
    struct Case {
        const char* name;
        std::optional<plist::Dict> base;
        int mode;
        Json nightShift;
        bool enabledAfter;
    };
    const Case cases[] = {
        {"absent", std::nullopt, 0, Json::parse(R"([["setEnabled:", false]])"), false},
        {"empty", plist::Dict{}, 0, Json::parse(R"([["setEnabled:", false]])"), false},
        {"empty on a schedule", plist::Dict{}, 3,
         Json::parse(R"([["setMode:", 0], ["setMode:", 3]])"), true},
    };
    for (const Case& c : cases) {
        Paths setup = kChangedMac;
        // Overrides the false in kChangedMac, since prepare applies entries in order. Categories
        // 1, 3 and 4 then all start on, so each expected false is a real change.
        setup.push_back({"filters.categories.3", true});
        setup.push_back({"nightShift.mode", c.mode});
        prepare(setup);
        SystemColor::restore(c.base);
        expectState({{"filters.categories.1", false},
                     {"filters.categories.3", false},
                     {"filters.categories.4", false},
                     {"filters.warmth", 0.0},
                     {"filters.reduceWhitePoint", 0.0},
                     // Type and the grey and single-colour intensities are left alone.
                     {"filters.types.1", 16},
                     {"filters.grayscaleIntensity", 0.5},
                     {"filters.singleColorHue", 0.3},
                     {"filters.singleColorIntensity", 0.7},
                     {"nightShift.enabled", c.enabledAfter},
                     {"nightShift.strength", 0.75}},
                    c.name);
        EXPECT_EQ(nightShiftWrites(), c.nightShift) << c.name;
        // argsOf keeps the call order, so the sequence 1, 4, 3 is part of what is checked.
        EXPECT_EQ(argsOf(kSetCategory), Json::parse("[[1,false],[4,false],[3,false]]")) << c.name;
    }
}

// A baseline that holds entries is not handled like an empty one. A category that is missing or
// unreadable counts as off and such a grayAmt gives 1.0, but an unreadable warmth keeps the
// current 0.4, where an empty baseline sets 0.
TEST_F(SystemColorTest, RestoreOfPartialAndOddlyTypedBaselines) {
    struct Case {
        const char* name;
        // Numbers convert only without loss: a switch takes 1 but not 2, the type takes 1.0 but
        // not 1.5, and a grey of integer 0 becomes 0.0. The text "0.5" is not parsed, so that
        // grayAmt ends at 1.0 like a missing one.
        plist::Dict base;
        Paths after;
        // Needed beside the state: a type written with the value it already had would leave the
        // state unchanged, but it shows up here. The row with 2 to the power of 40 depends on this
        // check alone.
        Json typeWrites;
    };
    const Json none = Json::array();
    const Case cases[] = {
        {"no grayAmt, no cat1",
         {{"cat4", true}, {"warmth", 0.3}},
         {{"filters.grayscaleIntensity", 1.0},
          {"filters.categories.1", false},
          {"filters.categories.4", true},
          {"filters.warmth", 0.3},
          {"filters.singleColorHue", 0.3}},
         none},
        {"numbers convert when exact",
         {{"warmth", 0}, {"cat3", 1}, {"type1", 1.0}, {"grayAmt", 0}},
         {{"filters.warmth", 0.0},
          {"filters.categories.3", true},
          {"filters.categories.4", false},
          {"filters.grayscaleIntensity", 0.0}},
         Json::parse("[[1,1]]")},
        {"inexact or text values count as absent",
         {{"warmth", "0.1"}, {"cat1", 2}, {"cat4", "true"}, {"type1", 1.5}, {"grayAmt", "0.5"}},
         {{"filters.warmth", 0.4},
          {"filters.categories.1", false},
          {"filters.categories.4", false},
          {"filters.types.1", 16},
          {"filters.grayscaleIntensity", 1.0}},
         none},
        {"a type beyond int is not written", {{"type1", std::int64_t{1} << 40}}, {}, none},
        {"a strength beyond float is not written",
         {{"nsStrength", 1e300}},
         {{"nightShift.strength", 0.75}, {"nightShift.enabled", false}},
         none},
    };
    for (const Case& c : cases) {
        // Every row starts afresh, since the restore of the row before has changed the state.
        prepare(kChangedMac);
        SystemColor::restore(c.base);
        expectState(c.after, c.name);
        EXPECT_EQ(argsOf(kSetType), c.typeWrites) << c.name;
    }
}

TEST_F(SystemColorTest, RestoreWhileNightShiftRunsOnASchedule) {
    prepare({{"nightShift.enabled", true}, {"nightShift.mode", 2}, {"nightShift.strength", 0.5}});
    // Mode 2 means a schedule is running, so the stored nsEnabled of false is not applied. The
    // strength of 0.25 still is, and it goes out before the mode is set to 0 and back to 2.
    SystemColor::restore(plist::Dict{{"nsEnabled", false}, {"nsStrength", 0.25}});
    EXPECT_EQ(
        nightShiftWrites(),
        Json::parse(R"([["setStrength:commit:", 0.25, true], ["setMode:", 0], ["setMode:", 2]])"));
    expectState({{"nightShift.enabled", true}, {"nightShift.mode", 2}}, "scheduled");

    // Without a schedule the stored state decides; a zero strength is not written.
    prepare({{"nightShift.enabled", true}, {"nightShift.strength", 0.5}});
    SystemColor::restore(plist::Dict{{"nsEnabled", false}, {"nsStrength", 0.0}});
    EXPECT_EQ(nightShiftWrites(), Json::parse(R"([["setEnabled:", false]])"));
}

// What the system is missing, one per process: the lazy lookups must see it on first use.
struct Missing {
    // Also the source of the test's name, once the generator at the end of the suite has stripped
    // it to letters and digits.
    const char* name;
    Paths setup;
    // The expected isAvailable answer. It is false without the framework or the type setter; a
    // missing getter or missing Night Shift parts leave it true.
    bool available;
    std::vector<std::string> silent;       // stand-in calls that must not happen
    std::vector<std::string> absentKeys;   // snapshot keys that must be left out
    std::vector<std::string> presentKeys;  // and keys that must still be there
    // 0 where the current category can be read and already matches, or where the filters are
    // unavailable. 3 without the getter: categories 1, 3 and 4 are then written each time.
    int categoryWritesPerApply;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name in messages
// instead of the raw bytes of the struct.
void PrintTo(const Missing& m, std::ostream* os) {
    *os << m.name;
}

class SystemColorMissing : public SystemColorTest, public ::testing::WithParamInterface<Missing> {};

TEST_P(SystemColorMissing, SkipsSilentlyAndLooksUpOnce) {
    // A lookup made earlier in this process would have its result remembered, so hiding a symbol
    // now would come too late and the counts below would not start from zero.
    if (platform::loader::counts().opens != 0) {
        GTEST_SKIP() << "needs a process of its own (ctest runs each test alone)";
    }
    const Missing& m = GetParam();
    // Has to come before the first SystemColor call, because that call may already perform the
    // lookups.
    prepare(m.setup);

    // Goes through the writing and reading entry points once and ends with reset, so a second
    // round and the final apply calls start from a known state.
    auto round = [] {
        SystemColor::apply({.grayscale = true, .warmth = 0.3, .grayLevel = 0.6});
        SystemColor::setNightShift(0.5f);
        SystemColor::restore(SystemColor::snapshot());
        SystemColor::reset();
        return SystemColor::snapshot();
    };
    EXPECT_EQ(SystemColor::isAvailable(), m.available);
    const plist::Dict snap = round();
    const auto dlAfterFirst = platform::loader::counts();
    const auto objcAfterFirst = platform::objc::counts();

    for (const auto& name : m.silent) EXPECT_EQ(host::calls::count(name), 0) << name;
    // What cannot be read must be left out of the snapshot; a made-up default would later be
    // restored as if it had been the user's setting.
    for (const auto& key : m.absentKeys) EXPECT_FALSE(snap.count(key)) << key;
    for (const auto& key : m.presentKeys) EXPECT_TRUE(snap.count(key)) << key;

    host::calls::clear();
    // The second round must leave the counts unchanged, which means a failed lookup has to be
    // remembered like a successful one and not tried again.
    round();
    EXPECT_EQ(platform::loader::counts().opens, dlAfterFirst.opens);
    EXPECT_EQ(platform::loader::counts().symbols, dlAfterFirst.symbols);
    // Upper limits, as the number tried may depend on what is missing.
    // EveryLookupHappensOncePerProcess pins the exact 2 and 14 with everything present.
    EXPECT_LE(dlAfterFirst.opens, 2);
    EXPECT_LE(dlAfterFirst.symbols, 14);
    EXPECT_EQ(platform::objc::counts().classLookups, objcAfterFirst.classLookups);
    EXPECT_LE(objcAfterFirst.classLookups, 1);
    // Read after both rounds, so at most one client object may have been created for the two
    // together.
    EXPECT_LE(platform::objc::counts().allocs, 1);

    host::calls::clear();
    // The round ended in reset, so an empty look matches the state and needs no category write.
    // Without the getter that cannot be seen, and two calls make 2 * 3 = 6 writes.
    SystemColor::apply({});
    SystemColor::apply({});
    EXPECT_EQ(host::calls::count(kSetCategory), 2 * m.categoryWritesPerApply);
}

const std::vector<std::string> kAllFilterCalls = {kSetCategory, kSetType, kSetWarmth, kSetReduce,
                                                  kSetHue,      kSetTint, kSetGray};
// Only the keys read through MediaAccessibility. "dither" is not among them and must still be
// there when that framework is missing.
const std::vector<std::string> kAllFilterKeys = {"cat1",   "cat3", "cat4",    "type1",  "warmth",
                                                 "reduce", "hue",  "tintAmt", "grayAmt"};
const std::vector<std::string> kNightShiftCalls = {
    "setStrength:commit:", "setEnabled:", "setMode:"};
const std::vector<std::string> kNightShiftKeys = {"nsEnabled", "nsStrength"};

Json listOf(const char* item) {
    return Json::array({item});
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Lookups, SystemColorMissing,
    ::testing::Values(
        Missing{"MediaAccessibility",
                {{"missing.frameworks", listOf(forms::kMediaAccessibilityPath)}},
                false, kAllFilterCalls, kAllFilterKeys, {"nsEnabled", "nsStrength", "dither"}, 0},
        // Without the getter every category write is unconditional.
        Missing{"category getter",
                {{"missing.symbols", listOf("MADisplayFilterPrefGetCategoryEnabled")}},
                true, {}, {"cat1", "cat3", "cat4"}, {"type1", "warmth", "grayAmt"}, 3},
        Missing{"type setter", {{"missing.symbols", listOf("MADisplayFilterPrefSetType")}},
                false, {kSetType}, {}, {"type1"}, 0},
        Missing{"grey getter",
                {{"missing.symbols", listOf("MADisplayFilterPrefGetGrayscaleCorrectionIntensity")}},
                true, {}, {"grayAmt"}, {"cat1", "tintAmt"}, 0},
        Missing{"CoreBrightness", {{"missing.frameworks", listOf(forms::kCoreBrightnessPath)}},
                true, kNightShiftCalls, kNightShiftKeys, {"cat1", "dither"}, 0},
        Missing{"client class", {{"missing.classes", listOf("CBBlueLightClient")}},
                true, kNightShiftCalls, kNightShiftKeys, {"cat1"}, 0},
        Missing{"strength setter", {{"missing.selectors", listOf("setStrength:commit:")}},
                true, {"setStrength:commit:"}, {}, kNightShiftKeys, 0},
        // No readable status: the schedule cannot be seen, so the stored switch decides.
        Missing{"status selector",
                {{"missing.selectors", listOf("getBlueLightStatus:")}, {"nightShift.mode", 2}},
                true, {"setMode:"}, kNightShiftKeys, {"cat1"}, 0},
        Missing{"status not valid", {{"nightShift.statusValid", false}, {"nightShift.mode", 2}},
                true, {"setMode:"}, kNightShiftKeys, {"grayAmt"}, 0}),
    [](const auto& info) {
        std::string name;
        for (char ch : std::string(info.param.name)) {
            // GoogleTest does not accept spaces in parameter names, so "category getter" becomes
            // "categorygetter"; names must stay distinct after this. The cast is needed because
            // isalnum is undefined for negative char values.
            if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
        }
        return name;
    });
// clang-format on

TEST_F(SystemColorTest, EveryLookupHappensOncePerProcess) {
    if (platform::loader::counts().opens != 0) {
        GTEST_SKIP() << "needs a process of its own (ctest runs each test alone)";
    }
    // The rounds alternate grayscale, red, grayscale, with warmth 0, 0.2, 0.4 and Night Shift 0,
    // 0.1, 0.2, so both the on and the off paths run before the lookups are counted.
    for (int i = 0; i < 3; ++i) {
        SystemColor::apply(
            {.grayscale = i % 2 == 0, .red = i == 1, .warmth = 0.2 * i, .grayLevel = 0.5});
        SystemColor::setNightShift(0.1f * i);
        SystemColor::restore(SystemColor::snapshot());
        EXPECT_TRUE(SystemColor::isAvailable());
    }
    EXPECT_EQ(platform::loader::counts().opens, 2);     // MediaAccessibility and CoreBrightness
    EXPECT_EQ(platform::loader::counts().symbols, 14);  // every filter function, each once
    EXPECT_EQ(platform::objc::counts().classLookups, 1);
    EXPECT_EQ(platform::objc::counts().allocs, 1);
}

}  // namespace
