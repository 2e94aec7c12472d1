// Loading stand-in frameworks, symbols, classes and selectors, and marking them missing.
#include "platform/Loader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/State.h"
#include "platform/Forms.h"
#include "platform/ObjC.h"
#include "support/HostFixture.h"

namespace {

using host::Json;
namespace loader = platform::loader;
namespace forms = platform::forms;
namespace objc = platform::objc;

class Loader : public mirltest::HostFixture {};

// Paths are compared as whole strings, with no search or tidying as a real dlopen() might do, so
// near misses have to fail.
TEST_F(Loader, EveryStandInOpensByItsExactPathOnly) {
    const char* present[] = {
        forms::kDisplayServicesPath,     forms::kMediaAccessibilityPath,
        forms::kCoreBrightnessPath,      forms::kOSDPath,
        forms::kApplicationServicesPath,
    };
    for (const char* path : present) {
        EXPECT_NE(loader::open(path, RTLD_NOW), nullptr) << path;
        EXPECT_EQ(loader::open(path, RTLD_LAZY), loader::open(path, RTLD_NOW))
            << "one handle per library";
    }
    const std::string mediaAccessibility = forms::kMediaAccessibilityPath;
    const std::string absent[] = {
        mediaAccessibility + "/",
        mediaAccessibility.substr(0, mediaAccessibility.rfind('/')),  // the framework's folder
        "MediaAccessibility",
        "",
        "/usr/lib/libc.so.6",
    };
    for (const auto& path : absent)
        EXPECT_EQ(loader::open(path.c_str(), RTLD_NOW), nullptr) << path;
    EXPECT_EQ(loader::open(nullptr, RTLD_NOW), nullptr);
    // As with dlopen(), the flags must include RTLD_LAZY or RTLD_NOW; 0 has neither, so even a
    // known path fails.
    EXPECT_EQ(loader::open(forms::kMediaAccessibilityPath, 0), nullptr)
        << "dlopen needs a binding mode";
    auto* library = loader::open(forms::kMediaAccessibilityPath, RTLD_NOW);
    EXPECT_EQ(loader::symbol(library, "MADisplayFilterPrefNoSuchFunction"), nullptr);
    EXPECT_EQ(loader::symbol(library, "DisplayServicesGetBrightness"), nullptr)
        << "another library's";
    EXPECT_EQ(loader::symbol(nullptr, "MADisplayFilterPrefSetType"), nullptr);
}

TEST_F(Loader, MarkedMissingComesBackAbsentOnTheNextLookup) {
    // The framework is opened first because its classes cannot be looked up until then.
    ASSERT_NE(loader::open(forms::kCoreBrightnessPath, RTLD_NOW), nullptr);
    objc::Id client = objc::allocInit(objc::getClass("CBBlueLightClient"));
    ASSERT_NE(client, nullptr);
    const objc::SEL setEnabled = objc::selectorFromString("setEnabled:");
    EXPECT_EQ(setEnabled, objc::selectorFromString("setEnabled:")) << "selectors are interned";

    // Each row pairs an entry in one "missing" list with a check that repeats the whole lookup.
    // The lambdas capture nothing, so they convert to plain function pointers.
    struct Case {
        const char* list;
        const char* name;
        bool (*present)();
    } cases[] = {
        {"frameworks", forms::kMediaAccessibilityPath,
         [] { return loader::open(forms::kMediaAccessibilityPath, RTLD_NOW) != nullptr; }},
        {"symbols", "MADisplayFilterPrefSetType",
         [] {
             // The library is opened again on each call, so the check does not lean on a handle
             // from an earlier state.
             return loader::symbol(loader::open(forms::kMediaAccessibilityPath, RTLD_NOW),
                                   "MADisplayFilterPrefSetType") != nullptr;
         }},
        {"classes", "CBBlueLightClient",
         [] { return objc::getClass("CBBlueLightClient") != nullptr; }},
        {"selectors", "setEnabled:",
         [] {
             // A new instance is made for each check, and both ways of asking about the selector
             // have to agree.
             objc::Id c = objc::allocInit(objc::getClass("CBBlueLightClient"));
             auto sel = objc::selectorFromString("setEnabled:");
             return objc::respondsToSelector(c, sel) && objc::methodForSelector(c, sel);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // For the first row this gives "missing.frameworks".
        const std::string path = std::string("missing.") + c.list;
        EXPECT_TRUE(c.present());
        host::set(path, Json::array({c.name}));
        EXPECT_FALSE(c.present());
        // Emptying the list proves that the absence is not remembered, and leaves a clean state
        // for the next row.
        host::set(path, Json::array());
        EXPECT_TRUE(c.present());
    }
    // A missing selector is not answered by an instance made before it went missing either.
    host::set("missing.selectors", Json::array({"setEnabled:"}));
    EXPECT_FALSE(objc::respondsToSelector(client, setEnabled));
    EXPECT_EQ(objc::methodForSelector(client, setEnabled), nullptr);
    // Only the listed selector disappears; the same instance still answers another one.
    EXPECT_TRUE(objc::respondsToSelector(client, objc::selectorFromString("setMode:")));
    EXPECT_FALSE(objc::respondsToSelector(client, objc::selectorFromString("noSuchMethod:")));
    EXPECT_FALSE(objc::respondsToSelector(nullptr, setEnabled));
}

TEST_F(Loader, CountsEveryCall) {
    // The test compares differences, because calls made before this point may already have been
    // counted.
    const auto before = loader::counts();
    auto* library = loader::open(forms::kMediaAccessibilityPath, RTLD_NOW);
    loader::open("/nowhere", RTLD_NOW);
    loader::symbol(library, "MADisplayFilterPrefGetType");
    loader::symbol(library, "nothing");
    loader::symbol(nullptr, "nothing");
    const auto after = loader::counts();
    // Failed calls count as well: the known path and "/nowhere" make 2 opens, and the found,
    // unknown and null-handle lookups make 3 symbols.
    EXPECT_EQ(after.opens - before.opens, 2);
    EXPECT_EQ(after.symbols - before.symbols, 3);

    const auto objcBefore = objc::counts();
    // One getClass() and one allocInit() run here. The two selector queries below go to separate
    // counters, so each of the four differences is 1.
    objc::Id client = objc::allocInit(objc::getClass("NSObject"));
    objc::respondsToSelector(client, objc::selectorFromString("setEnabled:"));
    objc::methodForSelector(client, objc::selectorFromString("setEnabled:"));
    const auto objcAfter = objc::counts();
    EXPECT_EQ(objcAfter.classLookups - objcBefore.classLookups, 1);
    EXPECT_EQ(objcAfter.allocs - objcBefore.allocs, 1);
    EXPECT_EQ(objcAfter.respondsTo - objcBefore.respondsTo, 1);
    EXPECT_EQ(objcAfter.methodLookups - objcBefore.methodLookups, 1);
}

// A class is there only once its framework was opened in this process; the check runs in a
// fresh process so that no earlier test has opened CoreBrightness.
TEST_F(Loader, ClassLoadsWithItsFramework) {
    // The threadsafe style starts the test binary anew for the child. The fast style only forks,
    // and the child would inherit any framework this process had already opened.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            bool before = objc::getClass("CBBlueLightClient") == nullptr;
            bool root = objc::getClass("NSObject") != nullptr;
            loader::open(forms::kCoreBrightnessPath, RTLD_NOW);
            auto cls = objc::getClass("CBBlueLightClient");
            std::filesystem::remove_all(this->root());  // the child skips TearDown
            std::exit(before && root && cls && objc::isSubclassOf(cls, "NSObject") &&
                              !objc::isSubclassOf(objc::getClass("NSObject"), "CBBlueLightClient")
                          ? 0
                          : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
