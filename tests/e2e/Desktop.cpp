#include "Desktop.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <thread>

#include "support/HostFixture.h"

namespace mirltest {
namespace {

using namespace std::chrono_literals;

// One line from a pipe's read end, waiting at most `timeout`.
std::string readLine(int fd, std::chrono::milliseconds timeout) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        char c;
        const ssize_t n = ::read(fd, &c, 1);
        if (n == 1) {
            if (c == '\n') return line;
            line += c;
        } else if (n == 0) {
            return line;
        } else {
            std::this_thread::sleep_for(5ms);
        }
    }
    return line;
}

// Starts `program` with its standard output on a pipe and reads its first line.
pid_t startReadingLine(const char* program, const std::vector<std::string>& args,
                       std::string& line) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
    StartOptions options;
    options.outFd = fds[1];
    const pid_t pid = startProgram(program, args, options);
    ::close(fds[1]);
    if (pid > 0) line = readLine(fds[0], 10s);
    ::close(fds[0]);
    return pid;
}

struct XcbConnection {
    xcb_connection_t* c;
    explicit XcbConnection(const std::string& display) : c(xcb_connect(display.c_str(), nullptr)) {}
    ~XcbConnection() { xcb_disconnect(c); }
    bool ok() const { return c && !xcb_connection_has_error(c); }
    xcb_screen_t* screen() const { return xcb_setup_roots_iterator(xcb_get_setup(c)).data; }
};

bool compositorRuns(const std::string& display) {
    XcbConnection x(display);
    if (!x.ok()) return false;
    const char* name = "_NET_WM_CM_S0";
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(x.c, xcb_intern_atom(x.c, 0, std::strlen(name), name), nullptr),
        &std::free);
    if (!atom) return false;
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(x.c, xcb_get_selection_owner(x.c, atom->atom), nullptr),
        &std::free);
    return owner && owner->owner != XCB_NONE;
}

}  // namespace

