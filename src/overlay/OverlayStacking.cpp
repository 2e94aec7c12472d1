/*
 * Watches the X root window for stacking changes and raises the application's windows when another
 * window gets in between or above. The socket notifier wakes drain(), which empties the event
 * queue and calls schedule(); that runs check() at once or through the later_ timer. check() reads
 * the root's children, judges them with misstacked() and raises them in raiseOrder(), then queues
 * another drain(). windows_ holds the native windows given to keep(), while tops_ holds the root's
 * children that contain them and is cleared whenever that mapping may have changed.
 */
#include "overlay/OverlayStacking.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

#include <QGuiApplication>
#include <QSocketNotifier>
#include <QWindow>

namespace {

// The xcb library allocates replies with malloc, so they are released with free, not delete.
template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

}  // namespace

// A connection of its own: selecting events on the root through Qt's would replace the root
// event mask Qt itself relies on.
struct OverlayStacking::Connection {
    xcb_connection_t* c = nullptr;
    xcb_window_t root = XCB_NONE;

    Connection() {
        int screenNumber = 0;
        c = xcb_connect(nullptr, &screenNumber);
        // A failed connection is still an object that must be disconnected; c stays set and the
        // destructor does it.
        if (xcb_connection_has_error(c)) return;
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
        for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
        if (!it.rem) return;
        root = it.data->root;
        // Asks for events about the root's direct children, such as map, configure, circulate and
        // reparent.
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c);
    }
    ~Connection() {
        if (c) xcb_disconnect(c);
    }
    bool ok() const { return c && !xcb_connection_has_error(c) && root != XCB_NONE; }

    // The root's child that holds `window` (a window manager's frame, or the window itself when
    // nothing manages it); none when the window is gone.
    xcb_window_t topLevelOf(xcb_window_t window) const {
        // The bound ends the walk if the tree keeps changing underneath it; each step costs a
        // round trip to the server.
        for (int depth = 0; depth < 16; ++depth) {
            Reply<xcb_query_tree_reply_t> tree(
                xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr), &std::free);
            if (!tree) return XCB_NONE;
            if (tree->parent == root) return window;
            window = tree->parent;
        }
        return XCB_NONE;
    }
};

OverlayStacking::OverlayStacking(QObject* parent) : QObject(parent) {
    later_.setSingleShot(true);
    connect(&later_, &QTimer::timeout, this, &OverlayStacking::check);
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) return;
    auto x = std::make_unique<Connection>();
    // x_ stays null here, and drain() and check() then return at once.
    if (!x->ok()) return;
    x_ = std::move(x);
    notifier_ =
        std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(x_->c), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &OverlayStacking::drain);
}

// Defined here because deleting a Connection needs its complete type; notifier_ is destroyed
// before x_, whose descriptor it watches.
OverlayStacking::~OverlayStacking() = default;

void OverlayStacking::keep(std::vector<std::uint32_t> windows) {
    // Only records the windows and raises nothing itself. With tops_ empty, the next check() looks
    // the root's children up again.
    if (windows != windows_) tops_.clear();
    windows_ = std::move(windows);
}

bool OverlayStacking::misstacked(const std::vector<Child>& children) {
    // Bottom to top the kinds may only rise: other, own, overlay.
    Kind highest = Kind::other;
    // From bottom to top, overlay A, other B, own C is broken at B, since other ranks below
    // overlay. raiseOrder() then gives C, A, and raising them in turn leaves B, C, A.
    for (const Child& child : children) {
        if (!child.viewable) continue;
        if (child.kind < highest) return true;
        highest = child.kind;
    }
    return false;
}

std::vector<std::uint32_t> OverlayStacking::raiseOrder(const std::vector<Child>& children) {
    std::vector<std::uint32_t> order;
    for (const Kind kind : {Kind::own, Kind::overlay})
        for (const Child& child : children)
            if (child.viewable && child.kind == kind) order.push_back(child.window);
    return order;
}

std::vector<std::uint32_t> OverlayStacking::ownWindows() const {
    std::vector<std::uint32_t> own;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        // A window without a handle has no native window yet, and asking for winId() would create
        // one.
        if (!window->isVisible() || !window->handle()) continue;
        // Only these are children of the root themselves: the window manager frames the others.
        const Qt::WindowType type = window->type();
        if (type != Qt::Popup && type != Qt::ToolTip &&
            !window->flags().testFlag(Qt::X11BypassWindowManagerHint))
            continue;
        const auto id = static_cast<std::uint32_t>(window->winId());
        if (std::find(windows_.begin(), windows_.end(), id) == windows_.end()) own.push_back(id);
    }
    return own;
}

