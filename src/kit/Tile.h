#pragma once
// One tile of a grid: a symbol over its title on a rounded rectangle, ink with paper-coloured
// content when selected, shade with ink content otherwise. 58 points high; the grid gives the
// width. Assistive technologies read it as a button with its selected state.
#include <QAbstractButton>

class Tile : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int kHeight = 58;

    // `symbol` names one of the kit's Symbols.
    Tile(const QString& title, const char* symbol, QWidget* parent = nullptr);
    bool selected() const { return selected_; }
    void setSelected(bool selected);

    QSize sizeHint() const override { return QSize(80, kHeight); }
    QSize minimumSizeHint() const override { return QSize(10, kHeight); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const char* symbol_;
    bool selected_ = false;
};
