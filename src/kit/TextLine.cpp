/*
 * Shows one text either elided on a single line or wrapped, with wrap_ deciding how it is measured
 * and drawn. In wrapping mode the height depends on the width, so a change of width asks the
 * layout to measure again.
 */
#include "kit/TextLine.h"

#include <QPainter>
#include <QResizeEvent>
#include <cmath>

#include "kit/Kit.h"

TextLine::TextLine(const QString& text, const QFont& font, Palette::Role role, QWidget* parent)
    : QWidget(parent), text_(text), role_(role) {
    setFont(font);
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TextLine::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void TextLine::setWrapping(bool wrap) {
    wrap_ = wrap;
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Layouts consult heightForWidth only when the policy carries this flag.
    policy.setHeightForWidth(wrap);
    setSizePolicy(policy);
    updateGeometry();
}

void TextLine::setAlignment(Qt::Alignment alignment) {
    alignment_ = alignment;
    update();
}

QSize TextLine::sizeHint() const {
    const QFontMetricsF fm(font());
    const int line = int(std::ceil(fm.height()));
    // A wrapping line asks for the height its current width needs (layouts that size by hint
    // alone would otherwise cut it to one line).
    const int height = wrap_ && width() > 0 ? std::max(line, heightForWidth(width())) : line;
    return QSize(int(std::ceil(fm.horizontalAdvance(text_))), height);
}

void TextLine::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A change of height alone is ignored, so the relayout asked for here does not keep triggering
    // itself.
    if (wrap_ && event->oldSize().width() != width()) updateGeometry();
}

QSize TextLine::minimumSizeHint() const {
    // Zero width lets a layout squeeze the line below its text, which is when eliding sets in.
    return QSize(0, sizeHint().height());
}

int TextLine::heightForWidth(int width) const {
    // No endless recursion: sizeHint calls back here only when wrapping.
    if (!wrap_) return sizeHint().height();
    const QFontMetricsF fm(font());
    const QRectF bound =
        fm.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap | Qt::AlignLeft, text_);
    // At least one line high, even for empty text.
    return int(std::ceil(std::max(bound.height(), fm.height())));
}

QString TextLine::shownText() const {
    if (wrap_) return text_;
    return QFontMetricsF(font()).elidedText(text_, Qt::ElideRight, width());
}

void TextLine::paintEvent(QPaintEvent*) {
    QPainter p;
    Kit::begin(p, this);
    p.setPen(Palette::color(role_, this));
    p.setFont(font());
    const int flags = int(alignment_) | (wrap_ ? Qt::TextWordWrap : Qt::TextSingleLine);
    p.drawText(QRectF(rect()), flags, shownText());
}
