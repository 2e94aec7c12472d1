// The delegate's launch, panel and quit, on the offscreen platform with the real engine.
#include <QAction>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <fstream>

#include "AppFixture.h"
#include "app/Popover.h"
#include "app/StatusItem.h"
#include "app/ToveDelegate.h"
#include "engine/Engine.h"
#include "engine/PauseWatch.h"
#include "host/State.h"
#include "host/Verbs.h"
#include "kit/Disclosure.h"
#include "kit/Pill.h"
#include "overlay/ScreenOverlay.h"
#include "panel/PaperAppExceptions.h"
#include "panel/TovePanel.h"
#include "platform/Defaults.h"

namespace {

// Most cases set `toveOpened` before launch(), which makes the launch a later one and keeps the
// panel from opening by itself in the middle of the test.
class ToveDelegateTest : public apptest::AppFixture {
protected:
    // Made on the fresh simulated Mac: the update checker reads its defaults when made.
    void SetUp() override {
        AppFixture::SetUp();
        delegate = std::make_unique<ToveDelegate>(ToveDelegate::Options{.forceStrip = true});
    }
    void TearDown() override {
        // The delegate goes while the simulated Mac it works on still stands; the base fixture
        // follows.
        delegate.reset();
        AppFixture::TearDown();
    }
    // The object is returned by value, yet what is set through one copy is read through the next,
    // as they stand for the same stored defaults.
    static platform::Defaults standard() { return platform::Defaults::standard(); }
    std::unique_ptr<ToveDelegate> delegate;
};

TEST_F(ToveDelegateTest, FirstLaunchStartsOnceAndOpensThePanelLater) {
    EXPECT_FALSE(delegate->started());
    delegate->launch();
    EXPECT_TRUE(delegate->started());
    // The `systemBaseline` entry serves as the sign of a running engine: there after launch(),
    // gone after willTerminate().
    EXPECT_TRUE(standard().object("systemBaseline")) << "the engine did not start";
    // The mark is written at launch, before the panel has shown, so a first launch that ends early
    // is not taken for a first one again.
    EXPECT_EQ(standard().object("toveOpened"), plist::Value(true));
    ASSERT_TRUE(delegate->firstPanel().pending());
    EXPECT_FALSE(delegate->popover()->isVisible());
    // Runs the delayed opening at once, so the test need not wait for the timer.
    delegate->firstPanel().fireNow();
    EXPECT_TRUE(delegate->popover()->isVisible());
    EXPECT_EQ(delegate->item()->toolTip(), "Mirl Tove");

    delegate->willTerminate();
    EXPECT_FALSE(standard().object("systemBaseline")) << "the engine did not stop";
}

TEST_F(ToveDelegateTest, LaterLaunchesLeaveThePanelClosed) {
    standard().set("toveOpened", true);
    delegate->launch();
    EXPECT_FALSE(delegate->firstPanel().pending());
    // The first argument tells whether the panel was opened before, the second whether an update
    // has just taken place. Only an earlier opening without an update keeps the panel closed.
    EXPECT_TRUE(ToveDelegate::opensPanelAtLaunch(false, false));
    EXPECT_TRUE(ToveDelegate::opensPanelAtLaunch(true, true)) << "right after an update";
    EXPECT_FALSE(ToveDelegate::opensPanelAtLaunch(true, false));
}

TEST_F(ToveDelegateTest, TheStatusButtonTogglesAndEscapeCloses) {
    standard().set("toveOpened", true);
    delegate->launch();
    Popover& popover = *delegate->popover();
    // Emitting the item's signal takes the same way as a real click, without a mouse event.
    emit delegate->item()->clicked();
    EXPECT_TRUE(popover.isVisible());
    delegate->reopen();  // already shown: stays as it is
    EXPECT_TRUE(popover.isVisible());
    emit delegate->item()->clicked();
    EXPECT_FALSE(popover.isVisible());
    delegate->toggle();
    ASSERT_TRUE(popover.isVisible());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&popover, &escape);
    EXPECT_FALSE(popover.isVisible());
    delegate->reopen();
    EXPECT_TRUE(popover.isVisible());
    // Under the status button as the screen allows, holding the panel at its own size.
    const QRect button = delegate->item()->buttonGeometry();
    // The expected place is worked out by the same static function from the popover's present
    // size, so the check holds for whatever height the panel has.
    EXPECT_EQ(popover.pos(),
              Popover::placement(button, popover.size(), popover.screen()->availableGeometry()));
    ASSERT_EQ(popover.content(), delegate->panel());
    EXPECT_EQ(popover.width(), TovePanel::kWidth);
    // One Ctrl+Q in the window, the panel's: a second would make the key ambiguous.
    const QKeySequence quitKey(Qt::CTRL | Qt::Key_Q);
    int quitKeys = 0;
    // The key may sit in a QShortcut anywhere below the popover or in an action of the popover
    // itself, so both are counted; each match adds 1.
    for (const QShortcut* shortcut : popover.findChildren<QShortcut*>())
        quitKeys += shortcut->key() == quitKey;
    for (const QAction* action : popover.actions()) quitKeys += action->shortcut() == quitKey;
    EXPECT_EQ(quitKeys, 1);
    EXPECT_FALSE(popover.actions().isEmpty()) << "the edit commands are missing";

