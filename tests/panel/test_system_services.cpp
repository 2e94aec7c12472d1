#include <QTest>

#include "PanelTestSupport.h"
#include "engine/Engine.h"
#include "host/State.h"
#include "panel/InkSwitch.h"
#include "panel/Kit.h"
#include "panel/ModeTile.h"
#include "panel/Palette.h"
#include "panel/PanelPopover.h"
#include "panel/TovePanel.h"
#include "platform/Bundle.h"
#include "support/HostFixture.h"
#include "system/Domain.h"

using namespace paneltest;

namespace {

// The panel's services over the simulated Mac.
class SystemServicesTest : public mirltest::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        app();
    }
    void TearDown() override {
        Palette::setSystemAppearance(nullptr);
        HostFixture::TearDown();
    }
    FakeModel model;
    UpdatesModel updates;
};

TEST_F(SystemServicesTest, LoginItemThroughThePlatform) {
    PanelServices services = systemServices();
    services.ownIcon = [] { return QImage(); };
    TovePanel panel(model, updates, services);
    InkSwitch* login = panel.toggle("Open at login");
    EXPECT_FALSE(login->isChecked());
    login->click();
    EXPECT_TRUE(login->isChecked());
    EXPECT_EQ(*host::get("loginItem.status"), "enabled");
    login->click();
    EXPECT_EQ(*host::get("loginItem.status"), "disabled");

    host::set("loginItem.needsApproval", true);
    login->click();
    EXPECT_FALSE(login->isChecked());
    EXPECT_EQ(*host::get("loginItem.settingsOpened"), 1);
    EXPECT_EQ(panel.loginNote(), "Allow Mirl Tove in System Settings → General → Login Items.");

    host::set("loginItem.status", "enabled");  // approved in System Settings
    panel.refreshSystemState();
    EXPECT_TRUE(login->isChecked());
    host::set("loginItem.unregisterFails", true);
    login->click();
    EXPECT_TRUE(login->isChecked());
    EXPECT_EQ(panel.loginNote(), "macOS wouldn't change this: Operation not permitted");
}

TEST_F(SystemServicesTest, FollowsTheSystemAppearanceAndReduceMotion) {
    (void)systemServices();
    QWidget view;
    EXPECT_EQ(Palette::appearanceOf(&view), Appearance::light);
    host::set("appearance", "dark");
    EXPECT_EQ(Palette::appearanceOf(&view), Appearance::dark);
    InkSwitch still("Font smoothing");
    host::set("reduceMotion", true);
    still.click();
    EXPECT_EQ(still.knobPosition(), 1);  // at once, no spring
    Kit::setReduceMotion(false);
}

// The application's panel over a real engine, in a popover: opening reads the login item,
// Ctrl+Q runs the quit path it was given.
TEST_F(SystemServicesTest, MadeForTheEngine) {
    platform::bundle::setMainIdentifierForTesting(Domain::name);
    Engine engine(Domain::open());
    int quits = 0;
    PanelPopover popover(makeTovePanel(engine, [&] { ++quits; }));
    host::set("loginItem.status", "enabled");
    popover.showUnder(QRect(400, 0, 24, 24));
    EXPECT_TRUE(popover.panel()->atLogin());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&popover));
    QTest::keyClick(&popover, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits, 1);
    popover.panel()->tile(Mode::amber)->click();
    EXPECT_EQ(engine.mode(), Mode::amber);
}

}  // namespace