Desktop::Desktop(QSize screen) {
    if (!startXvfb(screen) || !startCompositor() || !startBus()) return;
    ::setenv("DISPLAY", display_.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
}

Desktop::~Desktop() {
    for (auto it = started_.rbegin(); it != started_.rend(); ++it) {
        ::kill(*it, SIGTERM);
        if (!waitExit(*it, 3s)) {
            ::kill(*it, SIGKILL);
            waitExit(*it);
        }
    }
    ::unsetenv("DISPLAY");
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

bool Desktop::startXvfb(QSize screen) {
    std::string number;
    const std::string size =
        std::to_string(screen.width()) + "x" + std::to_string(screen.height()) + "x24";
    const pid_t pid = startReadingLine(
        MIRL_XVFB, {"-displayfd", "1", "-screen", "0", size, "-nolisten", "tcp"}, number);
    if (pid > 0) started_.push_back(pid);
    if (pid <= 0 || number.empty()) {
        error_ = "Xvfb did not start";
        return false;
    }
    display_ = ":" + number;
    return true;
}

bool Desktop::startCompositor() {
    ::setenv("DISPLAY", display_.c_str(), 1);
    const std::string log = "/tmp/mirl-e2e-xcompmgr-" + std::to_string(::getpid()) + ".log";
    // Qt decides on translucent windows when it makes them: wait until compositing is on.
    // A compositor that gives up at once (it can lose a race with the new server) is started
    // again.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    pid_t pid = -1;
    while (!compositorRuns(display_)) {
        if (pid > 0 && waitExit(pid, 0ms)) {
            started_.pop_back();
            pid = -1;
        }
        if (pid <= 0) {
            pid = startProgram(MIRL_XCOMPMGR, {}, {.out = log, .err = "=out"});
            if (pid <= 0) break;
            started_.push_back(pid);
        }
        if (std::chrono::steady_clock::now() > deadline) break;
        std::this_thread::sleep_for(20ms);
    }
    if (compositorRuns(display_)) {
        ::unlink(log.c_str());
        return true;
    }
    error_ = "xcompmgr did not take over the display (see " + log + ")";
    return false;
}

bool Desktop::startBus() {
    std::string address;
    const pid_t pid =
        startReadingLine(MIRL_DBUS_DAEMON, {"--session", "--nofork", "--print-address=1"}, address);
    if (pid > 0) started_.push_back(pid);
    if (pid <= 0 || address.empty()) {
        error_ = "dbus-daemon did not start";
        return false;
    }
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    return true;
}

QImage Desktop::screenshot() const {
    XcbConnection x(display_);
    if (!x.ok()) return {};
    xcb_screen_t* screen = x.screen();
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
        xcb_get_image_reply(x.c,
                            xcb_get_image(x.c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0,
                                          screen->width_in_pixels, screen->height_in_pixels, ~0u),
                            nullptr),
        &std::free);
    if (!image || image->depth != 24) return {};
    const int width = screen->width_in_pixels;
    const int height = screen->height_in_pixels;
    if (xcb_get_image_data_length(image.get()) < width * height * 4) return {};
    QImage wrapped(xcb_get_image_data(image.get()), width, height, width * 4, QImage::Format_RGB32);
    return wrapped.copy();
}

bool Desktop::windowVisible(const std::string& namePattern) const {
    const pid_t pid = startProgram(MIRL_XDOTOOL, {"search", "--onlyvisible", "--name", namePattern},
                                   {.out = "/dev/null", .err = "/dev/null"});
    return pid > 0 && waitExit(pid) == 0;
}

bool Desktop::pressKey(const std::string& namePattern, const std::string& key) const {
    const pid_t pid = startProgram(
        MIRL_XDOTOOL,
        {"search", "--onlyvisible", "--name", namePattern, "windowfocus", "%1", "key", key},
        {.out = "/dev/null", .err = "/dev/null"});
    return pid > 0 && waitExit(pid) == 0;  // (a window closed by the key may fail the search)
}

QRect Desktop::windowGeometry(const std::string& namePattern) const {
    const std::string out = "/tmp/mirl-e2e-geometry-" + std::to_string(::getpid());
    const pid_t pid = startProgram(
        MIRL_XDOTOOL,
        {"search", "--onlyvisible", "--name", namePattern, "getwindowgeometry", "--shell", "%1"},
        {.out = out, .err = "/dev/null"});
    const bool found = pid > 0 && waitExit(pid) == 0;
    std::ifstream in(out);
    std::map<std::string, int> values;  // X=.., Y=.., WIDTH=.., HEIGHT=..
    for (std::string line; std::getline(in, line);)
        if (const auto eq = line.find('='); eq != std::string::npos)
            values[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
    ::unlink(out.c_str());
    if (!found || values["WIDTH"] <= 0 || values["HEIGHT"] <= 0) return {};
    return QRect(values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]);
}

bool Desktop::click(const QPoint& at, int button) const {
    const pid_t pid = startProgram(MIRL_XDOTOOL,
                                   {"mousemove", std::to_string(at.x()), std::to_string(at.y()),
                                    "click", std::to_string(button)},
                                   {.out = "/dev/null", .err = "/dev/null"});
    return pid > 0 && waitExit(pid) == 0;
}

bool Desktop::scroll(const QPoint& at, int steps) const {
    // X has no wheel of its own: buttons 4 and 5 are its notches up and down.
    const pid_t pid = startProgram(
        MIRL_XDOTOOL,
        {"mousemove", std::to_string(at.x()), std::to_string(at.y()), "click", "--repeat",
         std::to_string(std::abs(steps)), "--delay", "30", steps > 0 ? "5" : "4"},
        {.out = "/dev/null", .err = "/dev/null"});
    return pid > 0 && waitExit(pid) == 0;
}

}  // namespace mirltest
