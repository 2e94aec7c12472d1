#include "app/StatusItem.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QToolButton>
#include <QWidget>

namespace {
constexpr int kStripHeight = 24;
constexpr int kIconSize = 18;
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
    strip_ = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                      Qt::WindowDoesNotAcceptFocus);
    strip_->setObjectName(QStringLiteral("statusStrip"));
    strip_->setWindowTitle(QStringLiteral("Mirl Tove Status"));
    strip_->setAttribute(Qt::WA_ShowWithoutActivating);
    strip_->setStyleSheet(QStringLiteral("QWidget#statusStrip { background: #ecebe6; }"));
    auto* layout = new QHBoxLayout(strip_);
    layout->setContentsMargins(4, 0, 4, 0);
    button_ = new QToolButton(strip_);
    button_->setAutoRaise(true);
    button_->setIconSize(QSize(kIconSize, kIconSize));
    button_->setFixedSize(kStripHeight + 4, kStripHeight);
    button_->setAccessibleName(QStringLiteral("Mirl Tove"));
    layout->addWidget(button_);
    connect(button_, &QToolButton::clicked, this, &StatusItem::clicked);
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
