#include "overlay/OverlayWindow.h"

#include <xcb/xcb.h>
#include <QEasingCurve>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <memory>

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
    // Qt never paints the window on X11 (so it never allocates the window's backing store): the
    // server paints the background tile. Without a window the first painting waits.
    if (QGuiApplication::platformName() == QStringLiteral("xcb") &&
        qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        serverPainted_ = true;
        setUpdatesEnabled(false);
    }
    place(screen);
    setSharingType(SharingType::none);
}

void OverlayWindow::place(QScreen* screen) {
    if (!screen) return;
    if (QWindow* handle = windowHandle()) handle->setScreen(screen);
    setGeometry(screen->geometry());
    grain_.display(screen->geometry().size(), screen->devicePixelRatio());
    changed();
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
    changed();
}

void OverlayWindow::animateDim(float from, float to, double seconds) {
    removeDimAnimation();
    auto* animation = new QVariantAnimation(this);
    animation->setObjectName(QString::fromLatin1(animationKey));
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setDuration(static_cast<int>(seconds * 1000 + 0.5));
    animation->setEasingCurve(easeInEaseOut());
    connect(animation, &QVariantAnimation::valueChanged, this, [this] { changed(); });
    animation_ = animation;
    // Done, the animation goes and the model opacity shows.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void OverlayWindow::removeDimAnimation() {
    if (!animation_) return;
    QVariantAnimation* animation = animation_;
    animation_ = nullptr;
    animation->stop();
    changed();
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

void OverlayWindow::changed() {
    if (!serverPainted_) {
        update();
        return;
    }
    // A fade moves the dim layer every frame: one new tile per turn of the event loop.
    if (backgroundDue_) return;
    backgroundDue_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            backgroundDue_ = false;
            setServerBackground();
        },
        Qt::QueuedConnection);
}

QImage OverlayWindow::composeTile(const QImage& grain, float grainOpacity, float dimOpacity) {
    const bool withGrain = !grain.isNull() && grainOpacity > 0;
    QImage tile(withGrain ? grain.size() : QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    if (withGrain) {
        painter.setOpacity(grainOpacity);
        painter.drawImage(QPoint(0, 0), grain);
    }
    if (dimOpacity > 0) {
        painter.setOpacity(dimOpacity);
        painter.fillRect(tile.rect(), Qt::black);
    }
    painter.end();
    return tile;
}

void OverlayWindow::setServerBackground() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c) return;
    QImage grainTile = grain_.contents();
    grainTile.setDevicePixelRatio(1);  // the server works in pixels
    const QImage tile = composeTile(grainTile, grain_.opacity(), dimPresentation());
    const auto window = static_cast<xcb_window_t>(winId());
    // A window's depth is fixed when it is made: one round trip, not one per fade step.
    if (depth_ == 0) {
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
            xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr), &std::free);
        if (!geometry) return;
        depth_ = geometry->depth;
    }

    // ARGB32 premultiplied in memory is the X server's 32-bit pixel on a little-endian server, for
    // the compositor's 32-bit visual and (alpha unused) the plain 24-bit one alike.
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, depth_, pixmap, window, static_cast<std::uint16_t>(tile.width()),
                      static_cast<std::uint16_t>(tile.height()));
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, pixmap, 0, nullptr);
    // In bands, well inside the server's largest request.
    constexpr int kBandBytes = 256 * 1024;
    const int rows = std::max(1, kBandBytes / static_cast<int>(tile.bytesPerLine()));
    for (int y = 0; y < tile.height(); y += rows) {
        const int band = std::min(rows, tile.height() - y);
        xcb_put_image(
            c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, static_cast<std::uint16_t>(tile.width()),
            static_cast<std::uint16_t>(band), 0, static_cast<std::int16_t>(y), 0, depth_,
            static_cast<std::uint32_t>(band * tile.bytesPerLine()), tile.constScanLine(y));
    }
    xcb_free_gc(c, gc);
    // The window keeps the tile; this side needs no reference to it.
    xcb_change_window_attributes(c, window, XCB_CW_BACK_PIXMAP, &pixmap);
    xcb_free_pixmap(c, pixmap);
    xcb_clear_area(c, 0, window, 0, 0, 0, 0);
    xcb_flush(c);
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
