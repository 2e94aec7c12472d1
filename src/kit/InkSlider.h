#pragma once
// The kit's thin continuous slider: a 3-point track, an ink fill up to the knob's centre and a
// white 16-point knob. A press or drag anywhere sets the value for the pointer's position (no
// step) and emits moved(); setValue() from a binding only redraws, with values outside the
// range drawn clamped and left as they are. Arrow keys move by a twentieth of the range.
// Assistive technologies see a standard slider over the range, labelled with the title.
#include <QWidget>

class InkSlider : public QWidget {
    Q_OBJECT

public:
    static constexpr double kKnob = 16;

    InkSlider(const QString& title, double lower = 0, double upper = 1, QWidget* parent = nullptr);

    QString title() const { return title_; }
    double value() const { return value_; }
    double lower() const { return lower_; }
    double upper() const { return upper_; }
    void setValue(double value);
    void setRange(double lower, double upper);
    // The drawn fraction: (value - lower) / (upper - lower) limited to 0..1.
    double fraction() const;
    // The value a pointer at x (in the slider's coordinates) sets, for a slider `width` wide.
    static double valueAt(double x, double width, double lower, double upper);
    // What a user's change does: store and emit moved().
    void userSet(double value);

    QSize sizeHint() const override { return QSize(120, int(kKnob)); }
    QSize minimumSizeHint() const override { return QSize(int(kKnob), int(kKnob)); }

signals:
    void moved(double value);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    QString title_;
    double lower_, upper_;
    double value_ = 0;
};
