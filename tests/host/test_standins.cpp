// The simulated Mac as the platform layer sees it: the stand-in frameworks through the loader
// with the forms callers cast to, and the registry, display and workspace modules.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "host/Calls.h"
#include "host/State.h"
#include "platform/Bundle.h"
#include "platform/CoreGraphics.h"
#include "platform/Forms.h"
#include "platform/IOKit.h"
#include "platform/Loader.h"
#include "platform/Workspace.h"
#include "support/HostFixture.h"

namespace {

using host::Json;
namespace loader = platform::loader;
namespace forms = platform::forms;
namespace objc = platform::objc;

class StandIns : public mirltest::HostFixture {
protected:
    // The tests compare exact call counts and look at the first recorded call, so the record has
    // to be empty when a test body starts.
    void SetUp() override {
        HostFixture::SetUp();
        host::calls::clear();
    }
    // Opens the library, looks the symbol up and casts its address to Form. Nothing checks the
    // cast, so Form must match the function's real signature. The checks are EXPECT and not ASSERT
    // because ASSERT returns without a value, which a function with a result cannot do.
    template <typename Form>
    Form fn(const char* path, const char* name) {
        auto* library = loader::open(path, RTLD_NOW);
        EXPECT_NE(library, nullptr) << path;
        auto* address = loader::symbol(library, name);
        EXPECT_NE(address, nullptr) << name;
        return reinterpret_cast<Form>(address);
    }
};

TEST_F(StandIns, BrightnessOnlyOfOnlineReadableDisplays) {
    // Display 1 is the plain good case, 2 is online but not readable, 3 is readable but offline,
    // and 4 stores text where a number belongs.
    host::set("displays", Json::parse(R"([
        {"id": 1, "builtin": true, "online": true, "backlight": 0.8, "backlightReadable": true},
        {"id": 2, "builtin": false, "online": true, "backlight": 0.5, "backlightReadable": false},
        {"id": 3, "builtin": true, "online": false, "backlight": 0.4, "backlightReadable": true},
        {"id": 4, "online": true, "backlight": "bright", "backlightReadable": true}])"));
    auto get = fn<forms::DisplayServicesGetBrightness>(forms::kDisplayServicesPath,
                                                       "DisplayServicesGetBrightness");
    auto set = fn<forms::DisplayServicesSetBrightness>(forms::kDisplayServicesPath,
                                                       "DisplayServicesSetBrightness");
    struct Case {
        std::uint32_t display;
        bool readable;
        bool settable;  // a readable display whose stored level is no number takes a new one
    } cases[] = {{1, true, true},
                 {2, false, false},
                 {3, false, false},
                 {4, false, true},
                 {99, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.display);
        // 7.0 is none of the stored levels, so finding it afterwards proves that the failed call
        // wrote nothing.
        float level = 7.0f;
        std::int32_t status = get(c.display, &level);
        EXPECT_EQ(status == 0, c.readable);
        EXPECT_EQ(level, c.readable ? 0.8f : 7.0f) << "a failed read leaves the level alone";
        // Comes after the read, since a successful set would replace the 0.8 that the read
        // expects.
        EXPECT_EQ(set(c.display, 0.3f) == 0, c.settable);
    }
    // The level passes through a float, and 0.3f widened to double is not the double 0.3. The
    // expected value has to take the same route to compare equal.
    EXPECT_EQ(host::get("displays[0].backlight"), static_cast<double>(0.3f));
    EXPECT_EQ(host::get("displays[1].backlight"), 0.5);
    EXPECT_EQ(host::get("displays[2].backlight"), 0.4);
    float level = 0;
    EXPECT_EQ(get(1, &level), 0);
    EXPECT_EQ(level, 0.3f);
    // One for each of the five cases, though just displays 1 and 4 accepted the value: refused
    // calls are recorded too.
    EXPECT_EQ(host::calls::count("DisplayServicesSetBrightness"), 5);
}

TEST_F(StandIns, DisplayFilterPreferences) {
    auto setCategory = fn<forms::MASetCategoryEnabled>(forms::kMediaAccessibilityPath,
                                                       "MADisplayFilterPrefSetCategoryEnabled");
    auto getCategory = fn<forms::MAGetCategoryEnabled>(forms::kMediaAccessibilityPath,
                                                       "MADisplayFilterPrefGetCategoryEnabled");
    auto setType =
        fn<forms::MASetType>(forms::kMediaAccessibilityPath, "MADisplayFilterPrefSetType");
    auto getType =
        fn<forms::MAGetType>(forms::kMediaAccessibilityPath, "MADisplayFilterPrefGetType");

    setCategory(4, true);
    // The category number becomes a member name in the state, so 4 is stored under "4".
    EXPECT_EQ(host::get("filters.categories.4"), true);
    EXPECT_TRUE(getCategory(4));
    EXPECT_FALSE(getCategory(1));
    EXPECT_FALSE(getCategory(7)) << "an absent category is off";
    // The type is kept per category: 16 is stored for category 1, and category 3 still has none.
    setType(1, 16);
    EXPECT_EQ(getType(1), 16);
    EXPECT_EQ(getType(3), 0) << "an absent type is 0";
    ASSERT_EQ(host::calls::count("MADisplayFilterPrefSetCategoryEnabled"), 1);
    // The record is in call order. Its front is the setCategory call with both arguments, and its
    // back is the last getter, getType(3).
    auto calls = host::calls::all();
    EXPECT_EQ(calls.front().name, "MADisplayFilterPrefSetCategoryEnabled");
    EXPECT_EQ(calls.front().args, Json::parse("[4, true]"));
    EXPECT_EQ(calls.back().args, Json::parse("[3]"));

    // Ties a setter and its getter to the member of "filters" that both must use.
    struct Intensity {
        const char* setter;
        const char* getter;
        const char* key;
    } intensities[] = {
        {"MADisplayFilterPrefSetWarmthIntensity", "MADisplayFilterPrefGetWarmthIntensity",
         "warmth"},
        {"MADisplayFilterPrefSetReduceWhitePointIntensity",
         "MADisplayFilterPrefGetReduceWhitePointIntensity", "reduceWhitePoint"},
        {"MADisplayFilterPrefSetSingleColorHue", "MADisplayFilterPrefGetSingleColorHue",
         "singleColorHue"},
        {"MADisplayFilterPrefSetSingleColorIntensity", "MADisplayFilterPrefGetSingleColorIntensity",
         "singleColorIntensity"},
        {"MADisplayFilterPrefSetGrayscaleCorrectionIntensity",
         "MADisplayFilterPrefGetGrayscaleCorrectionIntensity", "grayscaleIntensity"},
    };
    // Each row gets a value of its own, from 0.125 up to 0.625, so a getter reading another row's
    // key would show. Multiples of 1/8 are exact in binary, which lets the checks use plain
    // equality.
    double value = 0.125;
    for (const auto& i : intensities) {
        SCOPED_TRACE(i.key);
        auto set = fn<forms::MASetIntensity>(forms::kMediaAccessibilityPath, i.setter);
        auto get = fn<forms::MAGetIntensity>(forms::kMediaAccessibilityPath, i.getter);
        set(value);
        EXPECT_EQ(host::get(std::string("filters.") + i.key), value);
        EXPECT_EQ(get(), value);
        value += 0.125;
    }
    // Puts text where a number belongs; the getter then gives 0.0.
    host::set("filters.warmth", "warm");
    EXPECT_EQ(fn<forms::MAGetIntensity>(forms::kMediaAccessibilityPath, intensities[0].getter)(),
              0.0)
        << "a value of another kind reads as absent";
}

class NightShift : public StandIns {
protected:
    // Fetches the function behind a selector so that it can be called directly, with the object
    // and a selector ahead of its own arguments. As with fn, Form has to match the real signature.
    template <typename Form>
    Form method(const char* selector) {
        auto sel = objc::selectorFromString(selector);
        EXPECT_TRUE(objc::respondsToSelector(client, sel)) << selector;
        return reinterpret_cast<Form>(objc::methodForSelector(client, sel));
    }
    // The order matters: the library is loaded first so that its class can be found by name, and
    // the client is made from that class. ASSERT ends the set-up at the first step that fails, so
    // later steps do not work on null.
    void SetUp() override {
        StandIns::SetUp();
        ASSERT_NE(loader::open(forms::kCoreBrightnessPath, RTLD_NOW), nullptr);
        auto cls = objc::getClass("CBBlueLightClient");
        ASSERT_NE(cls, nullptr);
        ASSERT_TRUE(objc::isSubclassOf(cls, "NSObject"));
        client = objc::allocInit(cls);
        ASSERT_NE(client, nullptr);
    }
    objc::Id client = nullptr;
};

TEST_F(NightShift, StatusBlockAndStrength) {
    // Taking the block by reference to an array keeps its size, so sizeof covers the whole block
    // and not a pointer. It is zeroed before each call, so what is read afterwards comes from that
    // call.
    auto status = [&](unsigned char(&block)[forms::kBlueLightStatusSize]) {
        std::memset(block, 0, sizeof block);
        auto* get = method<forms::GetBlueLightStatus>("getBlueLightStatus:");
        return get(client, objc::selectorFromString("getBlueLightStatus:"), block);
    };
    unsigned char block[forms::kBlueLightStatusSize];
    ASSERT_TRUE(status(block));
    // Byte 1 holds the enabled flag: 0 in the fresh state, and 1 after the setEnabled: call below.
    EXPECT_EQ(block[1], 0);

    // The function is called directly and not looked up by a message send, so these calls pass a
    // null selector.
    EXPECT_TRUE(method<forms::SetEnabled>("setEnabled:")(client, nullptr, true));
    EXPECT_TRUE(method<forms::SetMode>("setMode:")(client, nullptr, 2));
    EXPECT_TRUE(
        method<forms::SetStrengthCommit>("setStrength:commit:")(client, nullptr, 0.3f, true));
    // The whole object is compared, so a setter that left a stray member behind would fail here as
    // well.
    Json expected = Json::parse(R"({"enabled": true, "mode": 2, "statusValid": true})");
    expected["strength"] = static_cast<double>(0.3f);
    EXPECT_EQ(host::get("nightShift"), expected);
    ASSERT_TRUE(status(block));
    EXPECT_EQ(block[1], 1);
    std::int32_t mode = 0;
    // The mode is a 4-byte integer at offset 4 of a plain byte block. Copying it out avoids
    // reading the bytes through a pointer of another type.
    std::memcpy(&mode, block + 4, sizeof mode);
    EXPECT_EQ(mode, 2);
    float strength = 0;
    EXPECT_TRUE(method<forms::GetStrength>("getStrength:")(client, nullptr, &strength));
    EXPECT_EQ(strength, 0.3f);

    host::set("nightShift.statusValid", false);
    EXPECT_FALSE(status(block));
    // Three status calls, including the last one, which returned false.
    EXPECT_EQ(host::calls::count("getBlueLightStatus:"), 3);
    EXPECT_EQ(host::calls::count("setStrength:commit:"), 1);
}

TEST_F(StandIns, RegistryPropertiesKeepTheirKinds) {
    namespace iokit = platform::iokit;
    host::set("framebuffers", Json::parse(R"([
        {"id": 10, "class": "IOMobileFramebufferAP", "properties": {"enableDither": true}},
        {"id": 11, "class": "Other", "properties": {}},
        {"id": 12, "class": "IOMobileFramebufferAP",
         "properties": {"uniformity2D": 1, "gain": 1.0, "external": "no"}}])"));
    // The ids come back in the order of the state's list, without service 11, whose class differs.
    EXPECT_EQ(iokit::matchingServices("IOMobileFramebufferAP"),
              (std::vector<iokit::Service>{10, 12}));
    // No match is an empty list. nullopt is kept for a lookup that fails, as at the end of this
    // test.
    EXPECT_EQ(iokit::matchingServices("Nothing"), std::vector<iokit::Service>{});

    // The state's JSON kinds as the registry reports them.
    EXPECT_EQ(iokit::property(12, "uniformity2D")->kind(), plist::Kind::Integer);
    // 1 and 1.0 differ by nothing but their kind in the JSON text, and the registry has to report
    // that difference.
    EXPECT_EQ(iokit::property(12, "gain")->kind(), plist::Kind::Real);
    EXPECT_EQ(iokit::property(12, "external")->kind(), plist::Kind::String);
    EXPECT_EQ(iokit::property(10, "enableDither"), plist::Value(true));
    // An absent property and an unknown service both read as nullopt.
    EXPECT_EQ(iokit::property(10, "nothing"), std::nullopt);
    EXPECT_EQ(iokit::property(99, "enableDither"), std::nullopt);

    // And back: each kind written is the kind read, in the registry and in the file.
    struct Case {
        plist::Value value;
        Json::value_t stored;
    } cases[] = {
        {plist::Value(false), Json::value_t::boolean},
        {plist::Value(3), Json::value_t::number_integer},
        {plist::Value(3.0), Json::value_t::number_float},
        {plist::Value("text"), Json::value_t::string},
        {plist::Value(plist::Array{1, "a"}), Json::value_t::array},
        {plist::Value(plist::Dict{{"k", 2.5}}), Json::value_t::object},
    };
    // The rows overwrite the same property with a new kind each time, so a leftover from the row
    // before would show up as a wrong kind or value.
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.value.kind()));
        EXPECT_EQ(iokit::setProperty(12, "p", c.value), iokit::kSuccess);
        EXPECT_EQ(iokit::property(12, "p"), c.value);
        auto stored = host::get("framebuffers[2].properties.p");
        ASSERT_TRUE(stored);
        // The JSON library parses an integer without a minus sign as unsigned, so a 3 that has
        // been through the file may come back that way. Both integer kinds count as one here.
        EXPECT_EQ(stored->type() == Json::value_t::number_unsigned ? Json::value_t::number_integer
                                                                   : stored->type(),
                  c.stored);
    }
    EXPECT_EQ(iokit::setProperty(99, "p", true), iokit::kNotFound);
    // JSON has no date kind, so a date cannot be stored and the call must report something other
    // than success.
    EXPECT_NE(iokit::setProperty(12, "p", plist::Value(plist::Date{5})), iokit::kSuccess);

    host::set("registryLookupFails", true);
    EXPECT_EQ(iokit::matchingServices("IOMobileFramebufferAP"), std::nullopt);
}

