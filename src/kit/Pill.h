#pragma once
// The kit's capsule button: a 12-point medium label in ink with 12 points of padding across and
// 6 down, on a card-coloured capsule (shade while held down) with an ink border at 30 %. An
// optional leading symbol is drawn before the label. The capsule is the hit area.
#include <QAbstractButton>

class Pill : public QAbstractButton {
    Q_OBJECT

public:
    explicit Pill(const QString& label, QWidget* parent = nullptr);
    void setSymbol(const QString& symbol);
    // Digits drawn at one width, so a changing number keeps the label's width.
    void setTabularDigits(bool tabular);

    QSize sizeHint() const override;
    // The capsule's fill now (shade while held down, else card).
    QColor fillColor() const;

protected:
    void paintEvent(QPaintEvent*) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QString symbol_;
    bool tabular_ = false;
};
