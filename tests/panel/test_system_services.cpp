#include <QFileDialog>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "PanelTestSupport.h"
#include "engine/Engine.h"
#include "host/State.h"
#include "host/Verbs.h"
#include "kit/InkSwitch.h"
#include "kit/Kit.h"
#include "kit/Palette.h"
#include "kit/Pill.h"
#include "panel/ModeTile.h"
#include "panel/MakeTovePanel.h"
#include "panel/TovePanel.h"
#include "platform/Bundle.h"
#include "platform/qt/StateWatcher.h"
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

// The application's panel over a real engine, in a window: opening reads the login item, Ctrl+Q
// runs the quit path it was given.
TEST_F(SystemServicesTest, MadeForTheEngine) {
    platform::bundle::setMainIdentifierForTesting(Domain::name);
    Engine engine(Domain::open());
    int quits = 0;
    PanelWindow<TovePanel> window(makeTovePanel(engine, [&] { ++quits; }));
    host::set("loginItem.status", "enabled");
    window.show();
    EXPECT_TRUE(window.panel->atLogin());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits, 1);
    window.panel->tile(Mode::amber)->click();
    EXPECT_EQ(engine.mode(), Mode::amber);
}

// The open panel repaints in the other variant when the system's appearance changes: what its
// window shows (the backing store), not a fresh render.
TEST_F(SystemServicesTest, AnAppearanceChangeRepaintsTheOpenPanel) {
    PanelServices services = systemServices();
    services.ownIcon = [] { return QImage(); };
    TovePanel panel(model, updates, services);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    auto shown = [&] {
        QCoreApplication::processEvents();
        const QImage window = panel.screen()->grabWindow(panel.winId()).toImage();
        return window.pixelColor(325, window.height() - 3);
    };
    EXPECT_TRUE(near(shown(), Palette::color(Palette::Role::paper, Appearance::light)));
    host::verbs::appearance("dark");
    platform::qt::StateWatcher::shared().check();
    EXPECT_TRUE(near(shown(), Palette::color(Palette::Role::paper, Appearance::dark)))
        << shown().name().toStdString();
}

// "Get the full Mirl" asks the workspace, so the simulated Mac hears of it.
TEST_F(SystemServicesTest, TheMakersPageOpensThroughTheWorkspace) {
    ::unsetenv("XDG_CURRENT_DESKTOP");
    TovePanel panel(model, updates, systemServices());
    panel.makerButton()->click();
    EXPECT_EQ(host::read()["openedURLs"], host::Json::array({makerSiteUrl().toStdString()}));
}

// The chooser stands in front of the window it is given and hands on every chosen item, one
// that is no application included, so that the engine can say which could not be added.
TEST_F(SystemServicesTest, TheChooserHandsOnEveryChosenItem) {
    const auto notes = std::filesystem::path(root()) / "Applications" / "Notes";
    std::filesystem::create_directories(notes);
    QWidget panelWindow;
    QWidget* shownOver = nullptr;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shownOver = dialog->parentWidget();
        dialog->selectFile(QString::fromStdString(notes.string()));
        static_cast<QDialog*>(dialog)->accept();  // as the confirm button does
    });
    const auto chosen = systemServices().chooseApplications(&panelWindow);
    EXPECT_EQ(shownOver, &panelWindow);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, QStringList{QString::fromStdString(notes.string())});
}

// A typed name of nothing that exists leaves the chooser open, with no message box of its own
// (over the panel's popover an ordinary window would close both), and it changes no files.
TEST_F(SystemServicesTest, TheChooserKeepsANameOfNothingAndChangesNoFiles) {
    QWidget panelWindow;
    bool stayed = false, boxed = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->testOption(QFileDialog::ReadOnly));
        dialog->selectFile(QString::fromStdString((root() / "Applications" / "Nowhere").string()));
        QTimer::singleShot(100, [&] {  // a message box of the dialog's own would block here
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxed = true;
                box->reject();
            }
        });
        static_cast<QDialog*>(dialog)->accept();
        stayed = dialog->isVisible() && QApplication::activeModalWidget() == dialog;
        dialog->reject();
    });
    EXPECT_EQ(systemServices().chooseApplications(&panelWindow), std::nullopt);
    EXPECT_TRUE(stayed) << "the chooser closed";
    EXPECT_FALSE(boxed) << "the chooser showed a message box";
}

// A dialog over a popup (the panel's popover) nests in it as a popup of its own, framed, so the
// popover stays open under it, and a press outside it, which would close a popup, changes
// nothing; over an ordinary window it stays an ordinary dialog of that window.
TEST_F(SystemServicesTest, ADialogOverAPopupNestsInItAndKeepsOutsidePressesAway) {
    for (const Qt::WindowType holder : {Qt::Popup, Qt::Window}) {
        SCOPED_TRACE(holder == Qt::Popup ? "over a popup" : "over a window");
        QWidget window(nullptr, holder);
        window.resize(330, 400);
        auto* inside = new QWidget(&window);
        window.show();
        QMessageBox alert(QMessageBox::Warning, "Title", "Text");
        putInFront(alert, inside);
        EXPECT_EQ(alert.parentWidget(), &window);
        EXPECT_EQ(alert.windowType(), holder == Qt::Popup ? Qt::Popup : Qt::Dialog);
        alert.show();
        ASSERT_TRUE(alert.isVisible());
        // No window manager frames a popup: the nested dialog draws its own edge.
        const QImage shown = alert.grab().toImage();
        EXPECT_EQ(shown.pixel(0, shown.height() / 2) == alert.palette().color(QPalette::Mid).rgb(),
                  holder == Qt::Popup);
        QMouseEvent outside(QEvent::MouseButtonPress, QPointF(-20, -20), QPointF(-20, -20),
                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&alert, &outside);
        EXPECT_TRUE(alert.isVisible()) << "a press outside closed the dialog";
        EXPECT_TRUE(window.isVisible());
        alert.reject();
        EXPECT_TRUE(window.isVisible()) << "closing the dialog closed what it stood over";
    }
}

}  // namespace
