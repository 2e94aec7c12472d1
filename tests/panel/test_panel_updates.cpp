#include "FakeUpdateSource.h"
#include "PanelTestSupport.h"
#include "panel/Pill.h"
#include "panel/TovePanel.h"
#include "update/views/PanelUpdates.h"
#include "update/views/UpdateBox.h"
#include "update/views/VersionLine.h"

using namespace paneltest;
using update::Stage;
using update::UpdateBox;

namespace {

class PanelUpdatesTest : public PanelFixture {
protected:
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
    EXPECT_EQ(panel.findChild<UpdateBox*>(), box);
    EXPECT_EQ(box->button()->text(), "50%");

    source.set([](auto& s) {
        s.stage = Stage::idle();
        s.available = release("2.5");
    });
    box = panel.findChild<UpdateBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->release().version, "2.5");

    source.set([](auto& s) { s.available.reset(); });
    EXPECT_EQ(panel.findChild<UpdateBox*>(), nullptr);
    EXPECT_EQ(panel.findChildren<update::VersionLine*>().size(), 1);
}

TEST_F(PanelUpdatesTest, ClosingThePanelClearsTheAnswer) {
    source.now.answer = "Up to date";
    update::PanelUpdates updates(source);
    TovePanel panel(model, updates, system.services());
    panel.clearUpdateAnswer();
    EXPECT_FALSE(source.now.answer.has_value());
}

}  // namespace
