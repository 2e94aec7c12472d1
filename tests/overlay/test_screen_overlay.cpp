/*
 * Drives the overlay as a whole: one window per screen, built on the first apply and kept in step
 * with levels, lifting, screen changes and the capture setting. Displays come from simulated host
 * state, which the tests edit before telling the overlay to look again. Levels pass through
 * apply() or setMatte(), and the results are read back from the windows. A window's dim has two
 * values, the target it is set to and the value presented while an animation runs, and the tests
 * keep them apart.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include "OverlayApp.h"
#include "host/State.h"
#include "overlay/ScreenOverlay.h"
#include "platform/Defaults.h"
#include "support/HostFixture.h"

namespace {

using overlaytest::kScreens;

class ScreenOverlayTest : public mirltest::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        overlaytest::ensureApplication();
    }

    // Overlays made here share the standard defaults, so a setting stored by one can be read by
    // the next. The callback only counts announcements.
    std::unique_ptr<ScreenOverlay> make() {
        return std::make_unique<ScreenOverlay>(platform::Defaults::standard(),
                                               [this] { ++announcements; });
    }

    // The simulated Mac's online displays, in order.
    static void setDisplays(const std::vector<int>& ids) {
        // Replaces the whole display list in the host state. An overlay that has already built its
        // windows keeps its old identifiers until it handles a screen change.
        host::Json displays = host::Json::array();
        for (int id : ids) displays.push_back({{"id", id}, {"online", true}});
        host::set("displays", displays);
    }

    static std::vector<float> dims(const ScreenOverlay& overlay) {
        std::vector<float> out;
        // This is the target, not the presented value, so it reads the same whether or not an
        // animation is under way.
        for (const auto& win : overlay.windows()) out.push_back(win.window->dimOpacity());
        return out;
    }
    static std::vector<bool> onScreen(const ScreenOverlay& overlay) {
        std::vector<bool> out;
        for (const auto& win : overlay.windows()) out.push_back(win.window->isVisible());
        return out;
    }
    static std::vector<std::string> sharing(const ScreenOverlay& overlay) {
        std::vector<std::string> out;
        // The rule is kept as a property on the native window's handle, so windows must have been
        // built before this is called.
        for (const auto& win : overlay.windows())
            out.push_back(win.window->windowHandle()
                              ->property(OverlayWindow::sharingProperty)
                              .toString()
                              .toStdString());
        return out;
    }
    // Addresses serve as identities: equal lists before and after a change mean that the windows
    // were reused, not rebuilt.
    static std::vector<const OverlayWindow*> identities(const ScreenOverlay& overlay) {
        std::vector<const OverlayWindow*> out;
        for (const auto& win : overlay.windows()) out.push_back(win.window.get());
        return out;
    }

    int announcements = 0;
};

TEST_F(ScreenOverlayTest, FirstApplyBuildsOneClickThroughWindowPerScreen) {
    auto overlay = make();
    // Construction creates no windows; the first apply does.
    EXPECT_TRUE(overlay->windows().empty());
    overlay->apply({}, Theme::night, 0, 0, 0);

    ASSERT_EQ(overlay->windows().size(), std::size_t(kScreens));
    const QRect frames[] = {overlaytest::kScreenA, overlaytest::kScreenB, overlaytest::kScreenC};
    // Screens are paired with online displays by position, and a screen beyond the end of that
    // list gets 0.
    const std::uint32_t displays[] = {1, 0, 0};  // a fresh Mac has one display
    for (int i = 0; i < kScreens; ++i) {
        const ScreenOverlay::Win& win = overlay->windows()[i];
        const OverlayWindow& w = *win.window;
        EXPECT_EQ(win.screen, QGuiApplication::screens()[i]);
        EXPECT_EQ(w.geometry(), frames[i]) << i;
        EXPECT_EQ(win.display(), displays[i]) << i;
        const Qt::WindowFlags flags = w.windowFlags();
        EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
        EXPECT_TRUE(flags.testFlag(Qt::WindowTransparentForInput));
        EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_TRUE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
        EXPECT_TRUE(w.testAttribute(Qt::WA_TranslucentBackground));
        EXPECT_EQ(w.grain().theme(), Theme::night);
        EXPECT_EQ(w.grain().displayCount(), 1);
    }
    // Nothing to show yet: built but not on screen.
    EXPECT_FALSE(overlay->shown());
    EXPECT_EQ(onScreen(*overlay), std::vector<bool>(kScreens, false));
    EXPECT_EQ(overlay->layoutKey(), ScreenOverlay::currentLayoutKey());
}

TEST_F(ScreenOverlayTest, MatteShowsAndHidesTheWindows) {
    auto overlay = make();
    // There are no windows yet, so the matte is only remembered and takes effect with the apply
    // below.
    overlay->setMatte(0.4);
    overlay->apply({}, Theme::day, 0, 0, 0);
    EXPECT_TRUE(overlay->shown());
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(onScreen(*overlay), std::vector<bool>(kScreens, true));
    EXPECT_EQ(dims(*overlay), std::vector<float>(kScreens, 0.4f));
    for (const auto& win : overlay->windows()) EXPECT_EQ(win.window->grain().opacity(), 0.0f);

    overlay->setMatte(1.5);  // re-applies at once
    EXPECT_EQ(dims(*overlay), std::vector<float>(kScreens, 0.9f));

    overlay->setMatte(0);
    EXPECT_FALSE(overlay->shown());
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_EQ(onScreen(*overlay), std::vector<bool>(kScreens, false));  // unmapped, not clear
}

// A small step is stored but not shown: matte() returns 0.4004 while the windows stay at 0.4. The
// later 0.401 is 0.0006 from the stored value and 0.001 from the shown one, so it counts as a move
// from either.
TEST_F(ScreenOverlayTest, MatteChangesWithinAStepAreAbsorbed) {
    auto overlay = make();
    overlay->setMatte(0.4);
    overlay->apply({}, Theme::day, 0, 0, 0);
    overlay->setMatte(0.4004);
    EXPECT_EQ(dims(*overlay), std::vector<float>(kScreens, 0.4f));
    EXPECT_DOUBLE_EQ(overlay->matte(), 0.4004);
    overlay->setMatte(0.401);
    EXPECT_EQ(dims(*overlay), std::vector<float>(kScreens, 0.401f));
}

TEST_F(ScreenOverlayTest, GrainAndDimPerScreen) {
    setDisplays({1, 2});
    auto overlay = make();
    // The first argument lists displays to leave undimmed. Its 0 must not match the third screen,
    // whose display is 0 only because it has none, so that screen is still dimmed to 0.5.
    overlay->apply({2, 0}, Theme::day, 0.4, 0.5, 0);
    EXPECT_TRUE(overlay->shown());
    // Display 2 is left undimmed; the third screen has no display, so it never is.
    EXPECT_EQ(dims(*overlay), (std::vector<float>{0.5f, 0, 0.5f}));
    for (const auto& win : overlay->windows()) EXPECT_FLOAT_EQ(win.window->grain().opacity(), 0.4f);

    overlay->apply({}, Theme::day, 0.4, 0, 0);  // grain alone keeps the windows up
    EXPECT_TRUE(overlay->shown());
    EXPECT_EQ(dims(*overlay), std::vector<float>(kScreens, 0));
}

TEST_F(ScreenOverlayTest, DimChangesAnimateWithADuration) {
    auto overlay = make();
    overlay->setMatte(0.4);
    overlay->apply({}, Theme::day, 0, 0, 0);
    overlay->apply({}, Theme::day, 0, 0.5, 1.0);
    const OverlayWindow& w = *overlay->windows()[0].window;
    QVariantAnimation* power = w.dimAnimation();
    ASSERT_NE(power, nullptr);
    EXPECT_EQ(power->objectName(), "power");
    EXPECT_FLOAT_EQ(power->startValue().toFloat(), 0.4f);
    // The matte of 0.4 stays under the dim: 1 - 0.6 * 0.5 = 0.7. The animation starts from the 0.4
    // already showing, not from zero.
    EXPECT_FLOAT_EQ(power->endValue().toFloat(), 0.7f);
    EXPECT_EQ(power->duration(), 1000);
    EXPECT_FLOAT_EQ(w.dimOpacity(), 0.7f);  // the model value is the target at once
    // Ease in and out: slow at both ends, halfway at half time.
    power->setCurrentTime(100);
    // After a tenth of the time a linear fade would have reached 0.4 + 0.3 * 0.1 = 0.43; easing in
    // must still be below that.
    EXPECT_LT(w.dimPresentation(), 0.4f + 0.3f * 0.1f);
    power->setCurrentTime(500);
    // The middle of 0.4 and 0.7 is 0.55.
    EXPECT_NEAR(w.dimPresentation(), 0.55f, 0.002f);

    // A target within 0.001 of what shows adds no animation and leaves a running one alone.
    power->setCurrentTime(0);
    // Rewinding has put the presented value back at 0.4, which is also the new target with the dim
    // gone, so there is no distance to animate.
    overlay->apply({}, Theme::day, 0, 0, 1.0);
    EXPECT_EQ(w.dimAnimation(), power);
    EXPECT_FLOAT_EQ(w.dimOpacity(), 0.4f);
    // ... and an apply without a duration removes it.
    overlay->apply({}, Theme::day, 0, 0.5, 0);
    EXPECT_EQ(w.dimAnimation(), nullptr);
    EXPECT_FLOAT_EQ(w.dimPresentation(), 0.7f);
}

TEST_F(ScreenOverlayTest, LiftHidesAtOnceAndUnliftFadesBack) {
    auto overlay = make();
    overlay->setMatte(0.4);
    overlay->apply({}, Theme::day, 0.4, 0, 0);
    // The fade has to be under way when the lift comes, because the lift must remove it; left
    // running, it would go on changing the presented dim.
    overlay->apply({}, Theme::day, 0.4, 0.5, 0.6);  // a dim animation is running
    ASSERT_NE(overlay->windows()[0].window->dimAnimation(), nullptr);

    overlay->setLifted(true, 0);
    EXPECT_TRUE(overlay->lifted());
    EXPECT_FALSE(overlay->shown());
    // isVisible() tells whether the levels call for an overlay, while shown() also takes the lift
    // into account.
    EXPECT_TRUE(overlay->isVisible());  // lifting does not count
    EXPECT_EQ(onScreen(*overlay), std::vector<bool>(kScreens, false));
    for (const auto& win : overlay->windows()) {
        EXPECT_EQ(win.window->dimAnimation(), nullptr);
        EXPECT_EQ(win.window->dimPresentation(), 0.0f);
        EXPECT_EQ(win.window->grain().opacity(), 0.0f);
    }
    // While lifted the look is recorded, not shown; lifting again changes nothing.
    overlay->apply({}, Theme::day, 0.2, 0.5, 0);
    // This second lift comes after a new look was recorded, so it would expose a repeat that shows
    // that look or overwrites it.
    overlay->setLifted(true, 0);
    EXPECT_EQ(onScreen(*overlay), std::vector<bool>(kScreens, false));
    EXPECT_DOUBLE_EQ(overlay->last().grain, 0.2);

    // The overlay returns with the look recorded while lifted, grain 0.2 and dim 0.5, not the one
    // it had before. Only the dim fades, from 0 to 0.7; the grain is back at full level from the
    // start.
    overlay->setLifted(false, 0.6);
    EXPECT_TRUE(overlay->shown());
    EXPECT_EQ(onScreen(*overlay), std::vector<bool>(kScreens, true));
    for (const auto& win : overlay->windows()) {
        EXPECT_FLOAT_EQ(win.window->grain().opacity(), 0.2f);  // at once
        QVariantAnimation* power = win.window->dimAnimation();
        ASSERT_NE(power, nullptr);
        EXPECT_FLOAT_EQ(power->startValue().toFloat(), 0.0f);
        EXPECT_FLOAT_EQ(power->endValue().toFloat(), 0.7f);
        EXPECT_EQ(power->duration(), 600);
        EXPECT_FLOAT_EQ(win.window->dimOpacity(), 0.7f);
    }
}

TEST_F(ScreenOverlayTest, LayoutChangeRebuildsAsADifference) {
    auto overlay = make();
    overlay->setMatte(0.4);
    overlay->apply({}, Theme::day, 0.4, 0, 0);
    // These pointers are only compared with later ones. They stay comparable because the overlay
    // lives through the whole test.
    const auto before = identities(*overlay);
    const QString key = overlay->layoutKey();

    overlay->screensChanged();  // nothing moved
    EXPECT_EQ(identities(*overlay), before);
    EXPECT_EQ(overlay->layoutKey(), key);

    // Two more displays come online: the screens take their identifiers.
    setDisplays({1, 2, 3});
    // Apply compares the number of windows with the number of screens, and that is still equal.
    // The new identifiers wait for screensChanged(), so the second window still has display 0 and
    // the listed 2 does not match it.
    overlay->apply({2}, Theme::day, 0.4, 0.5, 0);  // the count is right: no rebuild yet
    EXPECT_EQ(overlay->windows()[1].display(), 0u);
    overlay->screensChanged();
    // The frames are the same, but the key includes the display identifiers, so it changes.
    EXPECT_NE(overlay->layoutKey(), key);
    ASSERT_EQ(overlay->windows().size(), std::size_t(kScreens));
    EXPECT_EQ(identities(*overlay), before);  // the same screens keep their windows
    std::vector<std::uint32_t> displays;
    for (const auto& win : overlay->windows()) {
        displays.push_back(win.display());
        EXPECT_EQ(win.window->grain().displayCount(), 1);  // frames unchanged: not redrawn
    }
    EXPECT_EQ(displays, (std::vector<std::uint32_t>{1, 2, 3}));
    // Re-applied at once with the new identifiers.
    EXPECT_EQ(dims(*overlay), (std::vector<float>{0.7f, 0.4f, 0.7f}));
    EXPECT_EQ(onScreen(*overlay), std::vector<bool>(kScreens, true));

    // Unplugging the second display shifts the identifiers.
    host::set("displays[1].online", false);
    // With display 2 offline the online list is 1 and 3, so the second screen takes 3 and the
    // third is left without a display. The undimmed 2 now matches no window, and all three go to
    // 0.7.
    overlay->screensChanged();
    displays.clear();
    for (const auto& win : overlay->windows()) displays.push_back(win.display());
    EXPECT_EQ(displays, (std::vector<std::uint32_t>{1, 3, 0}));
    EXPECT_EQ(dims(*overlay), std::vector<float>(kScreens, 0.7f));
}

TEST_F(ScreenOverlayTest, ScreenNotificationsReachTheOverlay) {
    auto overlay = make();
    overlay->setMatte(0.4);
    overlay->apply({}, Theme::day, 0, 0, 0);
    setDisplays({7, 8, 9});
    // Delivered on the main queue, as the platform's notification is.
    QScreen* screen = QGuiApplication::screens().at(1);
    // The signal is emitted with the geometry unchanged; what differs is the set of identifiers.
    // The check right after it proves that the handler does not run inside the emit, and
    // processEvents() then delivers it.
    emit screen->geometryChanged(screen->geometry());
    EXPECT_EQ(overlay->windows()[1].display(), 0u);
    QCoreApplication::processEvents();
    EXPECT_EQ(overlay->windows()[1].display(), 8u);
    EXPECT_EQ(overlay->layoutKey(), ScreenOverlay::currentLayoutKey());
}

// Windows are "readOnly" only while captures are allowed and the paper is on; otherwise they are
// "none". Turning the paper off does not forget the capture setting, so turning it on again brings
// "readOnly" back.
TEST_F(ScreenOverlayTest, SharingRuleFollowsCapturesAndPaper) {
    auto overlay = make();
    overlay->apply({}, Theme::day, 0.4, 0, 0);
    EXPECT_FALSE(overlay->inCaptures());
    EXPECT_EQ(sharing(*overlay), std::vector<std::string>(kScreens, "none"));

    overlay->setInCaptures(true);
    // The callback given in make() has run once for the change.
    EXPECT_EQ(announcements, 1);
    EXPECT_EQ(platform::Defaults::standard().object("captureFilters"), plist::Value(true));
    EXPECT_EQ(sharing(*overlay), std::vector<std::string>(kScreens, "readOnly"));

    overlay->setPaperOn(false);
    EXPECT_EQ(sharing(*overlay), std::vector<std::string>(kScreens, "none"));
    overlay->setPaperOn(true);
    EXPECT_EQ(sharing(*overlay), std::vector<std::string>(kScreens, "readOnly"));

    // A new overlay reads the stored rule; its windows are built with it.
    auto next = make();
    EXPECT_TRUE(next->inCaptures());
    next->apply({}, Theme::day, 0.4, 0, 0);
    EXPECT_EQ(sharing(*next), std::vector<std::string>(kScreens, "readOnly"));
}

// A stored number counts as a boolean only when it is 0 or 1: 2 reads as false, and so does the
// string "yes".
TEST_F(ScreenOverlayTest, CaptureSettingReadsAsABoolean) {
    const struct {
        plist::Value stored;
        bool expected;
    } rows[] = {{plist::Value(true), true},
                {plist::Value(1), true},
                {plist::Value(0), false},
                {plist::Value("yes"), false},
                {plist::Value(2), false}};
    for (const auto& row : rows) {
        platform::Defaults::standard().set("captureFilters", row.stored);
        // A new overlay is made for each row, after the value is stored, so each one reads the
        // setting afresh. No windows are needed for this.
        EXPECT_EQ(make()->inCaptures(), row.expected);
    }
}

}  // namespace
