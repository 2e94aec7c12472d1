/*
 * Mirrors a scroll area's vertical bar, which stays the one holder of range, page and value. Bar
 * signals and the area's events trigger a new placement or a repaint, and thumb() computes the
 * shape afresh for painting and mouse handling alike. Dragging writes back to the bar, whose
 * valueChanged then repaints the thumb.
 */
#include "kit/ScrollIndicator.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "kit/Kit.h"
#include "kit/Palette.h"

ScrollIndicator::ScrollIndicator(QAbstractScrollArea* area)
    : QWidget(area), area_(area), bar_(area->verticalScrollBar()) {
    Kit::hideFromAccessibility(this);  // the area scrolls for assistive technologies itself
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The indicator is not in a layout, so it has to watch the area's resizes itself.
    area_->installEventFilter(this);
    connect(bar_, &QAbstractSlider::rangeChanged, this, &ScrollIndicator::follow);
    connect(bar_, &QAbstractSlider::valueChanged, this, qOverload<>(&QWidget::update));
    follow();
}

void ScrollIndicator::follow() {
    setGeometry(area_->width() - kWidth - kInset, kInset, kWidth,
                std::max(0, area_->height() - 2 * kInset));
    setVisible(bar_->maximum() > bar_->minimum());
    // Keeps it above the area's other children, the viewport included.
    raise();
    update();
}

bool ScrollIndicator::eventFilter(QObject* watched, QEvent* event) {
    if (watched == area_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        follow();
    return QWidget::eventFilter(watched, event);
}

QRectF ScrollIndicator::thumb() const {
    const int span = bar_->maximum() - bar_->minimum();
    // Also guards the division by span below.
    if (span <= 0 || height() <= 0) return {};
    const double track = height();
    const double page = std::max(1, bar_->pageStep());
    const double length = std::clamp(track * page / (span + page), double(kMinThumb), track);
    // Spreads the value over the track the thumb leaves free: track 200, thumb 50 and range 0 to
    // 300 put value 150 at 75.
    const double top = (track - length) * (bar_->value() - bar_->minimum()) / span;
    return QRectF(0, top, width(), length);
}

void ScrollIndicator::paintEvent(QPaintEvent*) {
    const QRectF t = thumb();
    if (t.isEmpty()) return;
    QPainter p;
    Kit::begin(p, this);
    QColor ink = Palette::color(Palette::Role::faint, this);
    ink.setAlphaF(dragFrom_ >= 0 ? 0.9f : 0.6f);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    const QRectF shape = t.adjusted(1, 0, -1, 0);
    p.drawRoundedRect(shape, shape.width() / 2, shape.width() / 2);
}

void ScrollIndicator::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QRectF t = thumb();
    const double y = event->position().y();
    // Only the height of the press counts; the thumb's own centre stands in for x.
    if (t.contains(QPointF(t.center().x(), y))) {
        dragFrom_ = y - t.top();
        update();
    } else {
        bar_->triggerAction(y < t.top() ? QAbstractSlider::SliderPageStepSub
                                        : QAbstractSlider::SliderPageStepAdd);
    }
}

void ScrollIndicator::mouseMoveEvent(QMouseEvent* event) {
    if (dragFrom_ < 0) return;
    const QRectF t = thumb();
    const double room = height() - t.height();
    if (room <= 0) return;
    // The inverse of thumb(): with 150 of room, a top of 75 in a range of 0 to 300 sets value 150.
    // Subtracting the grab offset keeps the thumb from jumping to the pointer.
    const double top = std::clamp(event->position().y() - dragFrom_, 0.0, room);
    const int span = bar_->maximum() - bar_->minimum();
    bar_->setValue(bar_->minimum() + int(std::lround(top / room * span)));
}

void ScrollIndicator::mouseReleaseEvent(QMouseEvent*) {
    dragFrom_ = -1;
    update();
}

void ScrollIndicator::wheelEvent(QWheelEvent* event) {
    QApplication::sendEvent(area_->viewport(), event);
}
