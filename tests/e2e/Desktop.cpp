/*
 * Sets up a desktop of its own for the end-to-end tests (an X server, openbox if asked for, a
 * compositor and a session bus) and lets them look at it and drive it. The constructor starts the
 * parts in that order, as the later ones need the display, and stops at the first failure with the
 * reason in error_; the destructor ends them in reverse. The display and bus addresses go into the
 * test process's own environment. Key, mouse and name searches run xdotool, while test windows and
 * stacking use the lasting connection x_.
 */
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
    // Reads byte by byte, so nothing behind the line break is consumed. At the deadline or the end
    // of the pipe it returns what has come so far, which may be empty or part of a line.
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        char c;
        // The descriptor has to be non-blocking, or a silent program would hold this call past the
        // deadline.
        const ssize_t n = ::read(fd, &c, 1);
        if (n == 1) {
            if (c == '\n') return line;
            line += c;
        } else if (n == 0) {
            return line;
        } else {
            // Nothing to read yet, or another error: both are tried again until the deadline.
            std::this_thread::sleep_for(5ms);
        }
    }
    return line;
}

// Starts `program` with its standard output on a pipe and reads its first line.
pid_t startReadingLine(const char* program, const std::vector<std::string>& args,
                       std::string& line) {
    int fds[2];
    // Close-on-exec keeps these two descriptors out of other programs started meanwhile;
    // non-blocking is what readLine needs.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
    StartOptions options;
    options.outFd = fds[1];
    const pid_t pid = startProgram(program, args, options);
    ::close(fds[1]);
    // The write end is closed here first: while this process held it, the pipe would never report
    // its end, and a program that died at once would cost the full ten seconds.
    if (pid > 0) line = readLine(fds[0], 10s);
    ::close(fds[0]);
    // The pid comes back even when no line did, so callers have to check both and still record the
    // process.
    return pid;
}

// xcb_connect returns an object even when it fails, so ok() has to be asked before use; the
// destructor disconnects in either case.
struct XcbConnection {
    xcb_connection_t* c;
    explicit XcbConnection(const std::string& display) : c(xcb_connect(display.c_str(), nullptr)) {}
    ~XcbConnection() { xcb_disconnect(c); }
    bool ok() const { return c && !xcb_connection_has_error(c); }
    xcb_screen_t* screen() const { return xcb_setup_roots_iterator(xcb_get_setup(c)).data; }
};

// XCB hands out its replies in malloc'ed memory, which the caller releases with free.
template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// Whether some client owns the selection `name` (how a compositor or a window manager says it
// has taken the screen).
bool selectionOwned(const std::string& display, const char* name) {
    XcbConnection x(display);
    if (!x.ok()) return false;
    // The 0 lets the server create a name it does not know yet; nobody owns such a selection, so
    // the answer is simply no.
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(x.c, xcb_intern_atom(x.c, 0, std::strlen(name), name), nullptr),
        &std::free);
    if (!atom) return false;
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(x.c, xcb_get_selection_owner(x.c, atom->atom), nullptr),
        &std::free);
    return owner && owner->owner != XCB_NONE;
}

bool compositorRuns(const std::string& display) {
    // The name a compositing manager owns while it serves screen 0, the S0 at its end.
    return selectionOwned(display, "_NET_WM_CM_S0");
}

}  // namespace

struct Desktop::Connection : XcbConnection {
    using XcbConnection::XcbConnection;
};

