/*
 * Drives a TovePanel over a fake model, a fake system and a substitute updates model, and checks
 * what it writes, what it shows and where its parts stand. Clicks, drags and keys go into the
 * controls and come out as "key=value" strings in model.writes, in the order written. The other
 * way round, a test sets the model's fields and emits changed() to make the panel take them up.
 * The system's state is read again by refreshSystemState() or when the panel's window is shown.
 * Animated values are moved by an AnimationClock that the test advances by hand.
 */
#include <QAccessible>
#include <QDir>
#include <QPainter>
#include <QTest>

#include "PanelTestSupport.h"
#include "kit/AnimationClock.h"
#include "kit/CottonGrain.h"
#include "kit/Disclosure.h"
#include "kit/InkSlider.h"
#include "kit/InkSwitch.h"
#include "kit/Kit.h"
#include "kit/MenuPill.h"
#include "kit/Palette.h"
#include "kit/Pill.h"
#include "kit/TextLine.h"
#include "panel/ModeTile.h"
#include "panel/ScheduleEditor.h"
#include "panel/TovePanel.h"

using namespace paneltest;

namespace {

// Counts the clearAnswer() calls, so a test can tell how often hiding the window dropped the
// update answer.
class CountingUpdates : public UpdatesModel {
public:
    int cleared = 0;
    void clearAnswer() override { ++cleared; }
};

class TovePanelTest : public PanelFixture {
protected:
    FakeModel model;
    FakeSystem system;
    CountingUpdates updates;
    // Builds the panel from the fakes as they stand, so fields that belong to the initial state
    // are set before this call. Showing and then adjusting the size settles the layout before
    // anything is measured. The panel goes on using the fixture's model, which outlives it as a
    // member of the test.
    std::unique_ptr<TovePanel> make() {
        auto panel = std::make_unique<TovePanel>(model, updates, system.services());
        panel->show();
        panel->adjustSize();
        return panel;
    }
    // The widget's rectangle in root's coordinates, at whatever depth it sits; w must be a
    // descendant of root. QRect's bottom() and right() name the last row and column inside, hence
    // the "+ 1" in the sums of the geometry tests.
    static QRect frameIn(QWidget* w, QWidget* root) {
        return QRect(w->mapTo(root, QPoint(0, 0)), w->size());
    }
};

TEST_F(TovePanelTest, HintLineFollowsPauseThenSwitch) {
    // Without a pause text the hint names what the shortcut would bring: true color while the
    // switch is on, paper while it is off. A pause text replaces it even with the switch on.
    EXPECT_EQ(TovePanel::hintText(std::nullopt, true), "⌃⌥⌘ esc for true color");
    EXPECT_EQ(TovePanel::hintText(std::nullopt, false), "⌃⌥⌘ esc for paper");
    EXPECT_EQ(TovePanel::hintText(QString("Paused for Photos"), true), "Paused for Photos");
    model.setPaused(true);
    auto panel = make();
    EXPECT_EQ(panel->hintLine()->text(), "Paused for Photos");
}

TEST_F(TovePanelTest, NoticePrecedenceAndConjunction) {
    // The first argument tells whether the screen's color can be changed. When it is false, that
    // notice wins over the conflicting application named in the second.
    EXPECT_FALSE(TovePanel::noticeText(true, {}).has_value());
    EXPECT_EQ(*TovePanel::noticeText(false, {"Iris"}),
              "This version of macOS doesn't let Mirl Tove change the screen's color. The texture "
              "still works.");
    EXPECT_EQ(TovePanel::joinedNames({"Iris", "f.lux"}, QLocale(QLocale::English)),
              "Iris and f.lux");
    // noticeText() takes no locale, so the default one is set to have the names joined with the
    // English "and".
    QLocale::setDefault(QLocale(QLocale::English));
    EXPECT_EQ(*TovePanel::noticeText(true, {"Iris", "f.lux"}),
              "Iris and f.lux is also changing the screen's color. Quit it to see the real mode.");
    model.conflicts_ = {"<b>Iris</b>"};
    auto panel = make();
    // isVisibleTo() asks whether the notice would show whenever the panel does, so the answer
    // doesn't hang on the state of the panel's own window.
    EXPECT_TRUE(panel->notice()->isVisibleTo(panel.get()));
    EXPECT_TRUE(panel->notice()->text().startsWith("<b>Iris</b> is also"));
    model.conflicts_.clear();
    emit model.changed();
    EXPECT_FALSE(panel->notice()->isVisibleTo(panel.get()));
    // The long filters notice wraps, and the panel makes room for every line.
    model.filters_ = false;
    emit model.changed();
    // The longer text needs more height, so the panel is fitted again before the label is
    // measured.
    panel->adjustSize();
    const int line = QFontMetrics(panel->notice()->font()).height();
    EXPECT_GE(panel->notice()->height(), 2 * line);
    // 290 is the panel's 330 less 20 of padding on each side. A height equal to
    // heightForWidth(290) means no wrapped line is cut off.
    EXPECT_EQ(panel->notice()->height(), panel->notice()->heightForWidth(290));
}

// Sections stand 18 points apart inside 20 points of padding, 330 wide; with no update the two
// closing rules stand 18 apart.
TEST_F(TovePanelTest, SectionGeometry) {
    model.dither_ = false;
    auto panel = make();
    EXPECT_EQ(panel->width(), 330);
    const QRect header = frameIn(panel->header(), panel.get());
    const QRect controls = frameIn(panel->controls(), panel.get());
    const QRect footer = frameIn(panel->footer(), panel.get());
    EXPECT_EQ(header.topLeft(), QPoint(20, 20));
    EXPECT_EQ(header.width(), 290);
    // bottom() + 1 is the first row below the header, and the gap of 18 follows: a header 48 high
    // at top 20 has its bottom() at 67, so the controls start at 86.
    EXPECT_NEAR(controls.top(), header.bottom() + 1 + 18, 1);
    EXPECT_NEAR(panel->height(), footer.bottom() + 1 + 20, 1);
    // Tiles: three columns 8 apart across 290, 58 high, rows 8 apart.
    const QRect paper = frameIn(panel->tile(Mode::paper), panel.get());
    const QRect color = frameIn(panel->tile(Mode::color), panel.get());
    const QRect amber = frameIn(panel->tile(Mode::amber), panel.get());
    EXPECT_EQ(paper.height(), 58);
    // (290 - 16) / 3 is 91.33, which whole points can't meet exactly, hence the tolerance of 1.
    EXPECT_NEAR(paper.width(), (290 - 16) / 3.0, 1);
    EXPECT_NEAR(color.left(), paper.right() + 1 + 8, 1);
    // Amber is the fourth mode, so its tile opens the second row.
    EXPECT_NEAR(amber.top(), paper.bottom() + 1 + 8, 1);
    // The block's closing rule and the rule above the footer: 18 apart, footer 18 below.
    QList<QWidget*> rules;
    // The rules are found by class name and sorted by position below, since findChildren() follows
    // the object tree and not the layout.
    for (QWidget* w : panel->findChildren<QWidget*>())
        if (w->metaObject()->className() == QByteArray("Rule")) rules << w;
    std::vector<int> tops;
    for (QWidget* r : rules) tops.push_back(frameIn(r, panel.get()).top());
    std::sort(tops.begin(), tops.end());
    ASSERT_EQ(tops.size(), 3u);
    // A rule is 1 high, so a gap of 18 makes 19 from its top to the top of what follows.
    EXPECT_EQ(tops[2] - tops[1], 19);
    EXPECT_EQ(footer.top() - tops[2], 19);
    // The dithering row is absent.
    EXPECT_EQ(panel->toggle("Disable temporal dithering"), nullptr);
}

// Offers an update whose box and version line are bare widgets of fixed size, so the positions
// measured depend on the panel's spacing alone. Each widget is created as a child of the parent
// passed in, which thereby owns it.
class OfferingUpdates : public UpdatesModel {
public:
    bool offer = true;
    bool hasOffer() const override { return offer; }
    QWidget* makeUpdateBox(QWidget* parent) override {
        auto* box = new QWidget(parent);
        box->setFixedSize(290, 40);
        return box;
    }
    QWidget* makeVersionLine(QWidget* parent) override {
        auto* line = new QWidget(parent);
        line->setFixedSize(290, 12);
        return line;
    }
};

// With an update the box and its own rule stand between the block's closing rule and the rule
// above the footer; the version line stands 4 points closer than a section.
TEST_F(TovePanelTest, UpdateBoxAndVersionLinePlaces) {
    // Declared before the panel, so it is destroyed after it.
    OfferingUpdates offering;
    TovePanel panel(model, offering, system.services());
    panel.show();
    panel.adjustSize();
    const QRect controls = frameIn(panel.controls(), &panel);
    const QRect box = frameIn(panel.updateBox(), &panel);
    const QRect footer = frameIn(panel.footer(), &panel);
    const QRect version = frameIn(panel.versionLine(), &panel);
    EXPECT_EQ(box.top(), controls.bottom() + 1 + 18);
    // box, 18, its rule, 18, the rule above the footer, 18, the footer
    EXPECT_EQ(footer.top(), box.bottom() + 1 + 18 + 1 + 18 + 1 + 18);
    EXPECT_EQ(version.top(), footer.bottom() + 1 + 14);
    EXPECT_EQ(panel.height(), version.bottom() + 1 + 20);
    offering.offer = false;
    // Setting the field alone tells the panel nothing; the signal makes it look at the offer again
    // and drop the box.
    emit offering.changed();
    EXPECT_EQ(panel.updateBox(), nullptr);
}

// The glow: sun orange at 16 % near 10 % / 6 % of the panel, nothing far from it; rendered at
// 1x and 2x; fading out over 0.35 s when the paper look goes.
TEST_F(TovePanelTest, GlowAndItsFade) {
    auto panel = make();
    const QColor paper = Palette::color(Palette::Role::paper, Appearance::light);
    for (double scale : {1.0, 2.0}) {
        const QImage image = render(*panel, scale);
        const QColor atCentre = pixel(image, 330 * 0.1, panel->height() * 0.06);
        QColor expected = paper;
        const QColor sun = Palette::sunDeep();
        // The sun at 16 % over the paper: each channel is 0.84 of the paper plus 0.16 of the sun.
        // A paper channel of 1.0 and a sun channel of 0.5 give 0.92.
        expected.setRgbF(paper.redF() * 0.84f + sun.redF() * 0.16f,
                         paper.greenF() * 0.84f + sun.greenF() * 0.16f,
                         paper.blueF() * 0.84f + sun.blueF() * 0.16f);
        EXPECT_TRUE(near(atCentre, expected, 4)) << scale << " " << atCentre.name().toStdString();
        // This point lies in the padding of the bottom right corner, clear of the controls and far
        // from the glow, so bare paper shows.
        EXPECT_TRUE(near(pixel(image, 325, panel->height() - 3), paper)) << scale;
    }
    // Made before the click that starts the fade, so that advance() decides how far the animation
    // has come.
    AnimationClock clock;
    panel->mainSwitch()->click();
    EXPECT_EQ(model.writes.last(), "enabled=0");
    // 100 of 350 ms is partway, so only bounds are checked and the shape of the curve stays open.
    // The 300 ms added later make 400, past the end, where the values are exact.
    clock.advance(100);
    EXPECT_GT(panel->glow(), 0.05);
    EXPECT_LT(panel->glow(), 0.95);
    // The tiles dim with it.
    EXPECT_GT(Kit::opacityOf(panel->tile(Mode::paper)), 0.56);
    EXPECT_LT(Kit::opacityOf(panel->tile(Mode::paper)), 0.99);
    clock.advance(300);
    EXPECT_EQ(panel->glow(), 0);
    EXPECT_DOUBLE_EQ(Kit::opacityOf(panel->tile(Mode::paper)), 0.55);
    EXPECT_TRUE(near(pixel(render(*panel), 33, panel->height() * 0.06), paper));
}

// The grain lies over the paper at half opacity, tiled at 500 points.
TEST_F(TovePanelTest, GrainOverPaperAtHalfOpacity) {
    // 1000 pixels at a ratio of 2 are the 500 points of one tile. Black at half opacity halves
    // each channel of the paper, so 240 would become 120.
    QImage grain(1000, 1000, QImage::Format_ARGB32);
    grain.fill(Qt::black);
    grain.setDevicePixelRatio(2);
    CottonGrain::setImageForTesting(grain);
    model.enabled_ = false;
    auto panel = make();
    const QColor paper = Palette::color(Palette::Role::paper, Appearance::light);
    const QColor expected =
        QColor::fromRgbF(paper.redF() / 2, paper.greenF() / 2, paper.blueF() / 2);
    EXPECT_TRUE(near(pixel(render(*panel), 325, panel->height() - 3), expected));
}

// A pause puts the glow out without touching the switch, which goes on showing the user's setting.
// 400 ms is longer than the 350 ms fade.
TEST_F(TovePanelTest, PausedAppTurnsGlowOffWithSwitchOn) {
    auto panel = make();
    AnimationClock clock;
    model.setPaused(true);
    clock.advance(400);
    EXPECT_EQ(panel->glow(), 0);
    EXPECT_TRUE(panel->mainSwitch()->isChecked());
}

TEST_F(TovePanelTest, BothAppearancesSideBySide) {
    auto light = make();
    auto dark = make();
    light->move(0, 0);
    // The appearance is set for each panel separately, so both variants can exist and be rendered
    // at the same time.
    Palette::setAppearance(light.get(), Appearance::light);
    Palette::setAppearance(dark.get(), Appearance::dark);
    const QImage a = render(*light), b = render(*dark);
    EXPECT_TRUE(near(pixel(a, 325, a.height() - 3),
                     Palette::color(Palette::Role::paper, Appearance::light)));
    EXPECT_TRUE(near(pixel(b, 325, b.height() - 3),
                     Palette::color(Palette::Role::paper, Appearance::dark)));
    // The selected tile is ink in each.
    const QPoint tile = light->tile(Mode::paper)->mapTo(light.get(), QPoint(4, 29));
    EXPECT_TRUE(
        near(pixel(a, tile.x(), tile.y()), Palette::color(Palette::Role::ink, Appearance::light)));
    EXPECT_TRUE(
        near(pixel(b, tile.x(), tile.y()), Palette::color(Palette::Role::ink, Appearance::dark)));
    // Kept for people to look at.
    const QString dir = QString(MIRL_TEST_BIN_DIR) + "/../artifacts";
    // save() doesn't create folders, so the directory must exist before the images are written.
    QDir().mkpath(dir);
    QImage both(a.width() + b.width(), std::max(a.height(), b.height()), QImage::Format_ARGB32);
    both.fill(Qt::transparent);
    {
        // The painter ends with this block, so the drawing is finished before the image is saved.
        QPainter p(&both);
        p.drawImage(0, 0, a);
        p.drawImage(a.width(), 0, b);
    }
    EXPECT_TRUE(render(*light, 2.0).save(dir + "/panel.png"));
    EXPECT_TRUE(both.save(dir + "/panel-appearances.png"));
    // And with everything open: the schedule, the paused applications, a login note.
    model.autoSchedule_ = true;
    model.apps_ = {{"com.iristech.Iris", "Iris"}, {"com.apple.Photos", "Photos"}};
    system.needsApproval = true;
    light->toggle("Open at login")->click();
    light->pauseGroup()->setOpen(true);
    emit model.changed();
    EXPECT_TRUE(render(*light, 2.0).save(dir + "/panel-open.png"));
}

TEST_F(TovePanelTest, TileTurnsPaperOnThenSetsMode) {
    model.enabled_ = false;
    auto panel = make();
    // The tool tip announces that a click will also turn the screen on, and it is empty once the
    // screen is on.
    EXPECT_EQ(panel->tile(Mode::ember)->toolTip(), "Turns the paper screen on in Ember");
    // Paper is the fake's current mode, yet its tile isn't marked while the screen is off.
    EXPECT_FALSE(panel->tile(Mode::paper)->selected());
    panel->tile(Mode::ember)->click();
    EXPECT_EQ(model.writes, (QStringList{"enabled=1", "mode=ember"}));
    EXPECT_TRUE(panel->tile(Mode::ember)->selected());
    EXPECT_TRUE(panel->tile(Mode::ember)->toolTip().isEmpty());
    model.writes.clear();
    panel->tile(Mode::ember)->click();  // the current mode is written again
    EXPECT_EQ(model.writes, QStringList{"mode=ember"});
}

TEST_F(TovePanelTest, SlidersWriteTheirSettings) {
    auto panel = make();
    // The sliders are found by their titles but write under other keys: Matte paper as ink, Paper
    // texture as cotton, Amber as warmth.
    panel->slider("Matte paper")->userSet(0.6);
    panel->slider("Paper texture")->userSet(0.3);
    panel->slider("Amber")->userSet(0.9);
    EXPECT_EQ(model.writes, (QStringList{"ink=0.6", "cotton=0.3", "warmth=0.9"}));
    EXPECT_EQ(panel->slider("Matte paper")->upper(), 0.8);
}

TEST_F(TovePanelTest, SlidersDimAndDisableWhileOffAndGrayInRed) {
    model.enabled_ = false;
    auto panel = make();
    EXPECT_FALSE(panel->slider("Amber")->isEnabled());
    EXPECT_DOUBLE_EQ(Kit::opacityOf(panel->slider("Amber")), 0.4);
    EXPECT_DOUBLE_EQ(Kit::opacityOf(panel->tile(Mode::paper)), 0.55);
    // The press lands near the left end, where an enabled slider would take a low value. A
    // disabled widget gets no mouse input, so nothing may be written.
    QTest::mouseClick(panel->slider("Amber"), Qt::LeftButton, {}, QPoint(5, 8));
    EXPECT_TRUE(model.writes.isEmpty());
    model.enabled_ = true;
    model.mode_ = Mode::red;
    model.grayscale_ = false;
    model.grayLevel_ = 0.7;
    emit model.changed();
    EXPECT_FALSE(panel->slider("Grayscale")->isEnabled());
    EXPECT_TRUE(panel->slider("Amber")->isEnabled());
    // In red the locked slider shows the stored level although grayscale is off; in paper mode the
    // same state reads as 0.
    EXPECT_DOUBLE_EQ(panel->slider("Grayscale")->value(), 0.7);
}

// One drag of the grayscale value: the mode and switch state before it, the value dragged to, and
// the exact writes expected, in order.
struct GrayCase {
    const char* name;
    Mode mode;
    bool grayscale;
    double drag;
    QStringList writes;
};

class GrayBindingTest : public TovePanelTest, public ::testing::WithParamInterface<GrayCase> {};

TEST_P(GrayBindingTest, WritesLevelBeforeSwitch) {
    const GrayCase& c = GetParam();
    model.mode_ = c.mode;
    model.grayscale_ = c.grayscale;
    auto panel = make();
    // Sets the value directly and not through the slider, so 0.1 can be tried in color mode, where
    // the slider's range starts at 0.25.
    panel->setGrayscaleValue(c.drag);
    EXPECT_EQ(model.writes, c.writes);
}

// In color mode the value goes to colorLevel, raised to at least 0.25, and the gray switch is left
// alone: 0.1 becomes 0.25. In paper mode a drag to 0 only switches gray off and keeps the stored
// level. A drag to 0.2 while off is raised to 0.25, and the level is written before the switch, so
// gray never comes on at the old level. With gray already on, 0.8 needs no switch write.
INSTANTIATE_TEST_SUITE_P(
    Cases, GrayBindingTest,
    ::testing::Values(
        GrayCase{"colorModeWritesColorLevelOnly", Mode::color, false, 0.1, {"colorLevel=0.25"}},
        GrayCase{"dragToLeftTurnsGreyOff", Mode::paper, true, 0, {"grayscale=0"}},
        GrayCase{"justAboveThresholdTurnsOnAtMinimum",
                 Mode::paper,
                 false,
                 0.2,
                 {"grayLevel=0.25", "grayscale=1"}},
        GrayCase{"onStaysOn", Mode::amber, true, 0.8, {"grayLevel=0.8"}}),
    [](const auto& info) { return std::string(info.param.name); });

// While gray is off the value reads as 0, though 0.6 is stored. Color mode shows a level of its
// own, 0.55 in the fake, on a range that starts at 0.25.
TEST_F(TovePanelTest, GrayReadsZeroWhileOffAndColorRange) {
    model.grayscale_ = false;
    model.grayLevel_ = 0.6;
    auto panel = make();
    EXPECT_EQ(panel->grayscaleValue(), 0);
    model.mode_ = Mode::color;
    emit model.changed();
    EXPECT_EQ(panel->slider("Grayscale")->lower(), 0.25);
    EXPECT_DOUBLE_EQ(panel->slider("Grayscale")->value(), 0.55);
}

TEST_F(TovePanelTest, TogglesWriteTheirSettings) {
    auto panel = make();
    // The switch is worded as "Disable", so turning it on writes noDither=1.
    panel->toggle("Disable temporal dithering")->click();
    panel->toggle("Change mode through the day")->click();
    EXPECT_EQ(model.writes, (QStringList{"noDither=1", "autoSchedule=1"}));
    // The test emits nothing here: the click's write comes back through the model, and the panel
    // shows the schedule by itself.
    EXPECT_TRUE(panel->schedule()->isVisibleTo(panel.get()));
    panel->toggle("Change mode through the day")->click();
    EXPECT_FALSE(panel->schedule()->isVisibleTo(panel.get()));
    EXPECT_EQ(panel->switchRow("Font smoothing")->toolTip(),
              "Quit and reopen an app to see the change in its text.");
}

TEST_F(TovePanelTest, FontSmoothingShowsWhatTheSystemHolds) {
    auto panel = make();
    EXPECT_TRUE(panel->toggle("Font smoothing")->isChecked());
    panel->toggle("Font smoothing")->click();
    // The system holds the opposite of the switch: smoothingDisabled is true when the switch is
    // off.
    EXPECT_TRUE(system.smoothingDisabled);
    EXPECT_FALSE(panel->fontSmoothing());
    // From here the fake doesn't keep what is written, so the next click can't turn smoothing on
    // again and the switch must fall back to the off state the system reports.
    system.smoothingSticks = false;
    panel->toggle("Font smoothing")->click();
    EXPECT_FALSE(panel->toggle("Font smoothing")->isChecked());
    // Changed elsewhere while closed: the next showing reads it.
    system.smoothingDisabled = false;
    panel->refreshSystemState();
    EXPECT_TRUE(panel->toggle("Font smoothing")->isChecked());
}

TEST_F(TovePanelTest, LoginItemStates) {
    auto panel = make();
    InkSwitch* login = panel->toggle("Open at login");
    login->click();
    EXPECT_TRUE(panel->atLogin());
    EXPECT_FALSE(panel->loginNote());
    login->click();
    EXPECT_FALSE(panel->atLogin());

    // With approval outstanding, a click leaves the switch off, puts up the note and opens the
    // settings once.
    system.needsApproval = true;
    login->click();
    EXPECT_FALSE(login->isChecked());
    EXPECT_EQ(panel->loginNote(), "Allow Mirl Tove in System Settings → General → Login Items.");
    EXPECT_EQ(system.settingsOpened, 1);
    EXPECT_TRUE(panel->loginNoteLine()->isVisibleTo(panel.get()));

    // Back to not registered, so that the next click is again an attempt to turn the item on, this
    // time with an error.
    system.login = PanelServices::LoginStatus::notRegistered;
    system.loginError = "Operation not permitted <sic>";
    login->click();
    EXPECT_EQ(panel->loginNote(), "macOS wouldn't change this: Operation not permitted <sic>");
    // Only the first ten characters are compared, so the layout of the rest of the line doesn't
    // matter.
    EXPECT_EQ(panel->loginNoteLine()->shownText().left(10), "macOS woul");
    EXPECT_FALSE(login->isChecked());
    // Approved in System Settings while closed: the next opening shows it on.
    system.login = PanelServices::LoginStatus::enabled;
    panel->refreshSystemState();
    EXPECT_TRUE(login->isChecked());
}

TEST_F(TovePanelTest, QuitButtonAndCtrlQRunTheQuitPath) {
    auto panel = make();
    panel->quitButton()->click();
    EXPECT_EQ(system.quits, 1);
    // The window takes the panel over. After release() the local pointer is null, so the panel is
    // reached through window.panel from here on.
    PanelWindow<TovePanel> window(panel.release());
    window.show();
    // A shortcut fires only in the active window, so the key has to wait for the activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(system.quits, 2);
    window.panel->makerButton()->click();
    EXPECT_EQ(system.urls, QStringList{makerSiteUrl()});
}

TEST_F(TovePanelTest, ItsWindowShowingReadsTheSystemAndHidingClearsTheAnswer) {
    PanelWindow<TovePanel> window(make().release());
    // Set after the panel was built, so atLogin() can turn true only if showing the window reads
    // the system again.
    system.login = PanelServices::LoginStatus::enabled;
    const int cleared = updates.cleared;  // the fixture showed the panel on its own first
    window.show();
    EXPECT_TRUE(window.panel->atLogin());
    EXPECT_EQ(updates.cleared, cleared);
    window.hide();
    EXPECT_EQ(updates.cleared, cleared + 1);
    // Closed and opened again: read afresh, cleared once more on closing.
    system.login = PanelServices::LoginStatus::notRegistered;
    window.show();
    EXPECT_FALSE(window.panel->atLogin());
    window.hide();
    EXPECT_EQ(updates.cleared, cleared + 2);
}

TEST_F(TovePanelTest, AccessibilityNamesRolesValuesStates) {
    auto panel = make();
    // Qt manages the interfaces returned here, so the test must not delete them.
    auto* main = QAccessible::queryAccessibleInterface(panel->mainSwitch());
    EXPECT_EQ(main->role(), QAccessible::CheckBox);
    EXPECT_EQ(main->text(QAccessible::Name), "Paper screen");
    EXPECT_TRUE(main->state().checked);
    main->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(model.writes.last(), "enabled=0");
    EXPECT_EQ(panel->mainSwitch()->knobPosition(), 0);  // no spring for assistive toggles

    auto* amber = QAccessible::queryAccessibleInterface(panel->slider("Amber"));
    EXPECT_EQ(amber->role(), QAccessible::Slider);
    EXPECT_EQ(amber->valueInterface()->maximumValue().toDouble(), 1.0);
    auto* tile = QAccessible::queryAccessibleInterface(panel->tile(Mode::sunset));
    EXPECT_EQ(tile->text(QAccessible::Name), "Sunset mode");
    EXPECT_EQ(tile->role(), QAccessible::Button);
    auto* hour = QAccessible::queryAccessibleInterface(
        panel->schedule()->hourMenu(PanelModel::Period::evening));
    EXPECT_EQ(hour->text(QAccessible::Name), "Evening starts at");
    EXPECT_EQ(hour->text(QAccessible::Value), ScheduleEditor::hourLabel(18));
    auto* mode = QAccessible::queryAccessibleInterface(
        panel->schedule()->modeMenu(PanelModel::Period::night));
    EXPECT_EQ(mode->text(QAccessible::Name), "Night mode");
    EXPECT_EQ(mode->text(QAccessible::Value), "Ember");
    // A row's title is hidden: the switch carries it.
    auto* row = QAccessible::queryAccessibleInterface(panel->switchRow("Font smoothing"));
    // A child taken out of the accessible tree reports NoRole. Only one child may remain, or a
    // screen reader would announce the row's title twice.
    int visibleTexts = 0;
    for (int i = 0; i < row->childCount(); ++i)
        if (row->child(i)->role() != QAccessible::NoRole) ++visibleTexts;

    EXPECT_EQ(visibleTexts, 1);
}

TEST_F(TovePanelTest, KeyboardActivatesControls) {
    auto panel = make();
    panel->show();
    panel->tile(Mode::amber)->setFocus();
    QTest::keyClick(panel->tile(Mode::amber), Qt::Key_Space);
    EXPECT_EQ(model.writes.last(), "mode=amber");
    // keyClick() sends the key to the widget it is given, so the slider and the switch need no
    // focus first. End goes to the top of the range, which is 1 for Amber.
    QTest::keyClick(panel->slider("Amber"), Qt::Key_End);
    EXPECT_EQ(model.writes.last(), "warmth=1");
    QTest::keyClick(panel->toggle("Disable temporal dithering"), Qt::Key_Space);
    EXPECT_EQ(model.writes.last(), "noDither=1");
}

// The header shows the bundle's own icon, read from its Info.plist as the workspace reads any
// application's: the lit logo mark on paper.
TEST_F(TovePanelTest, HeaderShowsTheBundlesIcon) {
    const QImage icon = bundleIcon(QStringLiteral(MIRL_BUNDLE_DIR), 48);
    ASSERT_FALSE(icon.isNull()) << "the bundle has no icon its Info.plist names";
    // 48 points at 2x need 96 pixels, which the entry of 128 covers.
    EXPECT_EQ(icon.width(), 128);  // the family's entry for 48 points at 2x
    PanelServices services = system.services();
    // The lambda holds its own copy of the icon, so it doesn't matter when the panel calls it.
    services.ownIcon = [icon] { return icon; };
    TovePanel panel(model, updates, services);
    panel.show();
    panel.adjustSize();
    const QImage image = render(panel, 2.0);
    // In the header's coordinates this point falls inside a 48-point square at the left edge.
    // childAt() returns null when no child lies there.
    const QWidget* square = panel.header()->childAt(30, panel.header()->height() / 2);
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->size(), QSize(48, 48));
    const QPoint centre = square->mapTo(&panel, QPoint(24, 24));
    // The ink bar at the centre, the sun disc beside it, the paper square near its edge.
    const QColor ink = Palette::color(Palette::Role::ink, Appearance::light);
    // The offsets from the centre are in points. The icon is scaled down from 128 to 96 pixels,
    // and the tolerance of 40 leaves room for blended edges.
    EXPECT_TRUE(near(pixel(image, centre.x(), centre.y()), ink, 40));
    const QColor sun = pixel(image, centre.x() - 8, centre.y() + 4);
    EXPECT_GT(sun.red(), 200);
    EXPECT_LT(sun.blue(), 100);
    EXPECT_GT(pixel(image, centre.x() - 18, centre.y() - 18).blue(), 180) << "no paper square";
    QDir().mkpath(QString(MIRL_TEST_BIN_DIR) + "/../artifacts");
    // The image is at 2x, so the header's bottom in points is doubled, with 40 pixels (20 points)
    // added below: a bottom at 67 gives a strip 174 pixels high.
    image.copy(0, 0, image.width(), int(panel.header()->geometry().bottom() * 2 + 40))
        .save(QString(MIRL_TEST_BIN_DIR) + "/../artifacts/panel-header.png");
}

