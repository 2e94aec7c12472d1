#pragma once
// The popover that hosts the panel: a frameless Qt::Popup window shown under the status button,
// sized to its content's preferred size but never taller than the room the screen has for it
// (the content then scrolls inside, under the kit's scroll indicator), placed again whenever the
// content's size changes while it shows, closed by a click elsewhere (the click that closes it is
// not replayed to the button, so a click on the button while it shows just closes it) and by
// Escape. The panel reads the system on its own showing and clears the update answer on its own
// hiding. Main thread only.
#include <QWidget>

class Popover : public QWidget {
    Q_OBJECT
public:
    explicit Popover(QWidget* parent = nullptr);

    // The panel's view; the popover takes it and follows the view's size hint. Until one is set
    // it holds an empty panel.
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }

    // Where a popover of `size` goes for `anchor` on a screen whose available area is `screen`:
    // centred under it, kept inside the screen, above the anchor when there is no room below.
    static QPoint placement(const QRect& anchor, const QSize& size, const QRect& screen);
    // The tallest a popover for `anchor` may be on a screen whose available area is `screen`:
    // the larger of the room below and above the anchor, so it never covers the anchor.
    static int maxHeight(const QRect& anchor, const QRect& screen);
    // Shows under `anchor` (global coordinates; an empty rectangle: under the mouse pointer),
    // kept on the anchor's screen, and makes it the key window.
    void showUnder(const QRect& anchor);

    // Control-Alt-Super-Escape, the global hot key, which the popover hands on while it holds
    // the keyboard, whichever of its windows the key goes to.
    static bool isHotKey(const QKeyEvent& event);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Sizes the popover for its content and, once shown under an anchor, places it there.
    void place();

    class QScrollArea* scroll_;
    QWidget* content_ = nullptr;
    QRect anchor_;
};
