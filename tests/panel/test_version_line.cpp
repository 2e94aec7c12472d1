/*
 * Tests the version line in three ways: as a pure function from state to content, as a widget over
 * a fake source edited by hand, and as a widget over the real update model. In the widget tests a
 * change to the source must reach the line without the test touching its labels. The last test
 * lets a real check run and fail, so it has to keep the event loop turning until the stage
 * changes.
 */
#include <QAbstractButton>
#include <QTest>
#include <chrono>

#include "FakeUpdateSource.h"
#include "PanelTestSupport.h"
#include "kit/Kit.h"
#include "kit/TextLine.h"
#include "platform/Defaults.h"
#include "support/HostFixture.h"
#include "update/ToveUpdates.h"
#include "update/views/ToveUpdatesSource.h"
#include "update/views/VersionLine.h"

using namespace paneltest;
using update::Stage;
using update::UpdateState;
using update::VersionLine;
using Tail = VersionLine::Content::Tail;

namespace {

// One input state and the tail it should give. The name ends up in the generated test's name, so
// it must be unique; an empty answer means no result is being reported.
struct LineCase {
    const char* name;
    bool offered;
    Stage stage;
    std::optional<std::string> answer;
    Tail tail;
    QString note;
};

class VersionLineTest : public PanelFixture, public testing::WithParamInterface<LineCase> {
protected:
    FakeUpdateSource source;
    std::unique_ptr<VersionLine> make() {
        auto line = std::make_unique<VersionLine>(source);
        line->resize(300, line->sizeHint().height());
        line->show();
        return line;
    }
    // What the line shows, in order, as one text ("|" for the check button).
    static QString shown(const VersionLine& line) {
        QStringList parts;
        // isVisibleTo asks whether a part would show if the line did, so parts hidden on purpose
        // drop out whether or not the window is on screen.
        for (TextLine* t : {line.versionText(), line.dot(), line.note()})
            if (t->isVisibleTo(&line)) parts << t->text();
        // Square brackets tell the button from a note with similar wording: an idle line reads
        // "Version 2.3 · [Check for updates]".
        if (line.checkButton()->isVisibleTo(&line)) parts << "[" + line.checkButton()->text() + "]";
        return parts.join(' ');
    }
};

TEST_P(VersionLineTest, TailFollowsOfferStageAndAnswer) {
    const LineCase& c = GetParam();
    // The aggregate is filled by position, so these values must stay in the order of UpdateState's
    // fields.
    UpdateState state{c.offered ? std::optional(release()) : std::nullopt, c.stage, c.answer, "2.3",
                      true};
    const auto content = VersionLine::content(state);
    EXPECT_EQ(content.version, "Version 2.3");
    EXPECT_EQ(content.tail, c.tail);
    EXPECT_EQ(content.note, c.note);
}

// The cases fix an order of precedence: an offer hides the tail, then a running check beats an old
// answer, then an answer beats the button. OfferWhileChecking sets all three inputs and still
// expects Tail::none.
INSTANTIATE_TEST_SUITE_P(
    States, VersionLineTest,
    testing::Values(
        LineCase{"Idle", false, Stage::idle(), std::nullopt, Tail::checkButton, ""},
        LineCase{"Checking", false, Stage::checking(), std::nullopt, Tail::note, "Checking…"},
        LineCase{"CheckingOverAnOldAnswer", false, Stage::checking(), "Up to date", Tail::note,
                 "Checking…"},
        LineCase{"Updated", false, Stage::idle(), "Updated", Tail::note, "Updated"},
        LineCase{"UpToDate", false, Stage::idle(), "Up to date", Tail::note, "Up to date"},
        LineCase{"CouldNotCheck", false, Stage::idle(), "Couldn't check. Try again later.",
                 Tail::note, "Couldn't check. Try again later."},
        LineCase{"OfferShowsTheVersionAlone", true, Stage::idle(), std::nullopt, Tail::none, ""},
        LineCase{"OfferWithAFailedDownload", true, Stage::failed("Couldn't download the update."),
                 std::nullopt, Tail::none, ""},
        LineCase{"OfferWhileChecking", true, Stage::checking(), "Up to date", Tail::none, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VersionLineTest, TheCheckButtonAsksForAManualCheckAndComesBackWhenTheAnswerClears) {
    auto line = make();
    EXPECT_EQ(shown(*line), "Version 2.3 · [Check for updates]");
    // Clicks one pixel in from the left on the bottom row, so the whole button rectangle must
    // respond and not only its lettering.
    QTest::mouseClick(line->checkButton(), Qt::LeftButton, {},
                      QPoint(1, line->checkButton()->height() - 1));
    EXPECT_EQ(source.manualChecks, 1);
    // The fake counts manual checks apart from the others, so asking for the wrong kind fails
    // here.
    EXPECT_EQ(source.otherChecks, 0);

    source.set([](UpdateState& s) { s.stage = Stage::checking(); });
    EXPECT_EQ(shown(*line), "Version 2.3 · Checking…");
    // Ends the check and delivers its answer in one change, as a single new state for the line.
    source.set([](UpdateState& s) {
        s.stage = Stage::idle();
        s.answer = "Up to date";
    });
    EXPECT_EQ(shown(*line), "Version 2.3 · Up to date");
    source.clearAnswer();  // the panel closed
    EXPECT_EQ(shown(*line), "Version 2.3 · [Check for updates]");
    // An offer takes away the dot as well as the button, leaving no trailing separator.
    source.set([](UpdateState& s) { s.available = release(); });
    EXPECT_EQ(shown(*line), "Version 2.3");
}

TEST_F(VersionLineTest, SmallFaintAndCentred) {
    auto line = make();
    EXPECT_TRUE(Kit::isHiddenFromAccessibility(line->dot()));
    EXPECT_EQ(line->versionText()->role(), Palette::Role::faint);
    EXPECT_EQ(line->versionText()->font(), Palette::ui(11));
    EXPECT_TRUE(line->checkButton()->font().underline());
    // Lets the pending layout run before positions are read.
    QTest::qWait(0);
    const int left = line->versionText()->x();
    const int right = line->width() - 1 - line->checkButton()->geometry().right();
    // One pixel of difference is allowed because an odd remainder cannot be halved: 101 spare
    // pixels split into 50 and 51.
    EXPECT_LE(std::abs(left - right), 1);
    // right() is the last pixel inside the text, hence the extra 1. Text ending at pixel 99 puts
    // the dot at 104, a gap of 4.
    EXPECT_EQ(line->dot()->x() - line->versionText()->geometry().right() - 1, 4);
}

// The line over the application's own model: what the model publishes reaches the line.
class VersionLineModelTest : public mirltest::HostFixture {
protected:
    // The base setup runs first, then app(), both ahead of the test body, because Qt widgets can
    // be built only once an application object exists.
    void SetUp() override {
        HostFixture::SetUp();
        app();
    }
};

TEST_F(VersionLineModelTest, FollowsTheUpdaterFromHandshakeToAFailedCheck) {
    update::ToveUpdates::Environment env;
    env.info = plist::Dict{{"CFBundleVersion", "7"}, {"CFBundleShortVersionString", "1.7"}};
    env.bundlePath = root() / "Apps" / "Mirl Tove.app";
    // Points at a path under the test's own root that the test never creates, so the check fails
    // without using the network.
    env.updateAddress = "file://" + (root() / "no-feed").string();
    // The recorded number matches the bundle version 7 set above, which is what makes the line
    // open with "Updated". It must be stored before env is moved into the model.
    env.defaults.set("toveUpdatedTo", plist::Value(7));
    update::ToveUpdates updates(std::move(env));
    // The model, the source and the line are declared in order of dependence. Destruction runs in
    // reverse, so none outlives what it was built on.
    update::ToveUpdatesSource source(updates);
    VersionLine line(source);

    EXPECT_EQ(line.note()->text(), "Updated");
    EXPECT_FALSE(line.checkButton()->isVisibleTo(&line));
    source.clearAnswer();
    EXPECT_TRUE(line.checkButton()->isVisibleTo(&line));
    line.checkButton()->click();
    // Read straight after the click with no events run in between, so the checking stage must be
    // published synchronously.
    EXPECT_EQ(line.note()->text(), "Checking…");
    // Bounds the wait at 20 seconds. If the check never finishes, the note still says "Checking…"
    // and the last comparison fails instead of the test hanging. qWait keeps processing events, so
    // the result can be delivered.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (updates.stage().kind == Stage::Kind::checking &&
           std::chrono::steady_clock::now() < until)
        QTest::qWait(10);
    EXPECT_EQ(line.note()->text(), "Couldn't check. Try again later.");
}

}  // namespace
