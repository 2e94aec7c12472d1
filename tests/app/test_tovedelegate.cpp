// The delegate's launch, panel and quit, on the offscreen platform with the real engine.
#include <QKeyEvent>

#include "AppFixture.h"
#include "app/Popover.h"
#include "app/StatusItem.h"
#include "app/ToveDelegate.h"
#include "engine/Engine.h"
#include "host/State.h"
#include "overlay/ScreenOverlay.h"
#include "platform/Defaults.h"

namespace {

class ToveDelegateTest : public apptest::AppFixture {
protected:
    static platform::Defaults standard() { return platform::Defaults::standard(); }
    ToveDelegate delegate{{.forceStrip = true}};
};

TEST_F(ToveDelegateTest, FirstLaunchStartsOnceAndOpensThePanelLater) {
    EXPECT_FALSE(delegate.started());
    delegate.launch();
    EXPECT_TRUE(delegate.started());
    EXPECT_TRUE(standard().object("systemBaseline")) << "the engine did not start";
    EXPECT_EQ(standard().object("toveOpened"), plist::Value(true));
    ASSERT_TRUE(delegate.firstPanel().pending());
    EXPECT_FALSE(delegate.popover()->isVisible());
    delegate.firstPanel().fireNow();
    EXPECT_TRUE(delegate.popover()->isVisible());
    EXPECT_EQ(delegate.item()->toolTip(), "Mirl Tove");

    delegate.willTerminate();
    EXPECT_FALSE(standard().object("systemBaseline")) << "the engine did not stop";
}

TEST_F(ToveDelegateTest, LaterLaunchesLeaveThePanelClosed) {
    standard().set("toveOpened", true);
    delegate.launch();
    EXPECT_FALSE(delegate.firstPanel().pending());
    EXPECT_TRUE(ToveDelegate::opensPanelAtLaunch(false, false));
    EXPECT_TRUE(ToveDelegate::opensPanelAtLaunch(true, true)) << "right after an update";
    EXPECT_FALSE(ToveDelegate::opensPanelAtLaunch(true, false));
}

TEST_F(ToveDelegateTest, TheStatusButtonTogglesAndEscapeCloses) {
    standard().set("toveOpened", true);
    delegate.launch();
    Popover& popover = *delegate.popover();
    emit delegate.item()->clicked();
    EXPECT_TRUE(popover.isVisible());
    delegate.reopen();  // already shown: stays as it is
    EXPECT_TRUE(popover.isVisible());
    emit delegate.item()->clicked();
    EXPECT_FALSE(popover.isVisible());
    delegate.toggle();
    ASSERT_TRUE(popover.isVisible());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&popover, &escape);
    EXPECT_FALSE(popover.isVisible());
    delegate.reopen();
    EXPECT_TRUE(popover.isVisible());
    // Under the status button.
    const QRect button = delegate.item()->buttonGeometry();
    EXPECT_GE(popover.geometry().top(), button.bottom());
}

TEST_F(ToveDelegateTest, TheIconFollowsEnabledAndThePausedApplication) {
    standard().set("toveOpened", true);
    delegate.launch();
    Engine& engine = Engine::shared();
    EXPECT_TRUE(delegate.statusOn());
    engine.setPausedApp(QString("com.example.Game"));
    EXPECT_FALSE(delegate.statusOn());
    engine.setPausedApp(std::nullopt);
    EXPECT_TRUE(delegate.statusOn());
    engine.setEnabled(false);
    EXPECT_FALSE(delegate.statusOn());
    delegate.willTerminate();
}

TEST_F(ToveDelegateTest, TheOverlayFollowsADisplayChangeOnTheSimulatedMac) {
    standard().set("toveOpened", true);
    delegate.launch();
    const ScreenOverlay& overlay = Engine::shared().overlay();
    ASSERT_FALSE(overlay.windows().empty());
    EXPECT_EQ(overlay.windows().front().display(), 1u);
    host::update([](host::Json& s) {
        s["displays"][0]["online"] = false;
        s["displays"].push_back({{"id", 7}, {"name", "Studio"}, {"online", true}});
    });
    EXPECT_TRUE(spinUntil([&] { return overlay.windows().front().display() == 7u; }));
    delegate.willTerminate();
}

}  // namespace
