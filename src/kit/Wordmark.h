#pragma once
// The application's name drawn as vector outlines: the product name in ink, then 0.2 x size of
// space, then the edition name in the deep sun orange; `size` points high, 1.933 + 0.2 + 1.15
// times `size` wide. Assistive technologies see one heading, "Mirl Tove".
#include <QColor>
#include <QPainterPath>
#include <QWidget>

#include "kit/Glyphs.h"

class Wordmark : public QWidget {
    Q_OBJECT

public:
    explicit Wordmark(double size = 30, QWidget* parent = nullptr);
    double markSize() const { return size_; }
    // Width of the whole mark at `size`: (1.933 + 0.2 + 1.15) x size.
    static double widthFor(double size);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double size_;
};

// The round logo mark: a sun-gradient disc (on) or a faint ring (off) with an ink bar through
// it; 0.68 x size wide and size high. Decorative: hidden from assistive technologies.
class LogoMark : public QWidget {
    Q_OBJECT

public:
    explicit LogoMark(bool on, double size = 34, QWidget* parent = nullptr);
    void setOn(bool on);
    QSize sizeHint() const override;
    // Draws the mark `size` high with its box's top-left corner at `origin`, in those colours.
    static void paint(QPainter& painter, QPointF origin, double size, bool on, const QColor& ink,
                      const QColor& faint);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool on_;
    double size_;
};
