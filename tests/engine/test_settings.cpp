// The settings table against the engine: every row names a writable Engine property of its type,
// that property reads and writes the row's own value, and every URL name of a row reaches it
// through its setter. Command URLs write through the properties by these names, so a typo here
// would fail silently there.
#include <QByteArray>
#include <QMetaProperty>
#include <QVariant>
#include <optional>
#include <string>
#include <type_traits>

#include "EngineFixture.h"
#include "engine/Commands.h"
#include "engine/Settings.h"

namespace {

template <typename Row>
using ValueOf = typename std::remove_cvref_t<Row>::Value;

class SettingsTest : public enginetest::EngineFixture {
protected:
    // A value of the row's type other than its default, inside its range.
    template <typename T>
    static T otherThanDefault(const Settings::Setting<T>& row) {
        if constexpr (std::is_same_v<T, bool>)
            return !row.fallback;
        else if constexpr (std::is_same_v<T, Mode>)
            return row.fallback == Mode::red ? Mode::paper : Mode::red;
        else
            return static_cast<T>(row.fallback == row.range.max ? row.range.min : row.range.max);
    }

    // The row's entry in `values`, found by the row itself.
    template <typename T>
    static std::optional<T> entry(const Settings::Values& values, const Settings::Setting<T>& row) {
        std::optional<T> found;
        values.each([&](const auto& other, const auto& value) {
            if constexpr (std::is_same_v<ValueOf<decltype(other)>, T>)
                if (&other == &row) found = value;
        });
        return found;
    }
};

TEST_F(SettingsTest, EveryRowNamesAWritableEnginePropertyOfItsType) {
    const QMetaObject& meta = Engine::staticMetaObject;
    Settings::eachRow([&](const auto& row) {
        const int index = meta.indexOfProperty(row.name);
        ASSERT_GE(index, 0) << row.name;
        const QMetaProperty property = meta.property(index);
        EXPECT_TRUE(property.isWritable()) << row.name;
        EXPECT_EQ(property.metaType(), QMetaType::fromType<ValueOf<decltype(row)>>()) << row.name;
    });
}

TEST_F(SettingsTest, EachPropertyReadsAndWritesItsOwnRowsValue) {
    Settings::eachRow([&](const auto& row) {
        using T = ValueOf<decltype(row)>;
        auto engine = makeEngine();
        const T value = otherThanDefault(row);
        ASSERT_TRUE(engine->setProperty(row.name, QVariant::fromValue(value))) << row.name;
        EXPECT_EQ(entry(engine->settings(), row), value) << row.name;
        EXPECT_EQ(engine->property(row.name).template value<T>(), value) << row.name;
    });
}

TEST_F(SettingsTest, EveryUrlNameWritesItsSettingThroughItsProperty) {
    Settings::eachRow([&](const auto& row) {
        using T = ValueOf<decltype(row)>;
        if constexpr (!std::is_same_v<T, Mode>) {
            for (const char* name : row.url.names) {
                if (!name) continue;
                auto engine = makeEngine();
                const T want = otherThanDefault(row);
                double number = want;
                if constexpr (std::is_same_v<T, bool>) number = want != row.url.inverted ? 1 : 0;
                engine->commands().handle(std::string("mirl://set?") + name + "=" +
                                              QByteArray::number(number, 'g', 17).toStdString(),
                                          false);
                EXPECT_EQ(engine->property(row.name).template value<T>(), want) << name;
            }
        }
    });
    auto engine = makeEngine();
    engine->commands().handle("mirl://set?capture=1", false);
    EXPECT_TRUE(engine->overlay().inCaptures()) << "the overlay's own switch";
}

}  // namespace
