/*
 * Grabs one key combination on the X server over a connection of its own and turns its presses
 * into hotkey::press() calls. grab() makes a single attempt per process; Grab::start() looks up
 * the keycodes and modifier bits, places the grabs on the root window and hooks the connection's
 * socket into the Qt event loop. From then on drain() runs whenever the socket becomes readable
 * and empties the event queue.
 */
#include "platform/qt/DesktopHotKey.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <QGuiApplication>
#include <QSocketNotifier>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/HotKey.h"

namespace platform::qt::desktophotkey {
namespace {

constexpr xcb_keysym_t kEscape = 0xff1b;
constexpr xcb_keysym_t kNumLock = 0xff7f;
constexpr xcb_keysym_t kSuperL = 0xffeb;

// A keysym can sit on several keycodes; the library returns them as an allocated list ended by
// XCB_NO_SYMBOL, or null when there are none, which gives an empty vector.
std::vector<xcb_keycode_t> keycodesOf(xcb_key_symbols_t* symbols, xcb_keysym_t keysym) {
    std::vector<xcb_keycode_t> codes;
    xcb_keycode_t* found = xcb_key_symbols_get_keycode(symbols, keysym);
    for (xcb_keycode_t* c = found; c && *c != XCB_NO_SYMBOL; ++c) codes.push_back(*c);
    std::free(found);
    return codes;
}

// The modifier bit a key sits on in the server's modifier map; `fallback` when none.
std::uint16_t modifierOf(xcb_connection_t* c, const std::vector<xcb_keycode_t>& keys,
                         std::uint16_t fallback) {
    std::unique_ptr<xcb_get_modifier_mapping_reply_t, decltype(&std::free)> map(
        xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr), &std::free);
    if (!map) return fallback;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(map.get());
    const int perModifier = map->keycodes_per_modifier;
    // The map is eight rows of perModifier keycodes. With 4 to a row, a match at index 25 is in
    // row 6 and gives 1 << 6 = 0x40, Mod4. Unused slots hold 0, so a key of 0 must not match.
    for (int mod = 0; mod < 8; ++mod)
        for (int i = 0; i < perModifier; ++i)
            for (xcb_keycode_t key : keys)
                if (key != 0 && codes[mod * perModifier + i] == key)
                    return static_cast<std::uint16_t>(1u << mod);
    return fallback;
}

class Grab {
public:
    bool start() {
        int screenNumber = 0;
        conn_ = xcb_connect(nullptr, &screenNumber);
        if (!conn_ || xcb_connection_has_error(conn_)) return false;
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn_));
        // The display string picks the screen by number, so the iterator is stepped to it; running
        // out of screens fails the start.
        for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
        if (!it.rem) return false;
        const xcb_window_t root = it.data->root;

        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(conn_);
        if (!symbols) return false;
        const auto escape = keycodesOf(symbols, kEscape);
        const std::uint16_t numLock =
            modifierOf(conn_, keycodesOf(symbols, kNumLock), XCB_MOD_MASK_2);
        const std::uint16_t super = modifierOf(conn_, keycodesOf(symbols, kSuperL), XCB_MOD_MASK_4);
        xcb_key_symbols_free(symbols);

        const std::uint16_t base = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | super;
        bool grabbed = false;
        for (xcb_keycode_t key : escape) {
            // A key grab matches the exact modifier state, so each combination of Caps Lock and
            // Num Lock needs its own grab, or the key would go dead while a lock is on.
            for (std::uint16_t extra : {std::uint16_t(0), std::uint16_t(XCB_MOD_MASK_LOCK), numLock,
                                        std::uint16_t(XCB_MOD_MASK_LOCK | numLock)}) {
                const auto cookie = xcb_grab_key_checked(conn_, 1, root, base | extra, key,
                                                         XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
                xcb_generic_error_t* error = xcb_request_check(conn_, cookie);
                // A combination held by another client fails on its own; one successful grab is
                // enough to go on.
                if (!error) grabbed = true;
                std::free(error);
            }
        }
        xcb_flush(conn_);
        if (!grabbed) return false;
        notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(conn_),
                                                      QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { drain(); });
        // They already sit in xcb's queue, so the socket might not become readable for them.
        drain();  // events the grab's replies brought in already
        return true;
    }

    ~Grab() {
        // The notifier goes first, since disconnecting closes the descriptor it watches.
        notifier_.reset();
        if (conn_) xcb_disconnect(conn_);
    }

private:
    void drain() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(conn_)) {
            // The top bit only marks events sent by another client, so it is masked off before
            // comparing types.
            const auto type = event->response_type & ~0x80;
            if (type == XCB_KEY_RELEASE) {
                lastRelease_ = reinterpret_cast<xcb_key_release_event_t*>(event)->time;
            } else if (type == XCB_KEY_PRESS) {
                // The server's key repeat sends a release and a press at the same moment: a
                // held key counts once.
                const auto time = reinterpret_cast<xcb_key_press_event_t*>(event)->time;
                // A release and a press both stamped 5000 are a repeat and are skipped; a press at
                // 5120 after that release counts.
                if (time != lastRelease_)
                    hotkey::press(hotkey::kPaperKey);
            }
            std::free(event);
        }
        if (xcb_connection_has_error(conn_)) notifier_.reset();
    }

    xcb_connection_t* conn_ = nullptr;
    std::unique_ptr<QSocketNotifier> notifier_;
    xcb_timestamp_t lastRelease_ = 0;
};

}  // namespace

bool grab() {
    // Kept for the life of the process, so it is never torn down after the application object.
    static Grab* held = nullptr;
    // Set before the attempt, so a failure is remembered too and later calls return false without
    // connecting again.
    static bool tried = false;
    if (tried) return held != nullptr;
    tried = true;
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) return false;
    auto attempt = std::make_unique<Grab>();
    if (!attempt->start()) return false;
    held = attempt.release();
    return true;
}

}  // namespace platform::qt::desktophotkey
