/*
 * Fills its one-pixel-high rectangle with a colour looked up at each paint, so a change of
 * appearance needs only a repaint.
 */
#include "kit/Rule.h"

#include <QPainter>

#include "kit/Kit.h"
#include "kit/Palette.h"

Rule::Rule(QWidget* parent) : QWidget(parent) {
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Kit::hideFromAccessibility(this);
}

void Rule::paintEvent(QPaintEvent*) {
    QPainter p;
    Kit::begin(p, this);
    p.fillRect(rect(), Palette::color(Palette::Role::rule, this));
}
