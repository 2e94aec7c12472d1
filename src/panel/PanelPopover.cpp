/*
 * Hosts the panel in a frameless popup that fits its content, opens next to an anchor and closes
 * on Escape.
 */
#include "panel/PanelPopover.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

#include "panel/TovePanel.h"

PanelPopover::PanelPopover(TovePanel* panel)
    : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint), panel_(panel) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(panel_);
    setAccessibleName(QStringLiteral("Mirl Tove"));
}

QPoint PanelPopover::placement(const QRect& anchor, const QSize& size, const QRect& screen) {
    int x = anchor.x() + anchor.width() / 2 - size.width() / 2;
    // QRect::bottom() is the last row inside the rectangle, so an anchor at y 0 and 24 high puts
    // the popup at 24.
    int y = anchor.bottom() + 1;
    // On a screen 1440 wide starting at 0, a 300-wide popup centred on 1400 moves from 1250 to
    // 1140. The inner max keeps the upper bound from dropping below the lower one, which
    // std::clamp does not allow; a popup that is too wide starts at the left edge.
    x = std::clamp(x, screen.left(), std::max(screen.left(), screen.right() + 1 - size.width()));
    if (y + size.height() > screen.bottom() + 1)
        y = std::max(screen.top(), anchor.top() - size.height());
    return QPoint(x, y);
}

void PanelPopover::showUnder(const QRect& anchor) {
    QScreen* screen = QGuiApplication::screenAt(anchor.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    adjustSize();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 14, 1 << 14);
    move(placement(anchor, sizeHint(), area));
    show();
    activateWindow();
    panel_->setFocus();
}

void PanelPopover::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    emit shown();
}

void PanelPopover::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    emit hidden();
}

void PanelPopover::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QWidget::keyPressEvent(event);
}
