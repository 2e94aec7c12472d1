#pragma once
// A 1-point line across its container in the palette's rule colour.
#include <QWidget>

class Rule : public QWidget {
    Q_OBJECT

public:
    explicit Rule(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
};
