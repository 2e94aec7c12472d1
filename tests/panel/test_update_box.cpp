/*
 * Checks the update row from the text it computes to the pixels it paints. The parameterized cases
 * call the two static text functions directly, without a widget. The fixture tests build a real
 * box over a fake source, change the source and read the row's labels and button back. The
 * remaining tests put bounds on text from the feed, on layout, on painting time and on what
 * assistive technology sees.
 */
#include <QAccessible>
#include <QElapsedTimer>
#include <QLabel>
#include <QTest>
#include <cstdio>

#include "FakeUpdateSource.h"
#include "PanelTestSupport.h"
#include "kit/Kit.h"
#include "kit/Pill.h"
#include "kit/TextLine.h"
#include "update/views/UpdateBox.h"

using namespace paneltest;
using update::Stage;
using update::UpdateBox;

namespace {

// Follows the notes, after one space, when the update can be installed in place. Without notes it
// stands alone.
const QString kRestart = "Restarts Mirl Tove and keeps your settings.";
// Replaces the notes instead of following them: the IdleNotReplaceable case has notes, yet expects
// this sentence alone.
const QString kManual = "Download it, quit Mirl Tove, then drag the new one to Applications.";

// One row of the stage table. The name becomes the suffix of the generated test's name, so it must
// be unique and made of letters, digits or underscores.
struct TextCase {
    const char* name;
    Stage stage;
    bool inPlace;
    std::optional<std::string> notes;
    QString caption;
    QString button;
};

// Serves both TEST_P and TEST_F tests. Only the TEST_P body may call GetParam(), because the plain
// tests have no parameter set.
class UpdateBoxTest : public PanelFixture, public testing::WithParamInterface<TextCase> {
protected:
    // A fixture member outlives the boxes, which are locals of the test bodies, so a box does not
    // outlast the source it was built over.
    FakeUpdateSource source;
    // The height is asked for at the same width the box gets, because wrapped text makes the
    // height depend on the width.
    std::unique_ptr<UpdateBox> make(update::Release r = release()) {
        auto box = std::make_unique<UpdateBox>(source, std::move(r));
        box->resize(300, box->heightForWidth(300));
        box->show();
        return box;
    }
};

TEST_P(UpdateBoxTest, CaptionAndButtonFollowTheStage) {
    const TextCase& c = GetParam();
    const auto r = release("2.4", c.notes);
    EXPECT_EQ(UpdateBox::caption(c.stage, c.inPlace, r), c.caption);
    EXPECT_EQ(UpdateBox::buttonTitle(c.stage, c.inPlace), c.button);
}

// The download cases fix the rounding: 0.999 is 99.9 percent and shows as 99%, so 100% does not
// appear early, while an out-of-range 7 is held at 100%. A failure message takes the place of the
// whole caption, over the notes as well as over the manual hint.
INSTANTIATE_TEST_SUITE_P(
    Stages, UpdateBoxTest,
    testing::Values(
        TextCase{"IdleReplaceable", Stage::idle(), true, "Faster fades.",
                 "Faster fades. " + kRestart, "Update"},
        TextCase{"NoNotesNoLeadingSpace", Stage::idle(), true, std::nullopt, kRestart, "Update"},
        TextCase{"IdleNotReplaceable", Stage::idle(), false, "Faster fades.", kManual, "Download"},
        TextCase{"Checking", Stage::checking(), true, std::nullopt, kRestart, "Update"},
        TextCase{"DownloadStart", Stage::downloading(0), true, std::nullopt, kRestart, "0%"},
        TextCase{"DownloadTruncates", Stage::downloading(0.999), true, std::nullopt, kRestart,
                 "99%"},
        TextCase{"DownloadDone", Stage::downloading(1.0), true, std::nullopt, kRestart, "100%"},
        TextCase{"DownloadOutOfRange", Stage::downloading(7), true, std::nullopt, kRestart, "100%"},
        TextCase{"Installing", Stage::installing(), true, "Faster fades.",
                 "Faster fades. " + kRestart, "Installing…"},
        TextCase{"FailedShowsTheMessage", Stage::failed("The disk image didn't match."), true,
                 "Faster fades.", "The disk image didn't match.", "Try again"},
        TextCase{"FailureOverTheManualHint", Stage::failed("Couldn't download the update."), false,
                 std::nullopt, "Couldn't download the update.", "Try again"}),
    [](const auto& info) { return std::string(info.param.name); });

// Walks one box through the stages in sequence, so text or a lock left over from the stage before
// would show up as a mismatch.
TEST_F(UpdateBoxTest, ThroughAnInstallTheRowRedrawsAndTheButtonLocks) {
    auto box = make();
    EXPECT_EQ(box->titleLine()->text(), "Mirl Tove 2.4 is available");
    struct Step {
        Stage stage;
        QString caption, button;
        bool enabled;
    };
    const Step steps[] = {
        {Stage::idle(), "Faster fades. " + kRestart, "Update", true},
        {Stage::downloading(0.42), "Faster fades. " + kRestart, "42%", false},
        {Stage::installing(), "Faster fades. " + kRestart, "Installing…", false},
        {Stage::failed("Couldn't install the update."), "Couldn't install the update.", "Try again",
         true},
    };
    for (const Step& s : steps) {
        // No events are processed between this call and the checks, so the row has to redraw
        // synchronously when the source changes.
        source.setStage(s.stage);
        SCOPED_TRACE(s.button.toStdString());
        EXPECT_EQ(box->captionLine()->text(), s.caption);
        EXPECT_EQ(box->button()->text(), s.button);
        EXPECT_EQ(box->button()->isEnabled(), s.enabled);
        // The fake's counter runs on across the steps, so each step compares against its own
        // starting value. A click on the disabled button must add nothing; in the idle and failed
        // stages it adds exactly one.
        const int before = source.installs;
        QTest::mouseClick(box->button(), Qt::LeftButton);
        EXPECT_EQ(source.installs, before + (s.enabled ? 1 : 0));
    }
    // Leaves the failed stage and turns off in-place installing in one change. The same box must
    // then swap its caption and button title for the manual ones.
    source.set([](auto& s) {
        s.stage = Stage::idle();
        s.canInstallInPlace = false;
    });
    EXPECT_EQ(box->captionLine()->text(), kManual);
    EXPECT_EQ(box->button()->text(), "Download");
}

// QLabel guesses the format of its text by default and would render strings like these as rich
// text. Since text() returns the raw string either way, the text comparisons alone cannot prove
// literal display; the format check on each label does.
TEST_F(UpdateBoxTest, FeedTextShowsLiterally) {
    auto box = make(release("<img src=x>", "<b>bold</b> &amp;"));
    EXPECT_EQ(box->titleLine()->text(), "Mirl Tove <img src=x> is available");
    EXPECT_EQ(box->captionLine()->text(), "<b>bold</b> &amp; " + kRestart);
    // Failure messages can carry markup-like text too, so they are held to the same rule as the
    // version and the notes.
    source.setStage(Stage::failed("hdiutil: <a href=x>attach</a> failed"));
    EXPECT_EQ(box->captionLine()->text(), "hdiutil: <a href=x>attach</a> failed");
    // Nothing in the row reads its text as markup.
    for (QLabel* label : box->findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
}

TEST_F(UpdateBoxTest, LongNotesWrapToTheirFullHeightBesideAnIdealSizeButton) {
    // The 40-letter word tests a long unbroken run, and the 40 short words force the caption over
    // several lines.
    auto box = make(
        release("2.4", std::string(40, 'w') + " " + QString("word ").repeated(40).toStdString()));
    // Runs pending events, so the geometry read below comes from a finished layout.
    QTest::qWait(0);
    TextLine* caption = box->captionLine();
    const int oneLine = QFontMetrics(caption->font()).height();
    EXPECT_GT(caption->height(), 3 * oneLine);
    // The caption must get exactly the height its wrapped text needs at its final width, neither
    // clipped nor padded.
    EXPECT_EQ(caption->height(), caption->heightForWidth(caption->width()));
    EXPECT_GE(box->height(), caption->geometry().bottom());
    EXPECT_EQ(box->button()->size(), box->button()->sizeHint());
    // QRect::right() is x + width - 1, so a button flush with the edge of a 300-pixel box has its
    // right at 299.
    EXPECT_EQ(box->button()->geometry().right(), box->width() - 1);
    // Requires a 12-pixel gap between the columns. With a button starting at x = 240, the text
    // column ends at pixel 227, and 240 - 12 equals 227 + 1.
    EXPECT_EQ(box->button()->x() - 12, caption->parentWidget()->geometry().right() + 1);
}

TEST_F(UpdateBoxTest, FeedTextIsCutBetweenGraphemes) {
    // unitsPerGrapheme counts UTF-16 units, the measure QString::size() uses. An e with a
    // combining accent and an emoji stored as a surrogate pair both take two.
    struct Row {
        const char* name;
        std::string text;
        int unitsPerGrapheme;
    };
    const Row rows[] = {
        {"letters", std::string(1 << 20, 'x'), 1},
        {"accents", QString("e\u0301").repeated(1 << 18).toStdString(), 2},
        {"emoji", QString("\U0001F4C4").repeated(1 << 18).toStdString(), 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString cut = UpdateBox::shown(row.text, UpdateBox::kShownText);
        // The ellipsis counts toward the limit. These checks are ASSERTs because the arithmetic
        // below relies on a final ellipsis being there.
        ASSERT_LE(cut.size(), UpdateBox::kShownText);
        ASSERT_TRUE(cut.endsWith(QChar(0x2026)));
        // Taking off the one-unit ellipsis must leave whole graphemes, so for the two-unit rows an
        // odd remainder means a pair was split.
        EXPECT_EQ((cut.size() - 1) % row.unitsPerGrapheme, 0) << "a grapheme was split";
        // Keeps the cut from dropping more than it must. If the limit were 10, pairs would fill 8
        // units and the ellipsis would make 9, which is above 10 - 3.
        EXPECT_GT(cut.size(), UpdateBox::kShownText - 3);
    }
    EXPECT_EQ(UpdateBox::shown("Faster fades.", UpdateBox::kShownText), "Faster fades.");
    // Text of exactly the limit's length comes back whole, without an ellipsis; cutting starts one
    // unit later.
    const std::string exact(UpdateBox::kShownText, 'x');
    EXPECT_EQ(UpdateBox::shown(exact, UpdateBox::kShownText), QString::fromStdString(exact));
}

TEST_F(UpdateBoxTest, AMegabyteOfFeedTextIsLaidOutWithinAFrame) {
    make();  // fonts and styles loaded once, as in a running panel
    const std::string huge = QString("word ").repeated(1 << 18).toStdString();
    QElapsedTimer took;
    took.start();
    auto box = make(release(std::string(1 << 20, '9'), huge));
    // grab() renders the widget at once into a pixmap, so the measured time includes painting and
    // not just construction.
    box->grab();
    const qint64 ms = took.elapsed();
    std::printf("offer row with a megabyte of version and notes, made and painted: %lld ms\n",
                static_cast<long long>(ms));
    EXPECT_LT(ms, 100) << "about a frame, with the sanitizers' share";
    // The two adjacent spaces mark where the version goes, so the bound is the fixed wording plus
    // the longest version shown.
    EXPECT_LE(box->titleLine()->text().size(),
              UpdateBox::kShownVersion + QString("Mirl Tove  is available").size());
    // The notes are cut before the restart sentence is added. The bound is therefore cut notes,
    // one space and the whole sentence, which must survive at the end.
    EXPECT_LE(box->captionLine()->text().size(), UpdateBox::kShownText + 1 + kRestart.size());
    EXPECT_TRUE(box->captionLine()->text().endsWith(kRestart));
    source.setStage(Stage::failed(huge));
    EXPECT_LE(box->captionLine()->text().size(), UpdateBox::kShownText);
}

// Digits can differ in width within a font, so a button sized to its current text could shift as
// the percentage ticks. A run of narrow 1s and one of wide 8s must ask for the same size.
TEST_F(UpdateBoxTest, PercentagesKeepTheButtonsWidth) {
    auto box = make();
    source.setStage(Stage::downloading(0.11));
    const QSize narrowDigits = box->button()->sizeHint();
    source.setStage(Stage::downloading(0.88));
    EXPECT_EQ(box->button()->sizeHint(), narrowDigits);
}

// The column carries the title and caption joined by a comma as one name, and the two lines are
// hidden so that a screen reader does not read them twice.
TEST_F(UpdateBoxTest, TheTextColumnIsOneAccessibleElement) {
    auto box = make();
    EXPECT_TRUE(Kit::isHiddenFromAccessibility(box->titleLine()));
    EXPECT_TRUE(Kit::isHiddenFromAccessibility(box->captionLine()));
    QAccessibleInterface* column =
        QAccessible::queryAccessibleInterface(box->captionLine()->parentWidget());
    // Stops the test here, since the next check dereferences the pointer.
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->text(QAccessible::Name),
              "Mirl Tove 2.4 is available, Faster fades. " + kRestart);
    for (TextLine* line : {box->titleLine(), box->captionLine()})
        EXPECT_TRUE(QAccessible::queryAccessibleInterface(line)->state().invisible);
    EXPECT_EQ(box->button()->accessibleName(), "Update");
}

}  // namespace
