/*
 * Draws two fixed-size marks whose measures are all multiples of one size, so they scale without
 * change of proportion. Wordmark paints two glyph outlines side by side, and LogoMark paints a
 * disc or ring with a bar across it through paint(), which takes all it needs as arguments.
 */
#include "kit/Wordmark.h"

#include <QLinearGradient>
#include <QPainter>
#include <cmath>
#include <vector>

#include "kit/Kit.h"
#include "kit/Palette.h"

Wordmark::Wordmark(double size, QWidget* parent) : QWidget(parent), size_(size) {
    setAccessibleName(QStringLiteral("Mirl Tove"));
    setFixedSize(sizeHint());
}

double Wordmark::widthFor(double size) {
    // First outline, gap and second outline. At size 20 this is 65.66, which sizeHint rounds up to
    // 66; paintEvent repeats the first two numbers as its offset, so change them together.
    return (1.933 + 0.2 + 1.15) * size;
}

QSize Wordmark::sizeHint() const {
    return QSize(int(std::ceil(widthFor(size_))), int(std::ceil(size_)));
}

void Wordmark::paintEvent(QPaintEvent*) {
    QPainter p;
    Kit::begin(p, this);
    p.setPen(Qt::NoPen);
    p.setBrush(Palette::color(Palette::Role::ink, this));
    p.drawPath(Glyphs::path(Glyphs::productOutline, size_));
    p.setBrush(Palette::sunDeep());
    p.drawPath(Glyphs::path(Glyphs::editionOutline, size_, QPointF((1.933 + 0.2) * size_, 0)));
}

LogoMark::LogoMark(bool on, double size, QWidget* parent) : QWidget(parent), on_(on), size_(size) {
    Kit::hideFromAccessibility(this);
    setFixedSize(sizeHint());
}

void LogoMark::setOn(bool on) {
    on_ = on;
    update();
}

QSize LogoMark::sizeHint() const {
    return QSize(int(std::ceil(0.68 * size_)), int(std::ceil(size_)));
}

void LogoMark::paintEvent(QPaintEvent*) {
    QPainter p;
    Kit::begin(p, this);
    paint(p, QPointF(0, 0), size_, on_, Palette::color(Palette::Role::ink, this),
          Palette::color(Palette::Role::faint, this));
}

void LogoMark::paint(QPainter& p, QPointF origin, double size, bool on, const QColor& ink,
                     const QColor& faint) {
    p.save();
    p.translate(origin);
    const double w = 0.68 * size;
    // As wide as the mark and centred in its height: size 50 gives a side of 34, starting at 8.
    const QRectF disc(0, (size - w) / 2, w, w);
    p.setPen(Qt::NoPen);
    if (on) {
        QLinearGradient sun(disc.topLeft(), disc.bottomRight());
        sun.setColorAt(0, Palette::sunLight());
        sun.setColorAt(1, Palette::sunDeep());
        p.setBrush(sun);
        p.drawEllipse(disc);
    } else {
        const double line = 0.05 * size;
        p.setPen(QPen(faint, line));
        p.setBrush(Qt::NoBrush);
        // Moved in by half the line, so the ring's outer edge falls on the disc's edge.
        p.drawEllipse(disc.adjusted(line / 2, line / 2, -line / 2, -line / 2));
        // Without this the bar would get the ring's outline.
        p.setPen(Qt::NoPen);
    }
    const double bar = 0.13 * size;
    p.setBrush(ink);
    // Drawn last, over the disc, at full height: at size 50 it is 6.5 wide and starts at 13.75.
    p.drawRoundedRect(QRectF((w - bar) / 2, 0, bar, size), bar / 2, bar / 2);
    p.restore();
}
