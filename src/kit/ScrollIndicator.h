#pragma once
// The kit's scroll indicator for a scroll area: a thin rounded thumb in the faint ink, laid over
// the area's trailing edge (the area's own bar stays off, so the content keeps its width), shown
// only while there is something to scroll. Dragging the thumb scrolls; a press beside it pages
// towards the press. It follows the area's vertical bar, so the wheel and the keyboard keep
// working through the area itself.
#include <QWidget>

class QAbstractScrollArea;
class QScrollBar;

class ScrollIndicator : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 7, kInset = 2, kMinThumb = 18;

    // Lays itself over `area` (its child) and turns the area's own vertical bar off.
    explicit ScrollIndicator(QAbstractScrollArea* area);

    // The thumb's rectangle in the indicator's coordinates (empty when nothing scrolls).
    QRectF thumb() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void follow();
    QAbstractScrollArea* area_;
    QScrollBar* bar_;
    double dragFrom_ = -1;  // where a drag grabbed the thumb, from its top; -1: no drag
};
