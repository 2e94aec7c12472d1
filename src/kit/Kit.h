#pragma once
// What every self-painting widget of the kit shares: the opacity of whole subtrees,
// done in the kit's own painting (a container sets a factor, its kit descendants multiply the
// factors up to the window); plain-text tool tips; the reduce-motion switch; and the two motion
// curves (ease-out and the switch's spring).
#include <QEasingCurve>
#include <QString>
#include <functional>

class QWidget;
class QPainter;

namespace Kit {

// The factor a container's subtree paints with (1 unless set). Repaints the subtree.
void setOpacity(QWidget* widget, double opacity);
double ownOpacity(const QWidget* widget);
// The product of the factors of the widget and its ancestors.
double opacityOf(const QWidget* widget);
// Starts a painter on the widget with its effective opacity and antialiasing.
void begin(QPainter& painter, QWidget* widget);

// A tool tip that shows `text` literally, even when it looks like markup.
QString plainToolTip(const QString& text);
void setPlainToolTip(QWidget* widget, const QString& text);

// The system's reduce-motion setting: the switch changes at once when it is on. Off unless a
// source is given (read at each press); setReduceMotion fixes it (tests).
bool reduceMotion();
void setReduceMotion(bool still);
void setReduceMotionSource(std::function<bool()> source);

// Ease-out over the whole duration (the platform's standard ease-out curve).
QEasingCurve easeOut();
// An underdamped spring (response 0.25 s, damping fraction 0.85), mapped onto
// kSpringDuration: progress 0..1 of the animation gives the spring's position.
inline constexpr int kSpringDurationMs = 400;
QEasingCurve spring();
double springPosition(double seconds);

// The kit's controls take the keyboard focus by Tab and by click. Their focus ring marks the
// keyboard focus only: it shows while the control has the focus and got it from the keyboard
// (Tab, Backtab, a shortcut), and a mouse press anywhere takes it away again.
void takesKeyboardFocus(QWidget* widget);
bool showsFocusRing(const QWidget* widget);

// Hides a widget from assistive technologies (decorative images, titles a control repeats).
void hideFromAccessibility(QWidget* widget);
bool isHiddenFromAccessibility(const QWidget* widget);

}  // namespace Kit
