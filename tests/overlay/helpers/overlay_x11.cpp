// Shows the overlay on the X server in DISPLAY and steps through its states as the test asks,
// through files in the directory given: writes "shown" (the first window's id) once the matte
// is on screen, takes it off when "hide" appears, writes "hidden", and exits when "quit"
// appears. Exit status 1 when there was no window to show.
#include <QApplication>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "overlay/ScreenOverlay.h"
#include "platform/Defaults.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const fs::path dir = argv[1];
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    ScreenOverlay overlay(platform::Defaults::standard(), {});
    overlay.setMatte(0.3);
    overlay.apply({}, Theme::day, 0, 0, 0);
    if (overlay.windows().empty()) return 1;
    const auto id = overlay.windows()[0].window->winId();

    enum { showing, hiding, done } step = showing;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (step == showing) {
            std::ofstream(dir / "shown.part") << id << "\n";
            fs::rename(dir / "shown.part", dir / "shown");
            step = hiding;
        } else if (step == hiding && fs::exists(dir / "hide")) {
            overlay.setMatte(0);
            std::ofstream(dir / "hidden");
            step = done;
        } else if (fs::exists(dir / "quit")) {
            app.quit();
        }
    });
    // The first round comes after the event loop has sent the window to the server.
    poll.start(20);
    return app.exec();
}
