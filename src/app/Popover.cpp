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
    setAttribute(Qt::WA_NoMouseReplay);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* empty = new QWidget(this);
    empty->setObjectName(QStringLiteral("emptyPanel"));
    empty->setMinimumSize(kEmptyPanel);
    setContent(empty);
}

void Popover::setContent(QWidget* content) {
    if (content_ == content) return;
    if (content_) content_->deleteLater();
    content_ = content;
    content_->setParent(this);
    layout()->addWidget(content_);
    resize(content_->sizeHint().expandedTo(content_->minimumSize()));
}

void Popover::showUnder(const QRect& anchor) {
    const QPoint at = anchor.isEmpty() ? QCursor::pos() : anchor.center();
    QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), size());
    adjustSize();
    const int top = anchor.isEmpty() ? at.y() : anchor.bottom() + 1;
    int x = at.x() - width() / 2;
    x = std::max(area.left(), std::min(x, area.right() - width() + 1));
    const int y = std::max(area.top(), std::min(top, area.bottom() - height() + 1));
    move(x, y);
    show();
    raise();
    activateWindow();
    if (content_) content_->setFocus(Qt::PopupFocusReason);
}

void Popover::keyPressEvent(QKeyEvent* event) {
    if (isHotKey(*event)) {
        // The popup holds the keyboard, so the desktop's grab never sees the key: pass it on.
        platform::hotkey::press(platform::hotkey::kVK_Escape, platform::hotkey::kControlKey |
                                                                  platform::hotkey::kOptionKey |
                                                                  platform::hotkey::kCmdKey);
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
