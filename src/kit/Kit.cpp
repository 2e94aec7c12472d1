/*
 * Keeps per-widget opacity and accessibility flags as dynamic properties, tracks which widget got
 * its focus from the keyboard, and supplies the motion curves. A widget's paintEvent() calls
 * begin(), which multiplies the opacity factors up the parent chain at that moment, so a changed
 * factor needs a repaint of the whole subtree. The focus tracker is one event filter on the
 * application, created on first use, so a QApplication must exist by then.
 */
#include "kit/Kit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPainter>
#include <QPointer>
#include <QTextDocument>
#include <QVariant>
#include <QWidget>
#include <cmath>

namespace Kit {
namespace {

constexpr const char* kOpacityProperty = "mirlOpacity";
constexpr const char* kHiddenProperty = "mirlHiddenFromAccessibility";
// Empty until a source is set; reduceMotion() tests for that first, since calling an empty
// std::function throws.
std::function<bool()> stillSource;

qreal springCurve(qreal progress) {
    return springPosition(progress * kSpringDurationMs / 1000.0);
}

// Follows where the keyboard focus came from, for the whole application.
class FocusRingTracker : public QObject {
public:
    // A QPointer, so it turns null by itself when the widget is destroyed.
    QPointer<QWidget> keyboardFocus;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
            switch (static_cast<QFocusEvent*>(event)->reason()) {
                case Qt::TabFocusReason:
                case Qt::BacktabFocusReason:
                case Qt::ShortcutFocusReason:
                    moveTo(static_cast<QWidget*>(watched));
                    break;
                case Qt::ActiveWindowFocusReason:
                case Qt::PopupFocusReason:
                    break;  // the focus comes back as it was (after a menu, a window change)
                default:
                    moveTo(nullptr);
            }
        } else if (event->type() == QEvent::MouseButtonPress && keyboardFocus) {
            moveTo(nullptr);
        }
        // Watches without consuming: the event goes on to its receiver.
        return false;
    }

private:
    void moveTo(QWidget* widget) {
        if (keyboardFocus == widget) return;
        if (keyboardFocus) keyboardFocus->update();
        keyboardFocus = widget;
        if (widget) widget->update();
    }
};

FocusRingTracker* focusRingTracker() {
    static FocusRingTracker* tracker = [] {
        auto* t = new FocusRingTracker;
        t->setParent(qApp);
        qApp->installEventFilter(t);
        return t;
    }();
    return tracker;
}

}  // namespace

void takesKeyboardFocus(QWidget* widget) {
    widget->setFocusPolicy(Qt::StrongFocus);
    // Installs the filter while the control is being built, before its first focus event can
    // arrive.
    focusRingTracker();
}

bool showsFocusRing(const QWidget* widget) {
    // The tracker keeps its widget when the window goes inactive, so hasFocus() is what hides the
    // ring meanwhile.
    return widget->hasFocus() && focusRingTracker()->keyboardFocus.data() == widget;
}

void setOpacity(QWidget* widget, double opacity) {
    if (ownOpacity(widget) == opacity) return;
    widget->setProperty(kOpacityProperty, opacity);
    widget->update();
    for (QWidget* child : widget->findChildren<QWidget*>()) child->update();
}

double ownOpacity(const QWidget* widget) {
    const QVariant v = widget->property(kOpacityProperty);
    return v.isValid() ? v.toDouble() : 1.0;
}

double opacityOf(const QWidget* widget) {
    double opacity = 1.0;
    // A widget at 0.5 inside a container at 0.8 paints at 0.4.
    for (const QWidget* w = widget; w; w = w->parentWidget()) opacity *= ownOpacity(w);
    return opacity;
}

void begin(QPainter& painter, QWidget* widget) {
    painter.begin(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(opacityOf(widget));
}

QString plainToolTip(const QString& text) {
    // Qt shows a tool tip as rich text when it looks like markup; wrapped and escaped it shows
    // the characters themselves.
    if (!Qt::mightBeRichText(text)) return text;
    return QStringLiteral("<qt>") + text.toHtmlEscaped() + QStringLiteral("</qt>");
}

void setPlainToolTip(QWidget* widget, const QString& text) {
    widget->setToolTip(text.isEmpty() ? QString() : plainToolTip(text));
}

bool reduceMotion() {
    return stillSource && stillSource();
}

void setReduceMotion(bool value) {
    stillSource = [value] { return value; };
}

void setReduceMotionSource(std::function<bool()> source) {
    stillSource = std::move(source);
}

QEasingCurve easeOut() {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

double springPosition(double t) {
    // x(t) = 1 - e^(-z w t) (cos(wd t) + z w / wd sin(wd t)), w = 2 pi / response.
    constexpr double response = 0.25, damping = 0.85;
    const double w = 2 * M_PI / response;
    // The damped frequency; it needs damping below 1, or the root is zero or not a number and the
    // division below fails.
    const double wd = w * std::sqrt(1 - damping * damping);
    if (t <= 0) return 0;
    const double x =
        1 - std::exp(-damping * w * t) * (std::cos(wd * t) + damping * w / wd * std::sin(wd * t));
    // At 0.1 s the position is about 0.79, and it peaks near 1.006 at 0.24 s. At 0.4 s it is
    // within 0.0002 of 1, so snapping to exactly 1 is not visible.
    return t >= kSpringDurationMs / 1000.0 ? 1.0 : x;
}

QEasingCurve spring() {
    QEasingCurve curve;
    curve.setCustomType(springCurve);
    return curve;
}

void hideFromAccessibility(QWidget* widget) {
    widget->setProperty(kHiddenProperty, true);
}

bool isHiddenFromAccessibility(const QWidget* widget) {
    return widget->property(kHiddenProperty).toBool();
}

}  // namespace Kit
