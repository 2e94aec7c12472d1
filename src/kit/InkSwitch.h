#pragma once
// The kit's on/off switch: a capsule track with a sliding knob, drawn in the palette's colours.
// A press flips it with a spring (or at once under reduce motion) and emits toggled(); setOn()
// from a binding changes it at once without emitting. Assistive technologies see a standard
// toggle labelled with the title, which the switch itself does not draw.
#include <QAbstractButton>

class QVariantAnimation;

class InkSwitch : public QAbstractButton {
    Q_OBJECT

public:
    InkSwitch(const QString& title, bool large = false, QWidget* parent = nullptr);

    QString title() const { return title_; }
    bool large() const { return large_; }
    double trackHeight() const { return large_ ? 24 : 18; }
    // Where the knob stands: 0 at the leading end (off), 1 at the trailing end (on).
    double knobPosition() const { return position_; }
    // The binding's side: no signal, no animation.
    void setOn(bool on);
    // The control's side, as a press or an assistive toggle does: emits toggled().
    void flip(bool animated);

    QSize sizeHint() const override;
    QRectF trackRect() const;

protected:
    void paintEvent(QPaintEvent*) override;
    bool hitButton(const QPoint& pos) const override;
    void nextCheckState() override;

private:
    QString title_;
    bool large_;
    double position_ = 0;
    QVariantAnimation* motion_;
};
