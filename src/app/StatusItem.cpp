#include "app/StatusItem.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QWidget>
#include <algorithm>

#include "kit/Palette.h"
#include "kit/StatusImage.h"

namespace {
constexpr int kStripHeight = 24;
constexpr int kIconSize = 18;

// The strip stands where a menu bar would: the palette's shade in the appearance it paints in.
class StatusStrip : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), Palette::color(Palette::Role::shade, this));
    }
};

// The status button: the icon on the strip's shade, a template icon coloured in the ink of the
// bar's appearance (as a menu bar colours it), the rule's colour behind it while hovered or
// held.
class StatusButton : public QAbstractButton {
public:
    explicit StatusButton(QWidget* parent) : QAbstractButton(parent) {
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (isDown() || underMouse()) {
            p.setPen(Qt::NoPen);
            p.setBrush(Palette::color(Palette::Role::rule, this));
            p.drawRoundedRect(QRectF(rect()).adjusted(1, 2, -1, -2), 4, 4);
        }
        if (icon().isNull()) return;
        // The scale drawn at: the screen's, or an image's that the strip is rendered into.
        const qreal scale = std::max(devicePixelRatioF(), p.deviceTransform().m11());
        QImage image = icon().pixmap(QSize(kIconSize, kIconSize), scale).toImage();
        if (icon().isMask()) image = tinted(image, Palette::color(Palette::Role::ink, this));
        const QSizeF size = image.deviceIndependentSize();
        p.drawImage(
            QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size),
            image);
    }
};

}  // namespace

StatusItem::StatusItem(QObject* parent, bool forceStrip) : QObject(parent) {
    if (!forceStrip && QSystemTrayIcon::isSystemTrayAvailable()) {
        tray_ = new QSystemTrayIcon(this);
        connect(tray_, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason r) {
                    if (r == QSystemTrayIcon::Trigger) emit clicked();
                });
        tray_->show();
        return;
    }
    // Outside the window manager, as a menu bar is part of the desktop: it stands where it is
    // put, and the overlay's stacking keeps it above other programs' windows on any desktop.
    strip_ =
        new StatusStrip(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                     Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint);
    strip_->setObjectName(QStringLiteral("statusStrip"));
    strip_->setWindowTitle(QStringLiteral("Mirl Tove Status"));
    strip_->setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QHBoxLayout(strip_);
    layout->setContentsMargins(4, 0, 4, 0);
    button_ = new StatusButton(strip_);
    button_->setFixedSize(kStripHeight + 4, kStripHeight);
    button_->setAccessibleName(QStringLiteral("Mirl Tove"));
    layout->addWidget(button_);
    connect(button_, &QAbstractButton::clicked, this, &StatusItem::clicked);
    strip_->adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        strip_->setGeometry(area.right() - strip_->width() - 8, area.top(), strip_->width(),
                            kStripHeight);
    }
    strip_->show();
}

StatusItem::~StatusItem() {
    delete strip_;
}

void StatusItem::setIcon(const QIcon& icon) {
    if (tray_) tray_->setIcon(icon);
    if (button_) button_->setIcon(icon);
}

void StatusItem::setToolTip(const QString& text) {
    toolTip_ = text;
    if (tray_) tray_->setToolTip(text);
    if (button_) button_->setToolTip(text);
}

QRect StatusItem::buttonGeometry() const {
    if (tray_) return tray_->geometry();
    if (!button_) return {};
    return QRect(button_->mapToGlobal(QPoint(0, 0)), button_->size());
}
