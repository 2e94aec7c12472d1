#pragma once
// The brightness indicator shown when a brightness key steps the software brightness: the
// system's own indicator (OSD.framework), or where that is missing a small panel of our own that
// hides Panel::hideDelayMs after the last show with a Panel::fadeMs fade. Main thread only.
#include <QPointer>
#include <QPropertyAnimation>
#include <QTimer>
#include <QWidget>
#include <cstdint>

namespace BrightnessHUD {

inline constexpr int totalSegments = 64;

// Filled segments of the indicator for a level: 0 at 0 or below, level (at most 1) x 64 to the
// nearest whole number.
int filledSegments(double level);
// Fill bar width in the fallback panel's 138-point track.
double fillWidth(double level);
// Where the fallback panel's top-left corner goes on a screen with this frame: centred, its
// bottom edge 14 % of the screen's height above the screen's bottom edge.
QPoint panelOrigin(const QRect& screenFrame);

// The system indicator when its framework, class, manager and selector are all there, else the
// fallback panel; without a screen nothing shows.
void show(double level);
// True when the system indicator took it.
bool showSystemIndicator(double level);
void showPanel(double level);

// The fallback panel: built on first use and kept.
class Panel : public QWidget {
public:
    static constexpr int hideDelayMs = 1200;
    static constexpr int fadeMs = 300;

    Panel();
    void showLevel(double level);
    double fill() const;
    // The hide's two steps, run by the timer and the fade; callable by tests.
    void beginHide();
    void fadeFinished();
    bool fading() const { return fade_.state() == QAbstractAnimation::Running; }

private:
    QWidget* fillBar_ = nullptr;
    QTimer hideTimer_;
    QPropertyAnimation fade_;
};

Panel& panel();

}  // namespace BrightnessHUD