    // Centred under the anchor, kept on the screen, above it when there is no room below.
    const QRect screen(0, 0, 1920, 1080);
    // Centred: 500 + 12 - 165 = 347, with the top at 0 + 24. In the second case 1900 + 10 - 165 =
    // 1745 would reach past the right edge, so x becomes 1920 - 330 = 1590.
    EXPECT_EQ(Popover::placement(QRect(500, 0, 24, 24), QSize(330, 600), screen), QPoint(347, 24));
    EXPECT_EQ(Popover::placement(QRect(1900, 0, 20, 24), QSize(330, 600), screen),
              QPoint(1590, 24));
    // Below the anchor only 1080 - 1074 = 6 pixels are left, so the popover goes above it: 1050 -
    // 600 = 450.
    EXPECT_EQ(Popover::placement(QRect(500, 1050, 24, 24), QSize(330, 600), screen),
              QPoint(347, 450));
}

// With the schedule on and eight paused applications open the panel is taller than the 900-pixel
// screen: the popover stays under the status button and inside the screen, is placed again as
// the panel grows and shrinks while it shows, and its footer scrolls into view.
TEST_F(ToveDelegateTest, TheTallPanelFitsTheScreenAndItsFooterStaysReachable) {
    standard().set("toveOpened", true);
    delegate->launch();
    Engine& engine = Engine::shared();
    engine.setAutoSchedule(true);
    QMap<QString, QString> apps;
    for (int i = 1; i <= 8; ++i)
        apps.insert(QString("com.example.App%1").arg(i), QString("Application %1").arg(i));
    engine.setPauseApps(apps);
    spinFor(std::chrono::milliseconds(100));  // the schedule's mode on screen before the panel
    Popover& popover = *delegate->popover();
    TovePanel* panel = delegate->panel();
    emit delegate->item()->clicked();
    ASSERT_TRUE(popover.isVisible());
    const QRect screen = popover.screen()->availableGeometry();
    // The lengths below count on this height; on a taller screen the open list might fit and
    // nothing would have to scroll.
    ASSERT_EQ(screen.height(), 900);
    const QRect button = delegate->item()->buttonGeometry();
    EXPECT_EQ(popover.height(), panel->height()) << "the closed list fits whole";

    panel->pauseGroup()->setOpen(true);
    // QRect::bottom() is the last row inside the rectangle, so the difference is the number of
    // rows free below the button. The panel has to outgrow that before the checks mean anything.
    ASSERT_TRUE(spinUntil([&] { return panel->height() > screen.bottom() - button.bottom(); }))
        << "too short to show the fault: " << panel->height();
    spinFor(std::chrono::milliseconds(100));
    const QRect frame = popover.geometry();
    // One past the button's last row, so the two touch without overlapping.
    EXPECT_EQ(frame.top(), button.bottom() + 1) << "not under the status button";
    EXPECT_EQ(frame.bottom(), screen.bottom());
    // Direct children only, so that a scroll area deeper inside the panel is not taken for the
    // popover's own.
    auto* scroll = popover.findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(scroll, nullptr);
    // The version line may be absent; then the quit button is the target. After this one scroll
    // both have to be in view together.
    scroll->ensureWidgetVisible(panel->versionLine() ? panel->versionLine() : panel->quitButton());
    for (QWidget* footer : {static_cast<QWidget*>(panel->quitButton()), panel->versionLine()}) {
        if (!footer) continue;
        // `frame` is in screen coordinates, so the footer's corner is mapped to them before the
        // comparison.
        EXPECT_TRUE(frame.contains(QRect(footer->mapToGlobal(QPoint()), footer->size())))
            << footer->metaObject()->className() << " out of reach";
    }

    panel->pauseGroup()->setOpen(false);
    ASSERT_TRUE(spinUntil([&] { return popover.height() == panel->height(); }))
        << popover.height() << " for a panel of " << panel->height() << " hint "
        << panel->sizeHint().height();
    EXPECT_EQ(popover.pos(), Popover::placement(button, popover.size(), screen));
    // The engine is shared by the whole process, so the settings made here are put back before it
    // stops.
    engine.setPauseApps({});
    engine.setAutoSchedule(false);
    delegate->willTerminate();
}

