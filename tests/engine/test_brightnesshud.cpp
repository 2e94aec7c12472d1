/*
 * Checks the brightness indicator: first the sums for its fill and position, then the choice
 * show() makes between the system's indicator and Mirl's own panel, and last the panel's fade. The
 * host records calls by name, so a test clears that record, calls show() and counts what arrived.
 * The tests share the panel that panel() returns, so one that leaves it visible hides it again.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <vector>

#include "engine/BrightnessHUD.h"
#include "host/Calls.h"
#include "host/State.h"
#include "platform/Forms.h"
#include "support/HostFixture.h"

namespace {

class BrightnessHUDTest : public mirltest::HostFixture {};

TEST_F(BrightnessHUDTest, SegmentsAndFill) {
    struct Row {
        double level;
        int filled;
        double width;
    };
    // Levels are held to 0..1 first: -1 fills nothing and 2 fills 64 segments. The width keeps its
    // fraction, as 0.515625 x 138 = 71.15625 shows.
    for (const Row& r : std::vector<Row>{
             {0, 0, 0}, {-1, 0, 0}, {0.5, 32, 69}, {0.515625, 33, 71.15625}, {2, 64, 138}}) {
        EXPECT_EQ(BrightnessHUD::filledSegments(r.level), r.filled) << r.level;
        EXPECT_DOUBLE_EQ(BrightnessHUD::fillWidth(r.level), r.width) << r.level;
    }
}

TEST_F(BrightnessHUDTest, ThePanelSitsCentredAboveTheBottomOfTheScreen) {
    struct Row {
        QRect frame;
        QPoint origin;
    };
    // The middle term is 14% of the frame's height, and the frame's own origin counts too: in the
    // third row x = 1440 + 960 - 100 = 2300 and y = 1080 - 151.2 - 44 = 884.8, which rounds to
    // 885.
    for (const Row& r :
         std::vector<Row>{{{0, 0, 1440, 900}, {620, 730}},  // 720 - 100; 900 - 126 - 44
                          {{0, 0, 1366, 768}, {583, 616}},  // 768 - 107.52 - 44, to the nearest
                          {{1440, 0, 1920, 1080}, {2300, 885}},     // a screen to the right
                          {{-800, -600, 800, 600}, {-500, -128}}})  // one up and to the left
        EXPECT_EQ(BrightnessHUD::panelOrigin(r.frame), r.origin) << r.frame.width();
}

TEST_F(BrightnessHUDTest, SystemIndicatorGetsTheLevelInSixtyFourSegments) {
    host::calls::clear();
    BrightnessHUD::show(0.5625);
    const auto calls = host::calls::all();
    ASSERT_EQ(host::calls::count(platform::forms::kOSDShowImage), 1);
    for (const auto& call : calls)
        if (call.name == platform::forms::kOSDShowImage) {
            // 0.5625 x 64 = 36 filled segments, followed by the total.
            EXPECT_EQ(call.args, (host::Json{1, 1, 500, 1000, 36, 64, false}));
        }
    EXPECT_FALSE(BrightnessHUD::panel().isVisible()) << "no fallback while the system shows it";
}

TEST_F(BrightnessHUDTest, WithoutTheSystemsSelectorThePanelShows) {
    host::set("missing.selectors", host::Json::array({platform::forms::kOSDShowImage}));
    host::calls::clear();
    BrightnessHUD::show(0.25);
    EXPECT_EQ(host::calls::count(platform::forms::kOSDShowImage), 0);
    EXPECT_TRUE(BrightnessHUD::panel().isVisible());
    EXPECT_DOUBLE_EQ(BrightnessHUD::panel().fill(), 35) << "138 x 0.25, to the nearest point";
    EXPECT_EQ(BrightnessHUD::panel().pos(),
              BrightnessHUD::panelOrigin(QGuiApplication::primaryScreen()->geometry()));
    BrightnessHUD::panel().hide();
}

TEST_F(BrightnessHUDTest, AShowDuringTheFadeKeepsThePanel) {
    BrightnessHUD::Panel& panel = BrightnessHUD::panel();
    panel.showLevel(0.5);
    EXPECT_TRUE(panel.isVisible());
    EXPECT_DOUBLE_EQ(panel.fill(), 69);
    panel.beginHide();
    EXPECT_TRUE(panel.fading());
    // Hiding has to depend on a fade still being under way; otherwise the late completion below
    // would take away a level that was just shown.
    panel.showLevel(0.75);
    EXPECT_FALSE(panel.fading()) << "the show stopped the fade";
    panel.fadeFinished();  // a late completion of the stopped fade
    EXPECT_TRUE(panel.isVisible());
    EXPECT_DOUBLE_EQ(panel.windowOpacity(), 1.0);

    panel.beginHide();
    panel.fadeFinished();
    EXPECT_FALSE(panel.isVisible()) << "a fade that runs out orders the panel out";
}

}  // namespace
