#include <QTest>

#include "PanelTestSupport.h"
#include "host/State.h"
#include "panel/InkSwitch.h"
#include "panel/Palette.h"
#include "panel/TovePanel.h"
#include "support/HostFixture.h"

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

TEST_F(SystemServicesTest, PaletteFollowsTheSystemAppearance) {
    (void)systemServices();
    QWidget view;
    EXPECT_EQ(Palette::appearanceOf(&view), Appearance::light);
    host::set("appearance", "dark");
    EXPECT_EQ(Palette::appearanceOf(&view), Appearance::dark);
}

}  // namespace