Desktop::Desktop(QSize screen) {
    if (!startXvfb(screen)) return;
    const char* wanted = std::getenv("MIRL_E2E_DESKTOP");
    // Any other value, or none, leaves the desktop without a window manager.
    if (wanted && std::string(wanted) == "openbox" && !startWindowManager()) return;
    if (!startCompositor() || !startBus()) return;
    ::setenv("DISPLAY", display_.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    // Kept open for the life of the object: the server destroys a client's windows when its
    // connection closes.
    x_ = std::make_unique<Connection>(display_);
    if (!x_->ok()) error_ = "no X connection for the test's windows";
}

Desktop::~Desktop() {
    // The connection closes before the server it leads to is stopped.
    x_.reset();
    // Last started, first stopped, so the X server outlives the programs that use it.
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
    // For example 1440x900x24. The depth of 24 is what screenshot() expects.
    const std::string size =
        std::to_string(screen.width()) + "x" + std::to_string(screen.height()) + "x24";
    // With -displayfd the server picks a free display number itself and writes it to descriptor 1
    // once it is ready, so the line read is both the number and the sign to go on.
    const pid_t pid = startReadingLine(
        MIRL_XVFB, {"-displayfd", "1", "-screen", "0", size, "-nolisten", "tcp"}, number);
    // Recorded before the check, so a server that started but never answered is still stopped by
    // the destructor.
    if (pid > 0) started_.push_back(pid);
    if (pid <= 0 || number.empty()) {
        error_ = "Xvfb did not start";
        return false;
    }
    display_ = ":" + number;
    return true;
}

bool Desktop::startWindowManager() {
#ifdef MIRL_OPENBOX
    ::setenv("DISPLAY", display_.c_str(), 1);
    const std::string log = "/tmp/mirl-e2e-openbox-" + std::to_string(::getpid()) + ".log";
    // Under a loaded machine openbox now and then finds the new server not yet answering and
    // exits at once; it gets a few tries within the deadline.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    for (int attempt = 0; attempt < 3 && std::chrono::steady_clock::now() < deadline; ++attempt) {
        const pid_t pid = startProgram(MIRL_OPENBOX, {"--sm-disable"}, {.out = log, .err = "=out"});
        if (pid <= 0) break;
        started_.push_back(pid);
        bool exited = false;
        // Ends when openbox owns the screen, when it has exited, or at the deadline. With 0 ms
        // waitExit only looks, and it collects the process if it has ended.
        while (!selectionOwned(display_, "WM_S0") && !(exited = waitExit(pid, 0ms).has_value()) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(20ms);
        if (selectionOwned(display_, "WM_S0")) {
            ::unlink(log.c_str());
            managed_ = true;
            return true;
        }
        // Still running without the screen means the deadline has passed: no new try, and the
        // process stays listed for the destructor.
        if (!exited) break;
        started_.pop_back();  // reaped by waitExit
        std::this_thread::sleep_for(200ms);
    }
    error_ = "openbox did not take over the display (see " + log + ")";
#else
    error_ = "openbox was not found when the tests were built";
#endif
    return false;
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
            // Its exit has been collected, so the system may give the pid to another process; left
            // in the list, it would be signalled by the destructor.
            started_.pop_back();
            pid = -1;
        }
        if (pid <= 0) {
            pid = startProgram(MIRL_XCOMPMGR, {}, {.out = log, .err = "=out"});
            if (pid <= 0) break;
            started_.push_back(pid);
        }
        // Checked after the start, so a compositor is started at least once; the selection is
        // asked once more below, as it may have been taken at the last moment.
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
    // With --nofork the daemon stays the process started here, so the recorded pid is the one to
    // stop. Its address comes as the first line of output.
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
    // The rows are read as four bytes per pixel below, which fits depth 24; any other depth gives
    // a null image.
    if (!image || image->depth != 24) return {};
    const int width = screen->width_in_pixels;
    const int height = screen->height_in_pixels;
    // A reply shorter than the picture would be read past its end.
    if (xcb_get_image_data_length(image.get()) < width * height * 4) return {};
    QImage wrapped(xcb_get_image_data(image.get()), width, height, width * 4, QImage::Format_RGB32);
    // `wrapped` only points into the reply, which is freed on return, so the pixels are copied
    // out.
    return wrapped.copy();
}

bool Desktop::windowVisible(const std::string& namePattern) const {
    const pid_t pid = startProgram(MIRL_XDOTOOL, {"search", "--onlyvisible", "--name", namePattern},
                                   {.out = "/dev/null", .err = "/dev/null"});
    return pid > 0 && waitExit(pid) == 0;
}

