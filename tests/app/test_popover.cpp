// The popover hands the global hot key on while it holds the keyboard, also from the windows
// nested in it, and still closes on a plain Escape.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "AppFixture.h"
#include "app/Popover.h"
#include "platform/HotKey.h"

namespace {

namespace hk = platform::hotkey;

class PopoverTest : public apptest::AppFixture {
protected:
    void TearDown() override {
        hk::resetForTesting();
        AppFixture::TearDown();
    }
};

TEST_F(PopoverTest, TheHotKeyGoesToTheSystemAndThePopoverStaysOpen) {
    int presses = 0;
    hk::installHandler([&](hk::HotKeyID) {
        ++presses;
        return hk::kNoErr;
    });
    hk::registerHotKey(hk::kVK_Escape, hk::kControlKey | hk::kOptionKey | hk::kCmdKey, {1, 1});
    Popover popover;
    popover.showUnder({});
    ASSERT_TRUE(popover.isVisible());

    const auto all = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    QKeyEvent hotKey(QEvent::KeyPress, Qt::Key_Escape, all | Qt::KeypadModifier);
    QApplication::sendEvent(&popover, &hotKey);
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(popover.isVisible());

    // Typed into a window nested in it (the panel's chooser), it goes to the system all the same.
    {
        QWidget nested(&popover, Qt::Popup);
        auto* field = new QLineEdit(&nested);
        nested.show();
        QApplication::sendEvent(field, &hotKey);
        EXPECT_EQ(presses, 2);
        EXPECT_TRUE(nested.isVisible());
        EXPECT_TRUE(popover.isVisible());
    }

    // Short of one modifier it is the popover's own Escape.
    QKeyEvent partial(QEvent::KeyPress, Qt::Key_Escape, Qt::ControlModifier | Qt::AltModifier);
    QApplication::sendEvent(&popover, &partial);
    EXPECT_EQ(presses, 2);
    EXPECT_FALSE(popover.isVisible());
}

}  // namespace
