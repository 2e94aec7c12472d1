/*
 * Checks that the theme follows the host's appearance setting, which is read anew at each call,
 * and that the two themes have fixed raw names.
 */
#include <gtest/gtest.h>

#include <string>

#include "OverlayApp.h"
#include "host/State.h"
#include "overlay/Theme.h"
#include "support/HostFixture.h"

namespace {

class ThemeTest : public mirltest::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        overlaytest::ensureApplication();
    }
};

TEST_F(ThemeTest, NightOnlyWhenTheAppearanceIsDark) {
    EXPECT_EQ(Themes::current(), Theme::day);  // a fresh machine is light
    host::set("appearance", "dark");
    EXPECT_EQ(Themes::current(), Theme::night);
    // The match is exact: "Dark" with a capital and a value that is not a string both fall back to
    // day.
    for (const host::Json& other : {host::Json("light"), host::Json("Dark"), host::Json(1)}) {
        host::set("appearance", other);
        EXPECT_EQ(Themes::current(), Theme::day) << other.dump();
    }
    EXPECT_STREQ(Themes::raw(Theme::day), "day");
    EXPECT_STREQ(Themes::raw(Theme::night), "night");
}

}  // namespace
