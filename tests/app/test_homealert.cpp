// The alert shown while the full application runs.
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "AppFixture.h"
#include "app/HomeAlert.h"
#include "host/State.h"

namespace {

using platform::loginitem::Status;

// HomeAlert::run() does not return until the alert is answered, so the click and the checks of the
// open box have to be queued before the call.
class HomeAlertTest : public apptest::AppFixture {
protected:
    // Runs the alert, clicking the button titled `choice` once it shows; the titles it had.
    std::vector<QString> runChoosing(const QString& choice, bool& unregistered) {
        std::vector<QString> titles;
        // A zero-delay timer fires once an event loop runs, here the alert's own, when the box is
        // already the active modal widget. The captured references stay valid because this
        // function is still waiting in run().
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->text(), "Mirl is already running");
            EXPECT_EQ(box->informativeText(), HomeAlert::informativeText);
            // The titles are gathered in a pass of their own, so the list is complete before a
            // click closes the box.
            for (QAbstractButton* button : box->buttons()) titles.push_back(button->text());
            for (QAbstractButton* button : box->buttons())
                if (button->text() == choice) button->click();
        });
        unregistered = HomeAlert::run();
        return titles;
    }
};

TEST_F(HomeAlertTest, TheSecondButtonOnlyWhileTheLoginItemIsEnabled) {
    const std::vector<std::string> both{"OK", "Don't Open Mirl Tove at Login"};
    EXPECT_EQ(HomeAlert::buttons(Status::enabled), both);
    for (Status other : {Status::disabled, Status::requiresApproval, Status::notFound})
        EXPECT_EQ(HomeAlert::buttons(other), std::vector<std::string>{"OK"});
}

TEST_F(HomeAlertTest, ChoosingTheSecondButtonUnregistersTheLoginItem) {
    // The second button exists only for an enabled login item; without this there would be nothing
    // to click.
    host::set("loginItem.status", "enabled");
    bool unregistered = false;
    auto titles = runChoosing(HomeAlert::dontOpenTitle, unregistered);
    EXPECT_EQ(titles.size(), 2u);
    EXPECT_TRUE(unregistered);
    EXPECT_EQ(platform::loginitem::status(), Status::disabled);
}

TEST_F(HomeAlertTest, OkLeavesTheLoginItemAndARefusalIsIgnored) {
    host::set("loginItem.status", "enabled");
    // Starts as true so that the check below proves run() returned false.
    bool unregistered = true;
    runChoosing("OK", unregistered);
    EXPECT_FALSE(unregistered);
    EXPECT_EQ(platform::loginitem::status(), Status::enabled);

    // The item is still enabled after OK, so the second button is offered again. This time the
    // simulated host refuses, and the status must stay as it was.
    host::set("loginItem.unregisterFails", true);
    runChoosing(HomeAlert::dontOpenTitle, unregistered);
    EXPECT_EQ(platform::loginitem::status(), Status::enabled);
}

}  // namespace
