/*
 * Implements a horizontal slider in which pointer and key input both pass through userSet, which
 * stores the value, schedules a repaint and emits moved. Pointer positions become values in
 * valueAt, and painting goes the other way through fraction; both leave half a knob at each end,
 * so the knob's centre follows the pointer. setValue and setRange emit nothing, so a listener can
 * write a value back without starting a loop.
 */
#include "kit/InkSlider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "kit/Kit.h"
#include "kit/Palette.h"

InkSlider::InkSlider(const QString& title, double lower, double upper, QWidget* parent)
    : QWidget(parent), title_(title), lower_(lower), upper_(upper) {
    setAccessibleName(title);
    Kit::takesKeyboardFocus(this);
    setFixedHeight(int(kKnob));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void InkSlider::setValue(double value) {
    if (value == value_) return;
    value_ = value;
    update();
}

void InkSlider::setRange(double lower, double upper) {
    if (lower == lower_ && upper == upper_) return;
    lower_ = lower;
    upper_ = upper;
    update();
}

double InkSlider::fraction() const {
    // An empty or reversed range draws at the start, which also avoids dividing by zero.
    if (upper_ <= lower_) return 0;
    return std::clamp((value_ - lower_) / (upper_ - lower_), 0.0, 1.0);
}

double InkSlider::valueAt(double x, double width, double lower, double upper) {
    // For a width of 116 and a range of 0 to 1, x 58 gives (58 - 8) / 100, so 0.5; anything up to
    // x 8 gives the lower end.
    double t = x - kKnob / 2;
    // A slider too narrow to travel takes the offset itself as the fraction.
    if (width - kKnob >= 1) t /= (width - kKnob);
    return lower + (upper - lower) * std::clamp(t, 0.0, 1.0);
}

// Emits even when the value is unchanged, so a drag held past an end keeps signalling.
void InkSlider::userSet(double value) {
    value_ = value;
    update();
    emit moved(value);
}

void InkSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    userSet(valueAt(event->position().x(), width(), lower_, upper_));
}

void InkSlider::mouseMoveEvent(QMouseEvent* event) {
    // A move event names no single button, so the held buttons are tested instead.
    if (!(event->buttons() & Qt::LeftButton)) return QWidget::mouseMoveEvent(event);
    userSet(valueAt(event->position().x(), width(), lower_, upper_));
}

void InkSlider::keyPressEvent(QKeyEvent* event) {
    const double step = (upper_ - lower_) / 20;
    // Stepping starts from the drawn position, not the stored value: with a range of 0 to 1 and a
    // value of 3, Left gives 0.95.
    const double current = lower_ + fraction() * (upper_ - lower_);
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Down:
            userSet(std::max(lower_, current - step));
            break;
        case Qt::Key_Right:
        case Qt::Key_Up:
            userSet(std::min(upper_, current + step));
            break;
        case Qt::Key_Home:
            userSet(lower_);
            break;
        case Qt::Key_End:
            userSet(upper_);
            break;
        default:
            // The base class ignores the key, which lets it travel on to the parent widget.
            QWidget::keyPressEvent(event);
            return;
    }
}

void InkSlider::paintEvent(QPaintEvent*) {
    QPainter p;
    Kit::begin(p, this);
    const double w = width(), mid = height() / 2.0;
    const double travel = std::max(0.0, w - kKnob);
    const double f = fraction();
    p.setPen(Qt::NoPen);
    p.setBrush(Palette::color(Palette::Role::rule, this));
    p.drawRoundedRect(QRectF(0, mid - 1.5, w, 3), 1.5, 1.5);
    p.setBrush(Palette::color(Palette::Role::ink, this));
    // At width 116 and fraction 0.5 the fill is 8 + 50 long, ending under the centre of a knob
    // that starts at 50.
    p.drawRoundedRect(QRectF(0, mid - 1.5, kKnob / 2 + f * travel, 3), 1.5, 1.5);
    const QRectF knob(f * travel, mid - kKnob / 2, kKnob, kKnob);
    // The shadow (black at 20 %, 1 point down, softened by a wider faint ring) stays inside the
    // slider's 16-point height.
    p.setBrush(QColor::fromRgbF(0, 0, 0, 0.08f));
    p.drawEllipse(knob.translated(0, 0.5).adjusted(-1, -0.5, 1, 0));
    p.setBrush(QColor::fromRgbF(0, 0, 0, 0.2f));
    p.drawEllipse(knob.translated(0, 0.5).adjusted(-0.25, 0, 0.25, 0));
    p.setBrush(Qt::white);
    p.drawEllipse(knob);
    p.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.1f), 1));
    p.setBrush(Qt::NoBrush);
    // Inset by half the pen's width so that the outline stays within the knob; the focus ring
    // below does the same with 0.75.
    p.drawEllipse(knob.adjusted(0.5, 0.5, -0.5, -0.5));
    if (Kit::showsFocusRing(this)) {
        p.setPen(QPen(Palette::sunDeep(), 1.5));
        p.drawEllipse(knob.adjusted(0.75, 0.75, -0.75, -0.75));
    }
}
