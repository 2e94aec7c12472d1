/*
 * Follows an update from its source to what the panel shows. Most tests change a fake source and
 * check that the offer row appears, updates or leaves while the version line stays. The last one
 * runs the real updater on a release description in a local folder, so a click on the check button
 * goes through the whole chain. In each test the source is made before the PanelUpdates over it,
 * and that before the panel.
 */
#include <QAbstractButton>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "FakeUpdateSource.h"
#include "PanelTestSupport.h"
#include "kit/Pill.h"
#include "kit/TextLine.h"
#include "panel/TovePanel.h"
#include "support/HostFixture.h"
#include "update/ToveUpdates.h"
#include "update/views/PanelUpdates.h"
#include "update/views/ToveUpdatesSource.h"
#include "update/views/UpdateBox.h"
#include "update/views/VersionLine.h"

using namespace paneltest;
using update::Stage;
using update::UpdateBox;

namespace {

class PanelUpdatesTest : public PanelFixture {
protected:
    // Fixture members outlive the locals of a test body, so the panel and its PanelUpdates are
    // gone before the model, system and source they were given.
    FakeModel model;
    FakeSystem system;
    FakeUpdateSource source;
};

TEST_F(PanelUpdatesTest, ThePanelShowsTheOfferRowOnlyWhileAReleaseIsOffered) {
    update::PanelUpdates updates(source);
    TovePanel panel(model, updates, system.services());
    panel.show();
    EXPECT_EQ(panel.findChild<UpdateBox*>(), nullptr);
    ASSERT_NE(panel.findChild<update::VersionLine*>(), nullptr);

    source.set([](auto& s) { s.available = release("2.4"); });
    UpdateBox* box = panel.findChild<UpdateBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->release().version, "2.4");

    // Progress redraws the row in place; only a new offer rebuilds it.
    source.setStage(Stage::downloading(0.5));
    // The same pointer shows that the row was kept. Rebuilding it at each progress step would
    // replace the button under the user's pointer.
    EXPECT_EQ(panel.findChild<UpdateBox*>(), box);
    EXPECT_EQ(box->button()->text(), "50%");

    // Stage and release change in one step, so the panel is not shown the new offer with the old
    // download's progress.
    source.set([](auto& s) {
        s.stage = Stage::idle();
        s.available = release("2.5");
    });
    // Looked up again, because a new offer replaces the row and the old pointer may dangle.
    box = panel.findChild<UpdateBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->release().version, "2.5");

    source.set([](auto& s) { s.available.reset(); });
    // The test runs no event loop before this, so the row must leave the panel's children at once;
    // a deferred delete alone would still be found here.
    EXPECT_EQ(panel.findChild<UpdateBox*>(), nullptr);
    // Rebuilding must not leave a second version line behind.
    EXPECT_EQ(panel.findChildren<update::VersionLine*>().size(), 1);
}

TEST_F(PanelUpdatesTest, ClosingThePanelClearsTheAnswer) {
    // Written straight into the state before anything is built on it, so no change needs
    // announcing.
    source.now.answer = "Up to date";
    update::PanelUpdates updates(source);
    TovePanel panel(model, updates, system.services());
    // The call passes from the panel through PanelUpdates to the source, where the answer is
    // reset.
    panel.clearUpdateAnswer();
    EXPECT_FALSE(source.now.answer.has_value());
}

TEST_F(PanelUpdatesTest, AFailedDownloadOfAnOfferKeepsTheRowAndHidesTheCheck) {
    source.now.available = release("2.4");
    source.now.stage = Stage::failed("Couldn't download the update.");
    update::PanelUpdates updates(source);
    TovePanel panel(model, updates, system.services());
    auto* box = panel.findChild<UpdateBox*>();
    ASSERT_NE(box, nullptr);
    // The failure text takes the place of the release's caption, and the button stays enabled to
    // offer another try.
    EXPECT_EQ(box->captionLine()->text(), "Couldn't download the update.");
    EXPECT_EQ(box->button()->text(), "Try again");
    EXPECT_TRUE(box->button()->isEnabled());
    auto* line = panel.findChild<update::VersionLine*>();
    // The panel is never shown here, so isVisible() would be false for every child;
    // isVisibleTo(line) asks only whether the button itself is hidden within the line.
    EXPECT_FALSE(line->checkButton()->isVisibleTo(line));
    EXPECT_FALSE(line->dot()->isVisibleTo(line));
}

// The panel over the application's own model: a manual check that finds a newer build offers it.
class PanelUpdatesModelTest : public mirltest::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        // This fixture is not built on PanelFixture, so it asks for the application object itself
        // before any widget is made.
        app();
    }
};

TEST_F(PanelUpdatesModelTest, AManualCheckThatFindsANewerBuildShowsTheOfferRow) {
    namespace fs = std::filesystem;
    fs::create_directories(root() / "tove");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the updater can read it.
    std::ofstream(root() / "tove" / "version.json")
        << update::Release{"1.8", 8, "https://x/MirlTove.dmg", "ab", "Calmer amber."}.encode();
    update::ToveUpdates::Environment env;
    // Build 7 is running and the file offers build 8, which makes it newer.
    env.info = plist::Dict{{"CFBundleVersion", "7"}, {"CFBundleShortVersionString", "1.7"}};
    env.bundlePath = root() / "Apps" / "Mirl Tove.app";
    fs::create_directories(env.bundlePath);
    env.updateAddress = "file://" + root().string();
    update::ToveUpdates updates(std::move(env));
    update::ToveUpdatesSource source(updates);
    update::PanelUpdates panelUpdates(source);
    FakeModel model;
    FakeSystem system;
    TovePanel panel(model, panelUpdates, system.services());

    auto* line = panel.findChild<update::VersionLine*>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->versionText()->text(), "Version 1.7");
    line->checkButton()->click();
    // The result arrives later, so the loop polls every 10 ms while qWait lets events run. After
    // 20 seconds it gives up and the assertion below fails instead of hanging. A steady clock
    // keeps the limit true if the system time changes.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!panel.findChild<UpdateBox*>() && std::chrono::steady_clock::now() < until)
        QTest::qWait(10);
    auto* box = panel.findChild<UpdateBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->titleLine()->text(), "Mirl Tove 1.8 is available");
    // The release's own notes come first, followed by the panel's fixed sentence.
    EXPECT_EQ(box->captionLine()->text(),
              "Calmer amber. Restarts Mirl Tove and keeps your settings.");
    EXPECT_EQ(box->button()->text(), "Update");
    EXPECT_FALSE(line->checkButton()->isVisibleTo(line));
}

}  // namespace