// A click focuses a control without its ring; Tab moves the focus with the ring; a click takes
// the ring away again.
TEST_F(TovePanelTest, TheFocusRingMarksOnlyTheKeyboardFocus) {
    auto panel = make();
    // Keyboard focus needs an active window; without this wait the hasFocus() checks could fail.
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel.get()));
    // Counts the pixels within 30 of the sun color in a 2x rendering of the widget alone. The ring
    // is drawn in that color, so 0 means no ring; near() adds 1 for each match.
    auto sunPixels = [](QWidget* w) {
        const QImage image = render(*w, 2.0);
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += near(image.pixelColor(x, y), Palette::sunDeep(), 30);
        return n;
    };
    ModeTile* paper = panel->tile(Mode::paper);
    ModeTile* color = panel->tile(Mode::color);
    QTest::mouseClick(paper, Qt::LeftButton);
    ASSERT_TRUE(paper->hasFocus());
    EXPECT_FALSE(Kit::showsFocusRing(paper));
    EXPECT_EQ(sunPixels(paper), 0);
    // The key goes to whichever widget holds the focus, here the paper tile, and Tab moves on to
    // the next tile.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(color->hasFocus());
    EXPECT_TRUE(Kit::showsFocusRing(color));
    // A low bound is enough to prove the ring is painted, without fixing its width or shape.
    EXPECT_GT(sunPixels(color), 20);
    QTest::mouseClick(color, Qt::LeftButton);
    EXPECT_TRUE(color->hasFocus());
    EXPECT_FALSE(Kit::showsFocusRing(color));
    EXPECT_EQ(sunPixels(color), 0);
    // The same for a switch.
    InkSwitch* schedule = panel->toggle("Change mode through the day");
    QTest::mouseClick(schedule, Qt::LeftButton);
    EXPECT_TRUE(schedule->hasFocus());
    EXPECT_FALSE(Kit::showsFocusRing(schedule));
}

}  // namespace