TEST_F(StandIns, OnlineDisplaysMainAndBuiltin) {
    namespace cg = platform::cg;
    // The second row shows three rules: the offline 5 is left out, -1 is no display id, and 7
    // stays ahead of 6 because the list's order is kept and not sorted.
    struct Case {
        const char* displays;
        std::vector<cg::DirectDisplayID> online;
    } cases[] = {
        {R"([{"id": 1, "builtin": true, "online": true}])", {1}},
        {R"([{"id": 5, "online": false}, {"id": 7, "online": true}, {"id": 6, "online": true},
             {"id": -1, "online": true}])",
         {7, 6}},
        {R"([])", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.displays);
        host::set("displays", Json::parse(c.displays));
        // Starts at 99 so that the empty list has to write its 0 and cannot pass by leaving count
        // alone.
        std::uint32_t count = 99;
        // With a maximum of 0 and no buffer the call reports just how many displays there are.
        EXPECT_EQ(cg::getOnlineDisplayList(0, nullptr, &count), cg::kSuccess);
        EXPECT_EQ(count, c.online.size());
        // Two spare slots leave room for ids that should not be there; the count from the second
        // call then decides how many are compared.
        std::vector<cg::DirectDisplayID> ids(c.online.size() + 2, 0);
        EXPECT_EQ(cg::getOnlineDisplayList(ids.size(), ids.data(), &count), cg::kSuccess);
        ids.resize(count);
        EXPECT_EQ(ids, c.online);
        // The main display is the first one online, or 0 when there is none.
        EXPECT_EQ(cg::mainDisplayID(), c.online.empty() ? 0 : c.online[0]);
    }
    host::reset();
    std::uint32_t count = 0;
    cg::DirectDisplayID one = 0;
    EXPECT_EQ(cg::getOnlineDisplayList(1, &one, &count), cg::kSuccess);
    EXPECT_EQ(one, 1u);
    EXPECT_TRUE(cg::displayIsBuiltin(1));
    // The fresh state has no display 2, and an unknown display is not built in.
    EXPECT_FALSE(cg::displayIsBuiltin(2));
    EXPECT_EQ(cg::getOnlineDisplayList(0, nullptr, nullptr), cg::kIllegalArgument);
}

