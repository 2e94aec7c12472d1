#pragma once
// Keeps the overlay's windows the topmost windows of an X11 screen, and the application's own
// windows that stand outside the window manager (the status strip, the open panel and what opens
// from it: menus, the chooser, the alert, tool tips) right under them, above every other
// program's window. Raising them once when they show is not enough there: any window mapped later
// (a program opening, another program's menu) would stand above them. So this follows the root
// window's stacking changes (a window mapped, raised, restacked) and puts the order back: other
// programs' windows, then ours in the order they stand, then the overlay (which lets clicks
// through to what is under it).
//
// It restacks only when the order is really broken (another program's viewable window above a
// viewable one of ours, or one of ours above the overlay), at most once per batch of events and
// never sooner than minGap after its last restack: two always-on-top programs then cannot raise
// each other in a tight loop. Windows that are not viewable (hidden, lifted for a prompt) are
// never brought back: only their own showing does that.
//
// On any platform but X11 (Qt's offscreen one in tests) it does nothing. Main thread only.
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QSocketNotifier;

class OverlayStacking : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds minGap{40};

    explicit OverlayStacking(QObject* parent = nullptr);
    ~OverlayStacking() override;

    // The overlay's native windows, to keep on top (empty: none).
    void keep(std::vector<std::uint32_t> windows);

    // One of the root's children, bottom to top as the X server lists them, and whose it is.
    enum class Kind { other, own, overlay };
    struct Child {
        std::uint32_t window = 0;
        bool viewable = false;
        Kind kind = Kind::other;
    };
    // Whether the order is broken: among the viewable children, another program's window above
    // one of ours or the overlay's, or one of ours above the overlay's.
    static bool misstacked(const std::vector<Child>& children);
    // The windows to raise, one after the other, to mend it: our viewable ones in the order they
    // stand, then the overlay's.
    static std::vector<std::uint32_t> raiseOrder(const std::vector<Child>& children);
    // The application's own shown windows that stand outside the window manager (popups, tool
    // tips, windows that bypass it), the overlay's left out.
    std::vector<std::uint32_t> ownWindows() const;

private:
    struct Connection;
    void drain();
    void schedule();
    void check();

    std::unique_ptr<Connection> x_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::vector<std::uint32_t> windows_;
    std::vector<std::uint32_t> tops_;  // the root's children that hold them, once looked up
    QTimer later_;
    QElapsedTimer sinceRestack_;
};
