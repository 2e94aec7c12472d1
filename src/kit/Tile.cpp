/*
 * Paints a checkable-looking button from its own selected_ flag, which only setSelected changes; a
 * click does not alter it here. Background and content swap roles together, so the symbol and
 * title keep their contrast in both states.
 */
#include "kit/Tile.h"

#include <QPainter>

#include "kit/Kit.h"
#include "kit/Palette.h"
#include "kit/Symbols.h"

// The symbol's pointer is kept, not copied, so the string must outlive the tile, as a literal
// does.
Tile::Tile(const QString& title, const char* symbol, QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol) {
    setText(title);
    setFont(Palette::ui(11, Palette::Weight::medium));
    Kit::takesKeyboardFocus(this);
    setFixedHeight(kHeight);
    setMinimumWidth(10);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void Tile::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    update();
}

void Tile::paintEvent(QPaintEvent*) {
    QPainter p;
    Kit::begin(p, this);
    const QRectF box = QRectF(rect());
    p.setPen(Qt::NoPen);
    p.setBrush(Palette::color(selected_ ? Palette::Role::ink : Palette::Role::shade, this));
    p.drawRoundedRect(box, 12, 12);
    const QColor content =
        Palette::color(selected_ ? Palette::Role::paper : Palette::Role::ink, this);
    // Symbol frame 20 high, 6 points, then the title; the column is centred in the tile.
    const QFontMetricsF fm(font());
    const double columnHeight = 20 + 6 + fm.height();
    // With a font height of 14 the column is 40, so it starts at 9 in a tile 58 high and the title
    // at 35.
    const double top = (box.height() - columnHeight) / 2;
    Symbols::draw(p, symbol_, QRectF(box.center().x() - 10, top, 20, 20), content);
    p.setPen(content);
    p.setFont(font());
    p.drawText(QRectF(0, top + 26, box.width(), fm.height()), Qt::AlignCenter | Qt::TextSingleLine,
               fm.elidedText(text(), Qt::ElideRight, box.width() - 4));
    if (Kit::showsFocusRing(this)) {
        p.setPen(QPen(Palette::sunDeep(), 1.5));
        p.setBrush(Qt::NoBrush);
        // Inset by half the 1.5 pen, so the ring stays inside the tile.
        p.drawRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), 11.5, 11.5);
    }
}
