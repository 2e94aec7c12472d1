#pragma once
// The popover: a frameless popup window that holds the panel, placed under the status item. It
// closes on a click elsewhere and on Escape (the panel itself reads the system state afresh on
// each opening and clears the update answer on each closing). Main thread only.
#include <QWidget>

class TovePanel;

class PanelPopover : public QWidget {
    Q_OBJECT

public:
    explicit PanelPopover(TovePanel* panel);
    TovePanel* panel() const { return panel_; }
    // Shows under `anchor` (global coordinates of the status item), kept on its screen.
    void showUnder(const QRect& anchor);
    // Where the popover goes for `anchor` on a screen whose available area is `screen`.
    static QPoint placement(const QRect& anchor, const QSize& size, const QRect& screen);

signals:
    void shown();
    void hidden();

protected:
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    TovePanel* panel_;
};
