#pragma once
// A desktop of its own for one whole-program test: Xvfb on a free display number (it picks one
// itself), xcompmgr compositing it, and a private D-Bus session bus; the test's environment
// points at them (DISPLAY, DBUS_SESSION_BUS_ADDRESS, the xcb platform) until the desktop goes.
// With MIRL_E2E_DESKTOP=openbox in the environment a real window manager (openbox) runs on it
// too; otherwise it is a bare server. Everything started here is killed and reaped in the
// destructor.
#include <sys/types.h>

#include <cstdint>

#include <QImage>
#include <QRect>
#include <QSize>
#include <memory>
#include <string>
#include <vector>

namespace mirltest {

class Desktop {
public:
    // A screen of `screen` pixels (24-bit colour).
    explicit Desktop(QSize screen = QSize(1280, 800));
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // Empty when the desktop is up; otherwise what failed.
    const std::string& error() const { return error_; }
    const std::string& display() const { return display_; }

    // The whole screen as the compositor shows it.
    QImage screenshot() const;
    // Whether a mapped window's name matches the regular expression (xdotool's search).
    bool windowVisible(const std::string& namePattern) const;
    // Focuses the first mapped window whose name matches and types `key` (an xdotool key name);
    // whether xdotool found the window and typed.
    bool pressKey(const std::string& namePattern, const std::string& key) const;
    // The first mapped window whose name matches, in screen coordinates; empty when none.
    QRect windowGeometry(const std::string& namePattern) const;
    // Clicks the left button at `at` in screen coordinates; whether xdotool did.
    bool click(const QPoint& at, int button = 1) const;
    // Turns the mouse wheel at `at` by `steps` notches: down for positive steps, up for negative.
    bool scroll(const QPoint& at, int steps) const;
    // Types `key` into whatever holds the keyboard now; whether xdotool did.
    bool typeKey(const std::string& key) const;
    // Types `text` character by character into whatever holds the keyboard now.
    bool typeText(const std::string& text) const;

    // Whether a window manager runs on this desktop.
    bool managed() const { return managed_; }

    // A plain 400 x 300 window of the test's own, named `name` and mapped; override-redirect
    // (as menus and tooltips are) or left to the window manager. 0 when it could not be made.
    // It lives as long as the desktop.
    std::uint32_t openWindow(const std::string& name, bool overrideRedirect);
    // Raises one of the test's windows to the top, as a program raising itself does.
    void raiseWindow(std::uint32_t window) const;
    // The mapped windows whose names match (xdotool's search).
    std::vector<std::uint32_t> windowsNamed(const std::string& namePattern) const;
    // Whether every mapped window whose name matches stands above `window`, read from the X
    // server's stacking order (the root's children, bottom to top; a managed window counts by
    // its frame). False when none matches.
    bool allAbove(const std::string& namePattern, std::uint32_t window) const;

private:
    bool startXvfb(QSize screen);
    bool startWindowManager();
    bool startCompositor();
    bool startBus();
    // The root's child that holds `window` (itself for an unmanaged one); 0 when gone.
    std::uint32_t topLevelOf(std::uint32_t window) const;

    struct Connection;
    std::unique_ptr<Connection> x_;  // the test's own windows live on it
    bool managed_ = false;
    std::vector<pid_t> started_;
    std::string display_;
    std::string error_;
};

}  // namespace mirltest