bool Desktop::pressKey(const std::string& namePattern, const std::string& key) const {
    // One xdotool run does both steps: %1 is the first window the search found, which gets the
    // focus and then the key.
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
    // The --shell form prints one NAME=number per line: "WIDTH=330" is stored as 330 under WIDTH.
    std::map<std::string, int> values;  // X=.., Y=.., WIDTH=.., HEIGHT=..
    for (std::string line; std::getline(in, line);)
        if (const auto eq = line.find('='); eq != std::string::npos)
            values[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
    ::unlink(out.c_str());
    // Reading a name that was not printed gives 0, so missing sizes end in a null rectangle just
    // as a failed search does.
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

// Goes to whatever holds the keyboard focus, where pressKey first moves the focus to a window.
bool Desktop::typeKey(const std::string& key) const {
    return runProgram(MIRL_XDOTOOL, {"key", key}) == 0;
}

bool Desktop::typeText(const std::string& text) const {
    return runProgram(MIRL_XDOTOOL, {"type", "--delay", "20", text}) == 0;
}

std::uint32_t Desktop::openWindow(const std::string& name, bool overrideRedirect) {
    if (!x_ || !x_->ok()) return 0;
    xcb_connection_t* c = x_->c;
    xcb_screen_t* screen = x_->screen();
    const xcb_window_t window = xcb_generate_id(c);
    // The values have to stand in the order of their mask bits, the background before
    // override-redirect. With 1 the window manager leaves the window alone.
    const std::uint32_t values[] = {screen->white_pixel, overrideRedirect ? 1u : 0u};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 100, 100, 400, 300, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(name.size()), name.data());
    xcb_map_window(c, window);
    // The server handles a connection's requests in order, so this reply shows that the ones above
    // have been processed. No reply means a broken connection, and the result is 0.
    Reply<xcb_get_input_focus_reply_t> sync(
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr), &std::free);
    return sync ? window : 0;
}

void Desktop::raiseWindow(std::uint32_t window) const {
    if (!x_ || !x_->ok()) return;
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(x_->c, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    // No reply is awaited here, so without the flush the request could stay in the client's
    // buffer.
    xcb_flush(x_->c);
}

std::vector<std::uint32_t> Desktop::windowsNamed(const std::string& namePattern) const {
    const std::string out = "/tmp/mirl-e2e-search-" + std::to_string(::getpid());
    const pid_t pid = startProgram(MIRL_XDOTOOL, {"search", "--onlyvisible", "--name", namePattern},
                                   {.out = out, .err = "/dev/null"});
    // The exit status is not needed: a search without a match leaves the file empty, and so the
    // list.
    if (pid > 0) waitExit(pid);
    std::vector<std::uint32_t> windows;
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) windows.push_back(static_cast<std::uint32_t>(std::stoul(line)));
    ::unlink(out.c_str());
    return windows;
}

std::uint32_t Desktop::topLevelOf(std::uint32_t window) const {
    if (!x_ || !x_->ok()) return 0;
    const xcb_window_t root = x_->screen()->root;
    // A window manager puts windows into frames, so only the frame is a child of the root. For a
    // window in one frame the first pass climbs to the frame and the second returns it; without a
    // manager the window itself comes back. The limit of 16 ends the walk in any case.
    for (int depth = 0; depth < 16; ++depth) {
        Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(x_->c, xcb_query_tree(x_->c, window), nullptr), &std::free);
        if (!tree) return 0;
        if (tree->parent == root) return window;
        window = tree->parent;
    }
    return 0;
}

bool Desktop::allAbove(const std::string& namePattern, std::uint32_t window) const {
    if (!x_ || !x_->ok()) return false;
    const std::vector<std::uint32_t> upper = windowsNamed(namePattern);
    const std::uint32_t lower = topLevelOf(window);
    Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(x_->c, xcb_query_tree(x_->c, x_->screen()->root), nullptr),
        &std::free);
    // No window matching the name counts as a failure, so the answer cannot be true for want of
    // windows.
    if (upper.empty() || !lower || !tree) return false;
    // The server lists the root's children from the bottom of the stack to the top, so a larger
    // index is higher up.
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    const auto indexOf = [&](xcb_window_t w) {
        for (int i = 0; i < count; ++i)
            if (children[i] == w) return i;
        return -1;
    };
    const int below = indexOf(lower);
    if (below < 0) return false;
    // With the lower window at index 1, a match at 2 passes and one at 0 fails. A window that is
    // not found gets -1 and fails as well.
    for (std::uint32_t w : upper)
        if (indexOf(topLevelOf(w)) <= below) return false;
    return true;
}

}  // namespace mirltest
