#pragma once
// A desktop of its own for one whole-program test: Xvfb on a free display number (it picks one
// itself), xcompmgr compositing it, and a private D-Bus session bus; the test's environment
// points at them (DISPLAY, DBUS_SESSION_BUS_ADDRESS, the xcb platform) until the desktop goes.
// Everything started here is killed and reaped in the destructor.
#include <sys/types.h>

#include <QImage>
#include <QRect>
#include <QSize>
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

private:
    bool startXvfb(QSize screen);
    bool startCompositor();
    bool startBus();

    std::vector<pid_t> started_;
    std::string display_;
    std::string error_;
};

}  // namespace mirltest
