/*
 * Raises a tolerance to at least a tenth of the interval: 0.5 with interval 10 becomes 1.0.
 */
#include "platform/qt/TimerTolerance.h"

#include <QTimer>

namespace platform::qt {

double tolerantTolerance(double tolerance, double interval) {
    const double tenth = 0.1 * interval;
    return tolerance <= tenth ? tenth : tolerance;
}

QTimer& tolerant(QTimer& timer) {
    if (timer.timerType() == Qt::PreciseTimer) timer.setTimerType(Qt::CoarseTimer);
    return timer;
}

}  // namespace platform::qt
