#include "app/Popover.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/HotKey.h"

namespace {
// The panel's size until the panel itself gives one.
constexpr QSize kEmptyPanel(340, 460);
}  // namespace

Popover::Popover(QWidget* parent) : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("popover"));
    setWindowTitle(QStringLiteral("Mirl Tove Panel"));
    setAccessibleName(QStringLiteral("Mirl Tove"));
    setAttribute(Qt::WA_NoMouseReplay);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* empty = new QWidget(this);
    empty->setObjectName(QStringLiteral("emptyPanel"));
    empty->setMinimumSize(kEmptyPanel);
    setContent(empty);
}

void Popover::setContent(QWidget* content) {
    if (content_ == content) return;
    if (content_) {
        layout()->removeWidget(content_);
        content_->hide();
        content_->deleteLater();
    }
    content_ = content;
    content_->setParent(this);
    layout()->addWidget(content_);
}

QPoint Popover::placement(const QRect& anchor, const QSize& size, const QRect& screen) {
    int x = anchor.x() + anchor.width() / 2 - size.width() / 2;
    int y = anchor.bottom() + 1;
    x = std::clamp(x, screen.left(), std::max(screen.left(), screen.right() + 1 - size.width()));
    if (y + size.height() > screen.bottom() + 1)
        y = std::max(screen.top(), anchor.top() - size.height());
    return QPoint(x, y);
}

void Popover::showUnder(const QRect& anchor) {
    const QRect at = anchor.isEmpty() ? QRect(QCursor::pos(), QSize(1, 0)) : anchor;
    QScreen* screen = QGuiApplication::screenAt(at.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    adjustSize();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 14, 1 << 14);
    move(placement(at, size(), area));
    show();
    raise();
    activateWindow();
    if (content_) content_->setFocus(Qt::PopupFocusReason);
}

void Popover::keyPressEvent(QKeyEvent* event) {
    if (isHotKey(*event)) {
        // The popup holds the keyboard, so the desktop's grab never sees the key: pass it on.
        platform::hotkey::press(platform::hotkey::kPaperKey);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool Popover::isHotKey(const QKeyEvent& event) {
    constexpr auto kHotKeyModifiers = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    return event.key() == Qt::Key_Escape &&
           (event.modifiers() & kHotKeyModifiers) == kHotKeyModifiers;
}
