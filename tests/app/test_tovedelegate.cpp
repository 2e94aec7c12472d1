// The delegate's launch, panel and quit, on the offscreen platform with the real engine.
#include <QAction>
#include <QKeyEvent>
#include <QScreen>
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
#include "overlay/ScreenOverlay.h"
#include "panel/TovePanel.h"
#include "platform/Defaults.h"

namespace {

class ToveDelegateTest : public apptest::AppFixture {
protected:
    // Made on the fresh simulated Mac: the update checker reads its defaults when made.
    void SetUp() override {
        AppFixture::SetUp();
        delegate = std::make_unique<ToveDelegate>(ToveDelegate::Options{.forceStrip = true});
    }
    void TearDown() override {
        delegate.reset();
        AppFixture::TearDown();
    }
    static platform::Defaults standard() { return platform::Defaults::standard(); }
    std::unique_ptr<ToveDelegate> delegate;
};

TEST_F(ToveDelegateTest, FirstLaunchStartsOnceAndOpensThePanelLater) {
    EXPECT_FALSE(delegate->started());
    delegate->launch();
    EXPECT_TRUE(delegate->started());
    EXPECT_TRUE(standard().object("systemBaseline")) << "the engine did not start";
    EXPECT_EQ(standard().object("toveOpened"), plist::Value(true));
    ASSERT_TRUE(delegate->firstPanel().pending());
    EXPECT_FALSE(delegate->popover()->isVisible());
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
    EXPECT_TRUE(ToveDelegate::opensPanelAtLaunch(false, false));
    EXPECT_TRUE(ToveDelegate::opensPanelAtLaunch(true, true)) << "right after an update";
    EXPECT_FALSE(ToveDelegate::opensPanelAtLaunch(true, false));
}

TEST_F(ToveDelegateTest, TheStatusButtonTogglesAndEscapeCloses) {
    standard().set("toveOpened", true);
    delegate->launch();
    Popover& popover = *delegate->popover();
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
    EXPECT_EQ(popover.pos(),
              Popover::placement(button, popover.size(), popover.screen()->availableGeometry()));
    ASSERT_EQ(popover.content(), delegate->panel());
    EXPECT_EQ(popover.width(), TovePanel::kWidth);
    // One Ctrl+Q in the window, the panel's: a second would make the key ambiguous.
    const QKeySequence quitKey(Qt::CTRL | Qt::Key_Q);
    int quitKeys = 0;
    for (const QShortcut* shortcut : popover.findChildren<QShortcut*>())
        quitKeys += shortcut->key() == quitKey;
    for (const QAction* action : popover.actions()) quitKeys += action->shortcut() == quitKey;
    EXPECT_EQ(quitKeys, 1);
    EXPECT_FALSE(popover.actions().isEmpty()) << "the edit commands are missing";

    // Centred under the anchor, kept on the screen, above it when there is no room below.
    const QRect screen(0, 0, 1920, 1080);
    EXPECT_EQ(Popover::placement(QRect(500, 0, 24, 24), QSize(330, 600), screen), QPoint(347, 24));
    EXPECT_EQ(Popover::placement(QRect(1900, 0, 20, 24), QSize(330, 600), screen),
              QPoint(1590, 24));
    EXPECT_EQ(Popover::placement(QRect(500, 1050, 24, 24), QSize(330, 600), screen),
              QPoint(347, 450));
}

// An offered release reaches the tool tip, escaped, and the panel's offer row; a wake notice of
// the simulated Mac reaches the checker.
TEST_F(ToveDelegateTest, TheCheckerFeedsTheToolTipAndThePanelAndHearsTheWake) {
    standard().set("toveOpened", true);
    const std::filesystem::path feed = root() / "version.json";
    std::ofstream(feed) << R"({"version":"<img src=x>","build":99,"url":"file:///nowhere.dmg",)"
                        << R"("sha256":")" << std::string(64, 'a') << R"("})";
    standard().set("toveUpdateURL", "file://" + feed.string());
    delegate->launch();
    EXPECT_TRUE(delegate->updates().firstCheckTimer().isActive()) << "not started";
    EXPECT_EQ(delegate->panel()->updateBox(), nullptr);
    // Never checked: a wake schedules a check.
    host::verbs::wake();
    EXPECT_TRUE(spinUntil([&] { return delegate->updates().wakeCheckTimer().isActive(); }));

    delegate->updates().check(true);
    ASSERT_TRUE(spinUntil([&] { return delegate->updates().available().has_value(); }))
        << delegate->updates().answer().value_or("no answer");
    EXPECT_EQ(delegate->item()->toolTip(), "<qt>Mirl Tove &lt;img src=x&gt; is available</qt>");
    EXPECT_NE(delegate->panel()->updateBox(), nullptr);
    delegate->willTerminate();
}

TEST_F(ToveDelegateTest, TheIconFollowsEnabledAndThePausedApplication) {
    standard().set("toveOpened", true);
    delegate->launch();
    Engine& engine = Engine::shared();
    EXPECT_TRUE(ToveDelegate::statusOnFor(true, std::nullopt));
    EXPECT_FALSE(ToveDelegate::statusOnFor(true, QString("com.example.Game")));
    EXPECT_FALSE(ToveDelegate::statusOnFor(false, std::nullopt));
    EXPECT_TRUE(delegate->statusOn());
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
    host::update([](host::Json& s) {
        s["displays"][0]["online"] = false;
        s["displays"].push_back({{"id", 7}, {"name", "Studio"}, {"online", true}});
    });
    EXPECT_TRUE(spinUntil([&] { return overlay.windows().front().display() == 7u; }));
    delegate->willTerminate();
}

}  // namespace
