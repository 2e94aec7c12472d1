/*
 * Animates and paints a two-state capsule from one number, position_, which runs from 0 to 1. A
 * press reaches flip() through nextCheckState(); flip() changes the checked state first, then lets
 * motion_ carry position_ to the new end, and paintEvent() reads it. setOn() writes the same
 * number directly, so it stops motion_ before doing so. hitButton() and paintEvent() share
 * trackRect(), which keeps the clickable shape equal to the drawn track.
 */
#include "kit/InkSwitch.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <cmath>

#include "kit/Kit.h"
#include "kit/Palette.h"

namespace {

QColor mix(const QColor& from, const QColor& to, double t) {
    auto lerp = [t](double a, double b) { return a + (b - a) * t; };
    return QColor::fromRgbF(
        float(lerp(from.redF(), to.redF())), float(lerp(from.greenF(), to.greenF())),
        float(lerp(from.blueF(), to.blueF())), float(lerp(from.alphaF(), to.alphaF())));
}

}  // namespace

InkSwitch::InkSwitch(const QString& title, bool large, QWidget* parent)
    : QAbstractButton(parent), title_(title), large_(large), motion_(new QVariantAnimation(this)) {
    setCheckable(true);
    setAccessibleName(title);
    Kit::takesKeyboardFocus(this);
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    motion_->setDuration(Kit::kSpringDurationMs);
    motion_->setEasingCurve(Kit::spring());
    connect(motion_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        position_ = v.toDouble();
        update();
    });
}

QSize InkSwitch::sizeHint() const {
    const double h = trackHeight();
    return QSize(int(std::ceil(1.8 * h)), int(h));
}

QRectF InkSwitch::trackRect() const {
    const double h = trackHeight();
    // Flush with the right edge: at height 18 the track is 32.4 wide in a widget of 33, so it
    // starts at 0.6.
    return QRectF(width() - 1.8 * h, (height() - h) / 2, 1.8 * h, h);
}

void InkSwitch::setOn(bool on) {
    // A binding that echoes the new value after a press ends here, so a running spring is left to
    // finish.
    if (on == isChecked()) return;
    motion_->stop();
    const QSignalBlocker quiet(this);
    setChecked(on);
    position_ = on ? 1 : 0;
    update();
}

void InkSwitch::flip(bool animated) {
    // Taken before setChecked(), because a toggled() handler may call setOn() and move position_.
    // The target is read afterwards, so it follows the state the handler leaves.
    const double from = position_;
    setChecked(!isChecked());  // emits toggled()
    const double to = isChecked() ? 1 : 0;
    motion_->stop();
    if (!animated || Kit::reduceMotion()) {
        position_ = to;
        update();
        return;
    }
    motion_->setStartValue(from);
    motion_->setEndValue(to);
    motion_->start();
}

void InkSwitch::nextCheckState() {
    flip(true);
}

bool InkSwitch::hitButton(const QPoint& pos) const {
    const QRectF track = trackRect();
    QPainterPath capsule;
    capsule.addRoundedRect(track, track.height() / 2, track.height() / 2);
    // Tests the middle of the pixel; presses in the corners outside the capsule do not count.
    return capsule.contains(QPointF(pos) + QPointF(0.5, 0.5));
}

void InkSwitch::paintEvent(QPaintEvent*) {
    QPainter p;
    Kit::begin(p, this);
    const double h = trackHeight();
    // The spring overshoots by about 0.6 %, so the colours use a clamped copy while the knob's x
    // below keeps the raw value.
    const double t = std::clamp(position_, 0.0, 1.0);
    const QRectF track = trackRect();
    const QColor ink = Palette::color(Palette::Role::ink, this);
    p.setPen(Qt::NoPen);
    p.setBrush(mix(Palette::color(Palette::Role::shade, this), ink, t));
    p.drawRoundedRect(track, h / 2, h / 2);
    // The outline shows only while off (ink at 25 %), inside the capsule's edge.
    QColor border = ink;
    border.setAlphaF(float(0.25 * (1 - t)));
    if (border.alphaF() > 0) {
        p.setPen(QPen(border, 1));
        p.setBrush(Qt::NoBrush);
        const QRectF inner = track.adjusted(0.5, 0.5, -0.5, -0.5);
        p.drawRoundedRect(inner, inner.height() / 2, inner.height() / 2);
    }
    const double inset = h / 9, diameter = 7 * h / 9;
    // At height 18 the inset is 2 and the knob 14 across, which leaves 32.4 - 4 - 14 = 14.4 of
    // travel.
    const double x = track.left() + inset + position_ * (track.width() - 2 * inset - diameter);
    const QRectF knob(x, track.top() + inset, diameter, diameter);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgbF(0, 0, 0, 0.15f));
    p.drawEllipse(knob.translated(0, 0.5).adjusted(-0.5, -0.5, 0.5, 0.5));
    p.setBrush(mix(Palette::color(Palette::Role::knob, this),
                   Palette::color(Palette::Role::paper, this), t));
    p.drawEllipse(knob);
    if (Kit::showsFocusRing(this)) {
        QColor ring = Palette::sunDeep();
        p.setPen(QPen(ring, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(track.adjusted(-1, -1, 1, 1), h / 2 + 1, h / 2 + 1);
    }
}
