#pragma once
// Keeps the overlay's windows the topmost windows of an X11 screen. Raising them once when they
// show is not enough there: any window mapped later (a program opening, another program's menu)
// would stand above the paper. So this follows the root window's stacking changes (a window
// mapped, raised, restacked) and puts the overlay back on top, our own status strip and popover
// included (the overlay lets clicks through to them).
//
// It restacks only when another viewable window really stands above one of ours, at most once
// per batch of events and never sooner than minGap after its last restack: two always-on-top
// programs then cannot raise each other in a tight loop. Windows that are not viewable (hidden,
// lifted for a prompt) are never brought back: only their own showing does that.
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

    // The native windows to keep on top, in the order they should stand (empty: none).
    void keep(std::vector<std::uint32_t> windows);

    // One of the root's children, bottom to top as the X server lists them.
    struct Child {
        std::uint32_t window = 0;
        bool viewable = false;
    };
    // Whether a viewable window that is not ours stands above the lowest viewable one of ours
    // (`ours`: the root's children that hold our windows).
    static bool coveredAbove(const std::vector<Child>& children,
                             const std::vector<std::uint32_t>& ours);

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
