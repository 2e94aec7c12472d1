#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "PanelTestSupport.h"
#include "engine/Engine.h"
#include "host/State.h"
#include "host/Verbs.h"
#include "kit/InkSwitch.h"
#include "kit/Kit.h"
#include "kit/Palette.h"
#include "kit/Pill.h"
#include "kit/TextLine.h"
#include "panel/MakeTovePanel.h"
#include "panel/ModeTile.h"
#include "panel/TovePanel.h"
#include "platform/Bundle.h"
#include "platform/PlistFile.h"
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

// The chooser in the dark: dark with light text in the palette's type, its title inside its own
// frame, every column as wide as what it shows, applications with the generic icon.
TEST_F(SystemServicesTest, TheChooserInTheDark) {
    host::set("appearance", "dark");
    for (const char* folder : {"Applications/Iris.app", "Applications/Notes"})
        std::filesystem::create_directories(root() / folder);
    QWidget panelWindow(nullptr, Qt::Popup);
    panelWindow.resize(330, 400);
    panelWindow.show();
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* tree = dialog->findChild<QTreeView*>("treeView");
        ASSERT_NE(tree, nullptr);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return tree->model()->rowCount(tree->rootIndex()) == 2; }));
        QTest::qWait(100);  // the rows' details read
        const QImage shown = renderWindow(*dialog, 2);
        saveArtifact(shown, "dark-chooser.png");
        const auto [text, background] =
            textAndBackground(shown, QRect(QPoint(0, 0), dialog->size()));
        EXPECT_LT(background.lightness(), 60) << "not dark: " << background.name().toStdString();
        auto* title = dialog->findChild<TextLine*>("chooserTitle");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), "Pause Paper Screen in Apps");
        const QRect titleArea(title->mapTo(dialog, QPoint(0, 0)), title->size());
        EXPECT_TRUE(QRect(QPoint(0, 0), dialog->size()).contains(titleArea));
        EXPECT_GT(textAndBackground(shown, titleArea).first.lightness(), 180) << "title not light";
        for (int column = 1; column < tree->header()->count(); ++column)
            EXPECT_GE(tree->columnWidth(column),
                      static_cast<QAbstractItemView*>(tree)->sizeHintForColumn(column))
                << "column " << column << " is cut";
        const QModelIndex iris = tree->model()->index(0, 0, tree->rootIndex());
        EXPECT_EQ(iris.data().toString(), "Iris.app");
        EXPECT_EQ(iris.siblingAtColumn(2).data().toString(), "Application");
        dialog->reject();
    });
    systemServices().chooseApplications(&panelWindow);
}

// The chooser stands in front of the window it is given and takes application bundles only: a
// bundle with an identifier that is no
// application, chosen alone or with an application, is refused and the chooser stays; an ordinary
// folder confirmed alone opens instead; applications go on, with or without an identifier (the
// engine says which it could not add).
TEST_F(SystemServicesTest, TheChooserTakesApplicationBundlesOnly) {
    const auto apps = std::filesystem::path(root()) / "Applications";
    for (const char* folder :
         {"Iris.app/Contents", "Broken.app", "Helper.bundle/Contents", "Notes"})
        std::filesystem::create_directories(apps / folder);
    for (const char* bundle : {"Iris.app", "Helper.bundle"})
        platform::plistfile::update(
            apps / bundle / "Contents" / "Info.plist", [&](plist::Dict& info) {
                info["CFBundleIdentifier"] = std::string("com.example.") + bundle;
            });
    const auto path = [&](const char* name) {
        return QString::fromStdString((apps / name).string());
    };
    QWidget panelWindow;
    QWidget* shownOver = nullptr;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shownOver = dialog->parentWidget();
        auto choose = [&](const QStringList& names) {
            QStringList quoted;
            for (const QString& name : names) quoted << '"' + name + '"';
            dialog->selectFile(quoted.join(' '));
            static_cast<QDialog*>(dialog)->accept();  // as the confirm button does
            return dialog->isVisible();
        };
        EXPECT_TRUE(choose({"Helper.bundle"})) << "a bundle that is no application was taken";
        EXPECT_TRUE(choose({"Iris.app", "Helper.bundle"})) << "a choice with one was taken";
        EXPECT_TRUE(choose({"Notes"}));
        EXPECT_EQ(dialog->directory().absolutePath().toStdString(), path("Notes").toStdString())
            << "the folder did not open";
        dialog->setDirectory(path(""));
        EXPECT_FALSE(choose({"Iris.app", "Broken.app"})) << "the applications were refused";
    });
    const auto chosen = systemServices().chooseApplications(&panelWindow);
    EXPECT_EQ(shownOver, &panelWindow);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, (QStringList{path("Iris.app"), path("Broken.app")}));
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
