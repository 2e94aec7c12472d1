#include "overlay/OverlayWindow.h"

#include <QEasingCurve>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWindow>

namespace {

// The platform's ease-in-ease-out: the cubic Bézier (0.42, 0) (0.58, 1).
QEasingCurve easeInEaseOut() {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

}  // namespace

OverlayWindow::OverlayWindow(QScreen* screen)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint |
                           Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint |
                           Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus) {
    // Clicks pass through (on X11 Qt gives the window an empty input shape); the window never
    // takes focus, never closes the application, and shows on every desktop because the
    // window manager does not manage it. A tooltip, not a plain window: Qt closes an open popup
    // (the panel) when a plain top-level window is shown, and leaves it open for a tooltip.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setAttribute(Qt::WA_QuitOnClose, false);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
    setWindowTitle(QStringLiteral("Mirl Tove overlay"));
    // Made now, not when first shown, so the window's properties can be set at once.
    create();
    place(screen);
    setSharingType(SharingType::none);
}

void OverlayWindow::place(QScreen* screen) {
    if (!screen) return;
    if (QWindow* handle = windowHandle()) handle->setScreen(screen);
    setGeometry(screen->geometry());
    grain_.display(screen->geometry().size(), screen->devicePixelRatio());
    update();
}

QVariantAnimation* OverlayWindow::dimAnimation() const {
    return animation_ && animation_->state() == QAbstractAnimation::Running ? animation_.data()
                                                                            : nullptr;
}

float OverlayWindow::dimPresentation() const {
    const QVariantAnimation* animation = dimAnimation();
    return animation ? animation->currentValue().toFloat() : dim_;
}

void OverlayWindow::setDimOpacity(float opacity) {
    dim_ = opacity;
    update();
}

void OverlayWindow::animateDim(float from, float to, double seconds) {
    removeDimAnimation();
    auto* animation = new QVariantAnimation(this);
    animation->setObjectName(QString::fromLatin1(animationKey));
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setDuration(static_cast<int>(seconds * 1000 + 0.5));
    animation->setEasingCurve(easeInEaseOut());
    connect(animation, &QVariantAnimation::valueChanged, this, [this] { update(); });
    animation_ = animation;
    // Done, the animation goes and the model opacity shows.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void OverlayWindow::removeDimAnimation() {
    if (!animation_) return;
    QVariantAnimation* animation = animation_;
    animation_ = nullptr;
    animation->stop();
    update();
}

void OverlayWindow::setSharingType(SharingType type) {
    sharing_ = type;
    // X11 has no per-window capture exclusion; the rule is kept on the window for whoever
    // captures the screen to honour.
    const char* value = type == SharingType::readOnly ? "readOnly" : "none";
    if (QWindow* handle = windowHandle()) handle->setProperty(sharingProperty, value);
}

void OverlayWindow::orderFront() {
    show();
    raise();
}

void OverlayWindow::orderOut() {
    hide();
}

void OverlayWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (grain_.opacity() > 0) {
        painter.setOpacity(grain_.opacity());
        grain_.paint(painter, size());
    }
    const float dim = dimPresentation();
    if (dim > 0) {
        painter.setOpacity(dim);
        painter.fillRect(rect(), Qt::black);
    }
}
