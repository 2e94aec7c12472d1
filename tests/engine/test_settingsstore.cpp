/*
 * Stores values in the fixture's preferences and checks what the typed readers make of them, then
 * starts whole engines on such preferences. Two of the reader tests are tables: a row's value goes
 * under one reused key and is read by three readers, so the row shows which of them accept it and
 * which return their fallback. The engine tests depend on order: the preferences are filled before
 * makeEngine() so that the engine starts from them, and what it wrote is read back after save().
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/SettingsStore.h"

namespace {

using namespace SettingsStore;

class SettingsStoreTest : public enginetest::EngineFixture {};

// Serves only as a stored input: NaN is unequal even to itself, so EXPECT_EQ could not use it as
// an expected result.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST_F(SettingsStoreTest, TypedReadersConvertOnlyExactNumbers) {
    struct Row {
        const char* name;
        std::optional<plist::Value> stored;
        bool asBool;         // fallback true
        std::int64_t asInt;  // fallback 7
        double asDouble;     // fallback 0.5
    };
    // A real reads as an integer only when it is whole: 12.0 gives 12, while 12.5 gives the
    // fallback 7 and still counts as true. Text is never parsed, so "12" yields all three
    // fallbacks.
    const std::vector<Row> rows = {
        {"absent", std::nullopt, true, 7, 0.5},
        {"boolean false", plist::Value(false), false, 0, 0.0},
        {"integer 1", plist::Value(1), true, 1, 1.0},
        {"integer 0", plist::Value(0), false, 0, 0.0},
        {"integer 2", plist::Value(2), true, 2, 2.0},
        {"real 12.0", plist::Value(12.0), true, 12, 12.0},
        {"real 12.5", plist::Value(12.5), true, 7, 12.5},
        {"real 0.0", plist::Value(0.0), false, 0, 0.0},
        {"text that spells a number", plist::Value("12"), true, 7, 0.5},
        {"text true", plist::Value("true"), true, 7, 0.5},
        {"date", plist::Value(plist::Date{100}), true, 7, 0.5},
        {"array", plist::Value(plist::Array{plist::Value(1)}), true, 7, 0.5},
    };
    for (const Row& row : rows) {
        if (row.stored) {
            prefs().set("k", *row.stored);
        } else {
            // The rows share one key, so an absent value means clearing the key; merely skipping
            // the write could leave an earlier row's value there.
            prefs().remove("k");
        }
        EXPECT_EQ(storedBool(prefs(), "k", true), row.asBool) << row.name;
        EXPECT_EQ(storedInt(prefs(), "k", 7), row.asInt) << row.name;
        EXPECT_EQ(storedDouble(prefs(), "k", 0.5), row.asDouble) << row.name;
    }
}

TEST_F(SettingsStoreTest, HoursOutsideTheDayLevelsNotFiniteAndUnknownModesFallBack) {
    struct Row {
        const char* name;
        plist::Value stored;
        int hour;      // fallback 7
        double level;  // fallback 0.5, range 0.25...1
        Mode mode;     // fallback amber
    };
    // Hours and levels treat bad numbers differently. An hour outside 0 to 23 gives the fallback,
    // so 24 reads as 7, while a finite level is clamped, so 0.1 reads as 0.25 and 12 as 1.0.
    // Infinity is not clamped to 1.0 but falls back to 0.5, as NaN does. Mode names match by exact
    // case.
    const std::vector<Row> rows = {
        {"in range", plist::Value(12), 12, 1.0, Mode::amber},
        {"last hour", plist::Value(23), 23, 1.0, Mode::amber},
        {"hour 24", plist::Value(24), 7, 1.0, Mode::amber},
        {"negative", plist::Value(-1), 7, 0.25, Mode::amber},
        {"huge", plist::Value(std::int64_t{1} << 62), 7, 1.0, Mode::amber},
        {"smallest", plist::Value(std::numeric_limits<std::int64_t>::min()), 7, 0.25, Mode::amber},
        {"low level", plist::Value(0.1), 7, 0.25, Mode::amber},
        {"NaN", plist::Value(kNaN), 7, 0.5, Mode::amber},
        {"infinite", plist::Value(kInf), 7, 0.5, Mode::amber},
        {"a mode", plist::Value("ember"), 7, 0.5, Mode::ember},
        {"a mode in other case", plist::Value("Ember"), 7, 0.5, Mode::amber},
        {"no mode", plist::Value("dusk"), 7, 0.5, Mode::amber},
    };
    for (const Row& row : rows) {
        prefs().set("k", row.stored);
        EXPECT_EQ(storedHour(prefs(), "k", 7), row.hour) << row.name;
        EXPECT_EQ(storedLevel(prefs(), "k", 0.5, 0.25, 1.0), row.level) << row.name;
        EXPECT_EQ(storedMode(prefs(), "k", Mode::amber), row.mode) << row.name;
    }
}

TEST_F(SettingsStoreTest, ABadlyTypedPausedApplicationDropsOnlyThatEntry) {
    prefs().set(
        pauseAppsKey,
        plist::Dict{{"com.a.Editor", "Editor"}, {"com.b.Broken", 5}, {"com.c.Viewer", "Viewer"}});
    const QMap<QString, QString> want{{"com.a.Editor", "Editor"}, {"com.c.Viewer", "Viewer"}};
    EXPECT_EQ(storedPauseApps(prefs(), pauseAppsKey), want);

    // A value that is no dictionary at all gives an empty map, even though its one element is a
    // valid identifier.
    prefs().set(pauseAppsKey, plist::Array{plist::Value("com.a.Editor")});
    EXPECT_TRUE(storedPauseApps(prefs(), pauseAppsKey).isEmpty());
}

TEST_F(SettingsStoreTest, EverySavedSettingLoadsIntoItsOwnFieldAndSavesBackUnchanged) {
    // Apart from the defaults and from each other, so a setting read into another's field shows.
    prefs().update([](plist::Dict& d) {
        d = plist::Dict{{"enabled", false},     {"mode", "sunset"},        {"grayscale", false},
                        {"grayLevel", 0.6},     {"colorLevel", 0.7},       {"tint", 0.35},
                        {"ink", 0.45},          {"cotton", 0.15},          {"autoSchedule", true},
                        {"dayHour", 6},         {"dayMode", "color"},      {"eveningHour", 17},
                        {"nightHour", 21},      {"eveningMode", "ember"},  {"nightMode", "red"},
                        {"toveNoDither", true}, {"flickerOnBattery", true}};
    });
    // Taken before the engine exists, so the comparison after save() is against the untouched
    // input.
    const plist::Dict stored = prefs().dictionaryRepresentation();
    auto engine = makeEngine();
    EXPECT_FALSE(engine->enabled());
    EXPECT_EQ(engine->mode(), Mode::sunset);
    EXPECT_FALSE(engine->grayscale());
    EXPECT_EQ(engine->grayLevel(), 0.6);
    EXPECT_EQ(engine->colorLevel(), 0.7);
    // The "tint" key is the one behind warmth(); the two names differ.
    EXPECT_EQ(engine->warmth(), 0.35);
    EXPECT_EQ(engine->ink(), 0.45);
    EXPECT_EQ(engine->cotton(), 0.15);
    EXPECT_TRUE(engine->autoSchedule());
    EXPECT_EQ(engine->dayHour(), 6);
    EXPECT_EQ(engine->dayMode(), Mode::color);
    EXPECT_EQ(engine->eveningHour(), 17);
    EXPECT_EQ(engine->nightHour(), 21);
    EXPECT_EQ(engine->eveningMode(), Mode::ember);
    EXPECT_EQ(engine->nightMode(), Mode::red);
    EXPECT_TRUE(engine->noDither());
    EXPECT_TRUE(engine->flickerOnBattery());
    engine->save();
    // Comparing whole dictionaries also catches a key that save() drops or adds, which the getters
    // above would not show.
    EXPECT_EQ(prefs().dictionaryRepresentation(), stored);
}

TEST_F(SettingsStoreTest, ASaveWritesTheSavedKeysAndNoOther) {
    auto engine = makeEngine();
    engine->setFlickerOnBattery(true);
    engine->save();
    std::vector<std::string> written;
    for (const auto& [key, value] : prefs().dictionaryRepresentation()) written.push_back(key);
    std::vector<std::string> want(savedKeys.begin(), savedKeys.end());
    // Only this side is sorted, so the comparison relies on the dictionary handing out its keys in
    // ascending order.
    std::sort(want.begin(), want.end());
    EXPECT_EQ(written, want);
}

}  // namespace
