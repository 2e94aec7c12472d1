#pragma once
// One tile of the mode grid: the mode's symbol over its title on a rounded rectangle, ink with
// paper-coloured content when selected, shade with ink content otherwise. 58 points high; the
// grid gives the width. Assistive technologies read the title and " mode", and the selected state.
#include <QAbstractButton>

#include "engine/Mode.h"

class ModeTile : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int kHeight = 58;

    explicit ModeTile(Mode mode, QWidget* parent = nullptr);
    Mode mode() const { return mode_; }
    bool selected() const { return selected_; }
    void setSelected(bool selected);

    QSize sizeHint() const override { return QSize(80, kHeight); }
    QSize minimumSizeHint() const override { return QSize(10, kHeight); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Mode mode_;
    bool selected_ = false;
};
