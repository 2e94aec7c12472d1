/*
 * Checks the schedule's menus against a fake model, and the label functions against fixed dates,
 * zones and locales. The menu tests choose entries by index, compare the writes the model
 * recorded, and call refresh() before reading a pill's text again. The label tests pass locale and
 * zone explicitly, so the settings of the machine don't decide the result.
 */
#include <QMenu>

#include "PanelTestSupport.h"
#include "kit/MenuPill.h"
#include "panel/ScheduleEditor.h"

using namespace paneltest;

namespace {

class ScheduleEditorTest : public PanelFixture {};

TEST_F(ScheduleEditorTest, HourLabelsFollowLocaleAndSkippedHours) {
    const QTimeZone berlin("Europe/Berlin");
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale american(QLocale::English, QLocale::UnitedStates);
    // Berlin's clocks jump from 02:00 to 03:00 on 29 March 2026 and go back from 03:00 to 02:00 on
    // 25 October, so hour 2 is missing on one date and comes twice on the other.
    const QDate plain(2026, 6, 1), springForward(2026, 3, 29), fallBack(2026, 10, 25);
    EXPECT_EQ(ScheduleEditor::hourLabel(19, plain, berlin, german), "19:00");
    // Start and end are compared apart, because the space before PM depends on the locale data.
    EXPECT_TRUE(ScheduleEditor::hourLabel(19, plain, berlin, american).startsWith("7:00"));
    EXPECT_TRUE(ScheduleEditor::hourLabel(19, plain, berlin, american).endsWith("PM"));
    // 2 o'clock does not exist that night: the next existing time shows.
    EXPECT_EQ(ScheduleEditor::hourLabel(2, springForward, berlin, german), "03:00");
    EXPECT_EQ(ScheduleEditor::hourLabel(2, fallBack, berlin, german), "02:00");
    EXPECT_EQ(ScheduleEditor::hourLabel(0, plain, berlin, german), "00:00");
}

TEST_F(ScheduleEditorTest, MenusShowAndWriteHoursAndModes) {
    FakeModel model;
    ScheduleEditor editor(model);
    MenuPill* evening = editor.hourMenu(PanelModel::Period::evening);
    EXPECT_EQ(evening->width(), 108);
    EXPECT_EQ(evening->height(), 26);
    EXPECT_EQ(evening->choices().size(), 24);
    EXPECT_EQ(evening->currentText(), ScheduleEditor::hourLabel(18));
    MenuPill* night = editor.modeMenu(PanelModel::Period::night);
    EXPECT_EQ(night->width(), 90);
    EXPECT_EQ(night->choices(), (QStringList{"Paper", "Color", "Sunset", "Amber", "Ember", "Red"}));
    EXPECT_EQ(night->currentText(), "Ember");
    // With one entry per hour, index 20 is the hour 20. The mode menu is indexed by the Mode
    // value. The digit in each written key is the period: 1 for evening, 2 for night.
    evening->choose(20);
    night->choose(int(Mode::red));
    EXPECT_EQ(model.writes, (QStringList{"hour1=20", "periodMode2=red"}));
    editor.refresh();
    EXPECT_EQ(night->currentText(), "Red");
    // The open menu marks the current choice.
    std::unique_ptr<QMenu> menu(night->buildMenu());
    EXPECT_TRUE(menu->actions()[int(Mode::red)]->isChecked());
    EXPECT_FALSE(menu->actions()[0]->isChecked());
}

// Of an exclusive choice only the current one carries a mark: the others are no check boxes.
TEST_F(ScheduleEditorTest, MenusMarkOnlyTheCurrentChoice) {
    FakeModel model;
    ScheduleEditor editor(model);
    for (MenuPill* pill :
         {editor.hourMenu(PanelModel::Period::day), editor.modeMenu(PanelModel::Period::evening)}) {
        std::unique_ptr<QMenu> menu(pill->buildMenu());
        QStringList marked;
        for (const QAction* action : menu->actions())
            if (action->isCheckable()) marked << action->text();
        // Comparing the whole list catches a missing mark as well as a second one.
        EXPECT_EQ(marked, QStringList{pill->currentText()}) << pill->label().toStdString();
    }
}

struct LocaleRow {
    const char* name;
    const char* locale;
    const char* seven;  // the label of 7 o'clock
};

class HourLabelLocaleTest : public ScheduleEditorTest,
                            public ::testing::WithParamInterface<LocaleRow> {};

// The short time style never shows seconds, though some locales' short formats (C's) carry them.
TEST_P(HourLabelLocaleTest, ShortTimeWithoutSeconds) {
    const QLocale locale(QString::fromLatin1(GetParam().locale));
    // QLocale falls back to another locale when it doesn't know a name. A changed name reveals
    // that, and the row is skipped instead of testing the wrong locale.
    if (QString(GetParam().locale) != "C" && locale.name() != GetParam().locale)
        GTEST_SKIP() << GetParam().locale << " is not known here";
    QString label = ScheduleEditor::hourLabel(7, QDate(2026, 6, 1), QTimeZone("UTC"), locale);
    label.replace(QChar(0x202F), ' ');  // newer locale data sets a narrow space before AM/PM
    EXPECT_EQ(label, GetParam().seven);
}

// The row's name becomes the test's suffix, so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Locales, HourLabelLocaleTest,
                         ::testing::Values(LocaleRow{"C", "C", "07:00"},
                                           LocaleRow{"en_US", "en_US", "7:00 AM"},
                                           LocaleRow{"de_DE", "de_DE", "07:00"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Formats 7:00:59 and 7:00:00 in each locale Qt knows: if seconds reached the text, the two
// strings would differ.
TEST_F(ScheduleEditorTest, NoLocaleShowsSeconds) {
    for (const QLocale& locale :
         QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory))
        EXPECT_EQ(ScheduleEditor::shortTime(QTime(7, 0, 59), locale),
                  ScheduleEditor::shortTime(QTime(7, 0, 0), locale))
            << locale.name().toStdString() << ": "
            << locale.timeFormat(QLocale::ShortFormat).toStdString();
}

TEST_F(ScheduleEditorTest, DigitsKeepTheirWidth) {
    const QFontMetricsF fm(QFont("Inter", 12));
    EXPECT_DOUBLE_EQ(tabularWidth(fm, "11:11"), tabularWidth(fm, "08:00"));
}

}  // namespace
