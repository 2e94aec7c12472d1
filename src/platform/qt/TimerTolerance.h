#pragma once
// tolerant(): a timer may fire up to a tenth of its interval late, so the system can
// batch its wake-ups. Qt timers carry no tolerance value: a coarse timer is Qt's form of it (it
// may fire up to 5% of its interval off), so tolerant() makes the timer coarse and the value
// itself is kept by the pure rule below, for whoever schedules by it.
class QTimer;

namespace platform::qt {

// The larger of the timer's tolerance and a tenth of its interval (seconds).
double tolerantTolerance(double tolerance, double interval);

// Makes a precise timer coarse (a very coarse one stays as it is); returns the same timer.
QTimer& tolerant(QTimer& timer);

}  // namespace platform::qt
