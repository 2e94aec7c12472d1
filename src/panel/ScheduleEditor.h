#pragma once
// The rows of the day, evening and night periods: each a serif title, an hour menu (108 points)
// and a mode menu (90 points). Choosing writes the engine's setting at once; the editor keeps no
// state of its own.
#include <QDate>
#include <QLocale>
#include <QTimeZone>
#include <QWidget>

#include "panel/PanelModel.h"

class MenuPill;

class ScheduleEditor : public QWidget {
    Q_OBJECT

public:
    explicit ScheduleEditor(PanelModel& model, QWidget* parent = nullptr);

    // The text for hour h on `day`: that hour in the zone, or the next time that exists when the
    // clock skips it, the first of two when it repeats, the start of the day when the day has no
    // such time; in the locale's short time style.
    static QString hourLabel(int hour, const QDate& day, const QTimeZone& zone,
                             const QLocale& locale);
    // Today, the local zone, the user's locale.
    static QString hourLabel(int hour);
    // A time in the locale's short style, which shows hours and minutes only (some locales'
    // short formats, the C locale's among them, carry seconds: those are left out).
    static QString shortTime(const QTime& time, const QLocale& locale);

    MenuPill* hourMenu(PanelModel::Period period) const;
    MenuPill* modeMenu(PanelModel::Period period) const;
    void refresh();

private:
    PanelModel& model_;
    MenuPill* hours_[3];
    MenuPill* modes_[3];
};