TEST_F(ToveDelegateTest, ThePopoverIsNeverTallerThanTheRoomBesideItsAnchor) {
    const QRect screen(0, 25, 1440, 875);  // below a 25-pixel menu bar
    // The screen covers rows 25 to 899. An anchor that ends above row 25 leaves the whole 875; one
    // at 25 ends at 49 and leaves 900 - 49 = 851.
    EXPECT_EQ(Popover::maxHeight(QRect(1200, 0, 24, 24), screen), 875);
    EXPECT_EQ(Popover::maxHeight(QRect(1200, 25, 24, 24), screen), 851) << "the room below it";
    // Above an anchor at 876 there are 876 - 25 = 851 rows. One at 2000 would give 1975, which is
    // cut to the screen's 875.
    EXPECT_EQ(Popover::maxHeight(QRect(1200, 876, 24, 24), screen), 851) << "the room above it";
    EXPECT_EQ(Popover::maxHeight(QRect(1200, 2000, 24, 24), screen), 875) << "never the screen's";
}

// An offered release reaches the tool tip, escaped, and the panel's offer row; a wake notice of
// the simulated Mac reaches the checker.
TEST_F(ToveDelegateTest, TheCheckerFeedsTheToolTipAndThePanelAndHearsTheWake) {
    standard().set("toveOpened", true);
    const std::filesystem::path feed = root() / "version.json";
    // The version holds markup on purpose, to show that it reaches the tool tip as text. The
    // checksum is 64 characters, the length of a SHA-256 digest in hex.
    std::ofstream(feed) << R"({"version":"<img src=x>","build":99,"url":"file:///nowhere.dmg",)"
                        << R"("sha256":")" << std::string(64, 'a') << R"("})";
    standard().set("toveUpdateURL", "file://" + feed.string());
    delegate->launch();
    EXPECT_TRUE(delegate->updates().firstCheckTimer().isActive()) << "not started";
    EXPECT_EQ(delegate->panel()->updateBox(), nullptr);
    // Never checked: a wake schedules a check.
    host::verbs::wake();
    // The wake reaches the checker through the watched state of the simulated Mac, so the loop has
    // to run before the timer starts.
    EXPECT_TRUE(spinUntil([&] { return delegate->updates().wakeCheckTimer().isActive(); }));

    delegate->updates().check(true);
    ASSERT_TRUE(spinUntil([&] { return delegate->updates().available().has_value(); }))
        << delegate->updates().answer().value_or("no answer");
    // Qt reads a tool tip with tags as rich text. Escaped inside an explicit <qt>, the version
    // shows as it was written and is not taken for an image.
    EXPECT_EQ(delegate->item()->toolTip(), "<qt>Mirl Tove &lt;img src=x&gt; is available</qt>");
    EXPECT_NE(delegate->panel()->updateBox(), nullptr);
    delegate->willTerminate();
}

TEST_F(ToveDelegateTest, TheIconFollowsEnabledAndThePausedApplication) {
    standard().set("toveOpened", true);
    delegate->launch();
    Engine& engine = Engine::shared();
    EXPECT_TRUE(delegate->statusOn());
    // Sets the paused application directly, so no such program has to run. The icon has to follow
    // at once, without a turn of the loop.
    engine.pausing().setPausedApp(QString("com.example.Game"));
    EXPECT_FALSE(delegate->statusOn());
    engine.pausing().setPausedApp(std::nullopt);
    EXPECT_TRUE(delegate->statusOn());
    engine.setEnabled(false);
    EXPECT_FALSE(delegate->statusOn());
    delegate->willTerminate();
}

TEST_F(ToveDelegateTest, TheOverlayFollowsADisplayChangeOnTheSimulatedMac) {
    standard().set("toveOpened", true);
    delegate->launch();
    const ScreenOverlay& overlay = Engine::shared().overlay();
    ASSERT_FALSE(overlay.windows().empty());
    EXPECT_EQ(overlay.windows().front().display(), 1u);
    // Both changes go in one update: display 1 stays in the list but offline, and 7 joins it. The
    // overlay's first window then has to belong to 7.
    host::update([](host::Json& s) {
        s["displays"][0]["online"] = false;
        s["displays"].push_back({{"id", 7}, {"name", "Studio"}, {"online", true}});
    });
    EXPECT_TRUE(spinUntil([&] { return overlay.windows().front().display() == 7u; }));
    delegate->willTerminate();
}

}  // namespace