void OverlayStacking::drain() {
    if (!x_) return;
    bool moved = false;
    const auto isOurs = [this](xcb_window_t w) {
        // Compares with the overlay's root children only, so an event from another window of the
        // application still leads to a check.
        return std::find(tops_.begin(), tops_.end(), w) != tops_.end();
    };
    // Reads until the queue is empty, so a burst of events leads to a single schedule() call.
    while (xcb_generic_event_t* event = xcb_poll_for_event(x_->c)) {
        // Our own windows moving (above all by our own restack) put nothing above them.
        switch (event->response_type & ~0x80) {
            case XCB_MAP_NOTIFY:
                moved |= !isOurs(reinterpret_cast<xcb_map_notify_event_t*>(event)->window);
                break;
            case XCB_CONFIGURE_NOTIFY:
                moved |= !isOurs(reinterpret_cast<xcb_configure_notify_event_t*>(event)->window);
                break;
            case XCB_CIRCULATE_NOTIFY:
                moved = true;
                break;
            case XCB_REPARENT_NOTIFY:
                // A window manager may have put one of ours into a frame.
                tops_.clear();
                moved = true;
                break;
            default:
                break;
        }
        std::free(event);
    }
    if (xcb_connection_has_error(x_->c)) {
        // The notifier goes before the connection because it watches that connection's descriptor.
        // From here on this object does nothing more.
        notifier_.reset();
        later_.stop();
        x_.reset();
        return;
    }
    if (moved) schedule();
}

void OverlayStacking::schedule() {
    // A check that is already waiting will see the newest order, so later events need no second
    // one.
    if (later_.isActive() || (windows_.empty() && ownWindows().empty())) return;
    const auto gap = std::chrono::milliseconds(minGap).count();
    // Before the first restack the gap counts as over. After a restack 15 ms ago, the timer waits
    // the remaining 25 ms.
    const qint64 since = sinceRestack_.isValid() ? sinceRestack_.elapsed() : gap;
    if (since >= gap)
        check();
    else
        later_.start(static_cast<int>(gap - since));
}

void OverlayStacking::check() {
    if (!x_) return;
    xcb_connection_t* c = x_->c;
    if (tops_.empty())
        for (std::uint32_t w : windows_)
            if (const xcb_window_t top = x_->topLevelOf(w)) tops_.push_back(top);
    const std::vector<std::uint32_t> own = ownWindows();
    if (tops_.empty() && own.empty()) return;
    const auto kindOf = [&](std::uint32_t w) {
        // Tested first, so a window found in both lists counts as overlay.
        if (std::find(tops_.begin(), tops_.end(), w) != tops_.end()) return Kind::overlay;
        if (std::find(own.begin(), own.end(), w) != own.end()) return Kind::own;
        return Kind::other;
    };
    Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, x_->root), nullptr), &std::free);
    if (!tree) return;
    const xcb_window_t* all = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());

    // Only what stands from our lowest window up matters; ask for those windows' map state at
    // once (usually a handful).
    int from = count;
    for (int i = 0; i < count; ++i)
        if (kindOf(all[i]) != Kind::other) {
            from = i;
            break;
        }
    std::vector<xcb_get_window_attributes_cookie_t> cookies;
    // All requests go out before the first reply is awaited, which avoids a round trip for each
    // window.
    for (int i = from; i < count; ++i) cookies.push_back(xcb_get_window_attributes(c, all[i]));
    std::vector<Child> children;
    for (int i = from; i < count; ++i) {
        Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, cookies[static_cast<std::size_t>(i - from)],
                                            nullptr),
            &std::free);
        // A window destroyed in the meantime gives no reply and counts as not viewable, so both
        // the test and the raising skip it.
        children.push_back({all[i], attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE,
                            kindOf(all[i])});
    }

    if (misstacked(children)) {
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        // Without a sibling, each request puts its window on top of the whole stack, so the last
        // one raised ends up highest.
        for (const std::uint32_t window : raiseOrder(children))
            xcb_configure_window(c, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        xcb_flush(c);
        // Restarted only after a real restack, so a check that finds the order right does not
        // delay the next.
        sinceRestack_.restart();
    }
    // Events that came in with the replies are queued already and wake no notifier.
    QMetaObject::invokeMethod(this, &OverlayStacking::drain, Qt::QueuedConnection);
}
