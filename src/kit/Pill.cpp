/*
 * Draws a capsule button whose hint, painting and hit test share one geometry. The setters store
 * state, then ask for a new layout and a repaint, since a symbol or tabular digits change the
 * width. Painting goes from fill to border to symbol to label, with the focus ring last so that it
 * lies over the rest.
 */
#include "kit/Pill.h"

#include <QPainter>
#include <QPainterPath>

#include "kit/Kit.h"
#include "kit/MenuPill.h"
#include "kit/Palette.h"
#include "kit/Symbols.h"

namespace {
constexpr double kSymbolSize = 11, kSymbolGap = 4;
}

Pill::Pill(const QString& label, QWidget* parent) : QAbstractButton(parent) {
    setText(label);
    setAccessibleName(label);
    setFont(Palette::ui(12, Palette::Weight::medium));
    Kit::takesKeyboardFocus(this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void Pill::setSymbol(const QString& symbol) {
    symbol_ = symbol;
    updateGeometry();
    update();
}

void Pill::setTabularDigits(bool tabular) {
    tabular_ = tabular;
    updateGeometry();
    update();
}

// Must agree with paintEvent: 24 is its 12 of padding on both sides, and a symbol adds 11 + 4 =
// 15. A 40-wide label with a symbol therefore asks for 79.
QSize Pill::sizeHint() const {
    const QFontMetricsF fm(font());
    double w = (tabular_ ? tabularWidth(fm, text()) : fm.horizontalAdvance(text())) + 24;
    if (!symbol_.isEmpty()) w += kSymbolSize + kSymbolGap;
    return QSize(int(std::ceil(w)), int(std::ceil(fm.height() + 12)));
}

QColor Pill::fillColor() const {
    return Palette::color(isDown() ? Palette::Role::shade : Palette::Role::card, this);
}

bool Pill::hitButton(const QPoint& pos) const {
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    // Tests the pixel's centre rather than its corner, so clicks in the corners outside the curve
    // miss.
    return capsule.contains(QPointF(pos) + QPointF(0.5, 0.5));
}

void Pill::paintEvent(QPaintEvent*) {
    QPainter p;
    Kit::begin(p, this);
    const QRectF box = QRectF(rect());
    const double r = box.height() / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(fillColor());
    p.drawRoundedRect(box, r, r);
    QColor ink = Palette::color(Palette::Role::ink, this);
    QColor border = ink;
    border.setAlphaF(0.3f);
    p.setPen(QPen(border, 1));
    p.setBrush(Qt::NoBrush);
    const QRectF inner = box.adjusted(0.5, 0.5, -0.5, -0.5);
    p.drawRoundedRect(inner, inner.height() / 2, inner.height() / 2);
    QRectF content = box.adjusted(12, 6, -12, -6);
    if (!symbol_.isEmpty()) {
        Symbols::draw(
            p, symbol_,
            QRectF(content.left(), box.center().y() - kSymbolSize / 2, kSymbolSize, kSymbolSize),
            ink);
        content.setLeft(content.left() + kSymbolSize + kSymbolGap);
    }
    p.setPen(ink);
    p.setFont(font());
    if (tabular_) {
        const QFontMetricsF fm(font());
        // Tabular text is placed by its baseline: with ascent 11 and descent 3 it lies 4 below the
        // centre.
        const QPointF start(content.center().x() - tabularWidth(fm, text()) / 2,
                            content.center().y() + (fm.ascent() - fm.descent()) / 2);
        drawTabularText(p, start, text());
    } else {
        p.drawText(content, Qt::AlignCenter | Qt::TextSingleLine, text());
    }
    if (Kit::showsFocusRing(this)) {
        p.setPen(QPen(Palette::sunDeep(), 1.5));
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), r - 1, r - 1);
    }
}