TEST_F(StandIns, RunningApplications) {
    namespace ws = platform::workspace;
    // Makes a process id whose process has already ended: the child exits at once and waitpid
    // collects it.
    pid_t ended = fork();
    // _exit leaves at once, without running the exit handlers or flushing the buffers that the
    // child copied from the test process.
    if (ended == 0) _exit(0);
    ASSERT_GT(ended, 0);
    waitpid(ended, nullptr, 0);
    // This child sleeps in pause() until the SIGKILL further down, so its id belongs to a running
    // process in the meantime.
    pid_t living = fork();
    if (living == 0) {
        pause();
        _exit(0);
    }
    ASSERT_GT(living, 0);
    // Of these five, Iris and Home are listed. TapZap's process has ended, a pid of 0 is refused
    // where a missing pid is not, and an entry without an identifier is dropped.
    Json apps = Json::array({
        {{"bundleIdentifier", "com.iristech.Iris"}, {"name", "Iris"}},
        {{"bundleIdentifier", "app.tapzap.TapZap"}, {"name", "TapZap"}, {"pid", ended}},
        {{"bundleIdentifier", "app.mirl.Home"}, {"name", "Home"}, {"pid", living}},
        {{"bundleIdentifier", "bad.pid"}, {"pid", 0}},
        {{"name", "no identifier"}},
    });
    host::set("applications", apps);
    // Gives the test process an identifier, which adds it to the list as the third application.
    platform::bundle::setMainIdentifierForTesting("app.mirl.Screen");

    auto all = ws::runningApplications();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].bundleIdentifier, "com.iristech.Iris");
    EXPECT_EQ(all[0].pid, 0) << "a simulated application has no process";
    EXPECT_EQ(all[0].localizedName, "Iris");
    EXPECT_EQ(all[1].pid, living);
    EXPECT_EQ(all[2].pid, getpid());
    EXPECT_EQ(ws::runningApplications("app.mirl.Screen").size(), 1u);
    EXPECT_TRUE(ws::runningApplications("app.tapzap.TapZap").empty()) << "its process ended";

    kill(living, SIGKILL);
    siginfo_t info{};
    // WNOWAIT waits for the end but leaves the child uncollected, so it is surely a zombie when
    // the next line asks about it. The waitpid after that collects it.
    waitid(P_PID, static_cast<id_t>(living), &info, WEXITED | WNOWAIT);  // ended, not yet reaped
    EXPECT_TRUE(ws::runningApplications("app.mirl.Home").empty()) << "a zombie has ended";
    waitpid(living, nullptr, 0);
    // Clears the identifier again, so the test process drops out of the list and later tests do
    // not inherit the setting.
    platform::bundle::setMainIdentifierForTesting(std::nullopt);
    EXPECT_TRUE(ws::runningApplications("app.mirl.Screen").empty());
}

}  // namespace
