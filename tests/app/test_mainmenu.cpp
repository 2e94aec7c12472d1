// The main menu: its items and key equivalents, the edit items reaching the focused field, and a
// window that keeps its own shortcut for a key.
#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>
#include <vector>

#include "AppFixture.h"
#include "app/MainMenu.h"

namespace {

// Gives each test a fresh menu whose quit handler only counts, so choosing Quit does not end the
// test process.
class MainMenuTest : public apptest::AppFixture {
protected:
    // After the application object, which the fixture makes.
    void SetUp() override {
        AppFixture::SetUp();
        menu_ = std::make_unique<MainMenu>([this] { ++quits; });
    }
    MainMenu& menu() { return *menu_; }
    // The item titled `title` in any menu, or null.
    QAction* item(const QString& title) {
        // Returns the first match, which is enough because no two items in these menus share a
        // title.
        for (QAction* action : menu().actions())
            if (action->text() == title) return action;
        return nullptr;
    }

    // Declared before menu_, so it is destroyed after the menu whose handler raises it.
    int quits = 0;

private:
    std::unique_ptr<MainMenu> menu_;
};

TEST_F(MainMenuTest, TwoMenusWithTheirItemsAndKeys) {
    struct Item {
        QString title;
        QKeySequence key;
    };
    struct Menu {
        QString title;
        std::vector<Item> items;
    };
    // The expected menus in their order on the bar. Qt::CTRL means the Command key on macOS.
    const std::vector<Menu> want = {
        {"Mirl Tove", {{"Quit Mirl Tove", QKeySequence(Qt::CTRL | Qt::Key_Q)}}},
        {"Edit",
         {{"Cut", QKeySequence(Qt::CTRL | Qt::Key_X)},
          {"Copy", QKeySequence(Qt::CTRL | Qt::Key_C)},
          {"Paste", QKeySequence(Qt::CTRL | Qt::Key_V)},
          {"Select All", QKeySequence(Qt::CTRL | Qt::Key_A)}}},
    };
    const QList<QAction*> top = menu().bar().actions();
    // The sizes are asserted rather than expected, because the loops index both lists and a
    // shorter one would be read past its end.
    ASSERT_EQ(top.size(), static_cast<qsizetype>(want.size()));
    for (std::size_t m = 0; m < want.size(); ++m) {
        SCOPED_TRACE(want[m].title.toStdString());
        EXPECT_EQ(top[m]->text(), want[m].title);
        EXPECT_TRUE(top[m]->shortcut().isEmpty()) << "a menu title has no key";
        const QMenu* sub = top[m]->menu();
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(sub->title(), want[m].title);
        const QList<QAction*> items = sub->actions();
        ASSERT_EQ(items.size(), static_cast<qsizetype>(want[m].items.size()));
        for (std::size_t i = 0; i < want[m].items.size(); ++i) {
            EXPECT_EQ(items[i]->text(), want[m].items[i].title);
            EXPECT_EQ(items[i]->shortcut(), want[m].items[i].key) << items[i]->text().toStdString();
        }
    }
    // The flat list holds the items without the two menu titles: one from the first menu and four
    // from Edit.
    EXPECT_EQ(menu().actions().size(), 5);

    item("Quit Mirl Tove")->trigger();
    EXPECT_EQ(quits, 1);
}

TEST_F(MainMenuTest, EditItemsGoToTheFocusedFieldAndKeysWorkInTheWindow) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit("paper screen");
    auto* button = new QPushButton("Done");
    layout->addWidget(field);
    layout->addWidget(button);
    // Puts the menu's actions on the window itself, which lets their keys work there without the
    // menu bar being shown in it.
    menu().addTo(window);
    window.show();
    window.activateWindow();
    // Keyboard focus and window shortcuts need an active window, so the test stops here if it does
    // not become one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    ASSERT_TRUE(spinUntil([&] { return field->hasFocus(); }));
    QClipboard* clipboard = QApplication::clipboard();
    // Emptied first, so the text found after Copy can only have come from the field.
    clipboard->clear();

    item("Select All")->trigger();
    EXPECT_EQ(field->selectedText(), "paper screen");
    item("Copy")->trigger();
    EXPECT_EQ(clipboard->text(), "paper screen");
    // Copying leaves the selection in place, so Cut still has the whole text to take.
    item("Cut")->trigger();
    EXPECT_EQ(field->text(), "");
    item("Paste")->trigger();
    // Pasting twice shows that the clipboard keeps its text and that each paste inserts at the
    // cursor: 12 characters become 24.
    item("Paste")->trigger();
    EXPECT_EQ(field->text(), "paper screenpaper screen");

    // A focused widget without the edit commands takes none.
    button->setFocus();
    ASSERT_TRUE(spinUntil([&] { return button->hasFocus(); }));
    clipboard->setText("kept");
    item("Cut")->trigger();
    // If the paste still went to the field that had the focus before, "kept" would turn up in its
    // text below.
    item("Paste")->trigger();
    EXPECT_EQ(clipboard->text(), "kept");
    EXPECT_EQ(field->text(), "paper screenpaper screen");

    // The keys themselves, in the window.
    QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
    // Quit has not been triggered before in this test, so the count of 1 comes from the key press
    // alone.
    EXPECT_EQ(quits, 1);
}

TEST_F(MainMenuTest, AWindowKeepsItsOwnShortcutForAKey) {
    QWidget window;
    int ownQuits = 0;
    // Must exist before addTo(), which leaves out an item whose key the window already uses. Here
    // that is Quit, so the window receives only the four edit items.
    auto* own = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), &window);
    QObject::connect(own, &QShortcut::activated, [&] { ++ownQuits; });
    menu().addTo(window);
    QStringList taken;
    for (const QAction* action : window.actions()) taken << action->text();
    EXPECT_EQ(taken, (QStringList{"Cut", "Copy", "Paste", "Select All"}));

    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(ownQuits, 1) << "two shortcuts for the key: Qt runs neither";
    // The press reached the window's own shortcut and did not also run the menu's quit handler.
    EXPECT_EQ(quits, 0);
}

}  // namespace
