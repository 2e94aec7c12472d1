#include "app/Popover.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include "kit/ScrollIndicator.h"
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
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    new ScrollIndicator(scroll_);
    layout->addWidget(scroll_);
    auto* empty = new QWidget(this);
    empty->setObjectName(QStringLiteral("emptyPanel"));
    empty->setMinimumSize(kEmptyPanel);
    setContent(empty);
}

void Popover::setContent(QWidget* content) {
    if (content_ == content) return;
    if (content_) {
        scroll_->takeWidget();
        content_->removeEventFilter(this);
        content_->hide();
        content_->deleteLater();
    }
    content_ = content;
    scroll_->setWidget(content_);
    // setWidget fills the content's background: the content paints its own.
    content_->setAutoFillBackground(false);
    content_->installEventFilter(this);
    place();
}

int Popover::maxHeight(const QRect& anchor, const QRect& screen) {
    const int below = screen.bottom() - anchor.bottom();
    const int above = anchor.top() - screen.top();
    return std::clamp(std::max(below, above), 0, screen.height());
}

void Popover::place() {
    // A content that fixes its own size (the panel's layout does, height for width included)
    // is taken at that size; any other is given its size hint.
    QLayout* own = content_->layout();
    if (own) own->activate();
    QSize want = content_->size();
    if (!own || own->sizeConstraint() != QLayout::SetFixedSize) {
        want = content_->sizeHint().expandedTo(content_->minimumSize());
        if (content_->size() != want) content_->resize(want);
    }
    QScreen* screen = QGuiApplication::screenAt(anchor_.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 14, 1 << 14);
    const int room = anchor_.isNull() ? area.height() : maxHeight(anchor_, area);
    setFixedSize(want.width(), std::min(want.height(), room));
    if (!anchor_.isNull()) move(placement(anchor_, size(), area));
}

void Popover::showEvent(QShowEvent* event) {
    qApp->installEventFilter(this);
    QWidget::showEvent(event);
}

void Popover::hideEvent(QHideEvent* event) {
    qApp->removeEventFilter(this);
    QWidget::hideEvent(event);
}

bool Popover::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && isHotKey(*static_cast<QKeyEvent*>(event))) {
        // The popover holds the keyboard, for itself and for the windows nested in it (the
        // panel's chooser and alert), so the desktop's grab never sees the key: pass it on.
        platform::hotkey::press(platform::hotkey::kPaperKey);
        return true;
    }
    // The content grew or shrank (a group opened, the schedule showed): fit and place it again.
    if (watched == content_ && event->type() == QEvent::Resize) place();
    return QWidget::eventFilter(watched, event);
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
    anchor_ = at;
    place();
    show();
    raise();
    activateWindow();
    if (content_) content_->setFocus(Qt::PopupFocusReason);
}

void Popover::keyPressEvent(QKeyEvent* event) {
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
