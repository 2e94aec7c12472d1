/*
 * Builds three rows of menus that set when each period of the day starts and which mode it uses. A
 * choice goes straight to the model, and refresh() fills the menus from it again. Positions carry
 * the meaning: an entry's index is the hour or the mode, and a row's index is the period. The
 * static label functions turn an hour into the clock text that is really valid on a given day.
 */
#include "panel/ScheduleEditor.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "engine/Settings.h"
#include "kit/Kit.h"
#include "kit/MenuPill.h"
#include "kit/Palette.h"
#include "kit/TextLine.h"

namespace {

// Rows are built in this order, while hourMenu() and modeMenu() index by the enum's value, so the
// enum must number these 0, 1 and 2.
constexpr PanelModel::Period kPeriods[3] = {PanelModel::Period::day, PanelModel::Period::evening,
                                            PanelModel::Period::night};
constexpr const char* kTitles[3] = {"Day", "Evening", "Night"};

QStringList modeTitles() {
    QStringList titles;
    for (const Modes::Row& row : Modes::rows) titles << row.title;
    return titles;
}

}  // namespace

QString ScheduleEditor::hourLabel(int hour, const QDate& day, const QTimeZone& zone,
                                  const QLocale& locale) {
    // The day's first instant, which is not 00:00 where the clock skips midnight. It remains the
    // answer if the walk finds nothing.
    const QDateTime start = day.startOfDay(zone);
    QDateTime found = start;
    // Walk the day's instants in quarter hours: the first whose local time is at or past the
    // hour is the hour itself, its first occurrence, or the first time after a skipped stretch.
    for (int step = 0; step <= 26 * 4; ++step) {
        // Steps count elapsed time, not clock time. If 02:00 jumps to 03:00, step 7 reads 01:45
        // and step 8 reads 03:00, so hour 2 is labelled as three o'clock. The limit of 26 hours
        // leaves room for a day lengthened by a clock change.
        const QDateTime at = start.addSecs(qint64(step) * 15 * 60).toTimeZone(zone);
        if (at.date() != day) break;
        if (at.time() >= QTime(hour, 0)) {
            found = at;
            break;
        }
    }
    return shortTime(found.time(), locale);
}

QString ScheduleEditor::shortTime(const QTime& time, const QLocale& locale) {
    // Outside quoted literals, a seconds field goes together with the separator before it.
    const QString format = locale.timeFormat(QLocale::ShortFormat);
    QString kept;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        // Both quote marks are kept, so literal text passes through whole, even with an s in it.
        if (c == u'\'') quoted = !quoted;
        if (quoted || c != u's') {
            kept += c;
            continue;
        }
        while (i + 1 < format.size() && format[i + 1] == u's') ++i;
        while (!kept.isEmpty() && !kept.back().isLetter() && kept.back() != u'\'') kept.chop(1);
    }
    // "HH:mm:ss" has become "HH:mm", and "h:mm:ss AP" has become "h:mm AP".
    return locale.toString(time, kept.trimmed());
}

QString ScheduleEditor::hourLabel(int hour) {
    return hourLabel(hour, QDate::currentDate(), QTimeZone::systemTimeZone(), QLocale());
}

ScheduleEditor::ScheduleEditor(PanelModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    for (int i = 0; i < 3; ++i) {
        const QString title = kTitles[i];
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        QFont font = Palette::serif(14);
        font.setItalic(true);
        auto* label = new TextLine(title, font, Palette::Role::faint, this);
        Kit::hideFromAccessibility(label);
        row->addWidget(label);
        row->addStretch(1);
        hours_[i] = new MenuPill(title + " starts at", 108, this);
        modes_[i] = new MenuPill(title + " mode", 90, this);
        row->addWidget(hours_[i]);
        row->addWidget(modes_[i]);
        column->addLayout(row);
        // Captured by value, as the handlers run long after the loop variable is gone.
        const PanelModel::Period period = kPeriods[i];
        connect(hours_[i], &MenuPill::chosen, this,
                [this, period](int h) { model_.setHour(period, h); });
        connect(modes_[i], &MenuPill::chosen, this, [this, period](int m) {
            model_.setPeriodMode(period, Modes::all[std::size_t(m)]);
        });
    }
    refresh();
}

MenuPill* ScheduleEditor::hourMenu(PanelModel::Period period) const {
    return hours_[int(period)];
}

MenuPill* ScheduleEditor::modeMenu(PanelModel::Period period) const {
    return modes_[int(period)];
}

// The constructor calls this once; after that, whoever holds the editor calls it when the model
// changes.
void ScheduleEditor::refresh() {
    // Labels are made afresh each time: the day, the zone or the user's clock style may change.
    QStringList hourLabels;
    // Starts at 0 without gaps, so index and hour agree. Two hours may share a label on a day that
    // skips one, yet each still sets its own value.
    for (int h = 0; h <= int(Settings::hours.max); ++h) hourLabels << hourLabel(h);  // index: hour
    const QStringList modes = modeTitles();
    for (int i = 0; i < 3; ++i) {
        hours_[i]->setChoices(hourLabels, model_.hour(kPeriods[i]));
        // Titles come from Modes::rows, the current entry from the enum's value and a choice from
        // Modes::all, so all three must keep the same order.
        modes_[i]->setChoices(modes, int(model_.periodMode(kPeriods[i])));
    }
}
