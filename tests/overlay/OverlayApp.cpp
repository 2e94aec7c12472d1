/*
 * Creates the single Qt application the overlay tests share, on the offscreen platform with three
 * screens described in a temporary file. The file and the platform variable must both be in place
 * before the application is constructed, and later calls return at once.
 */
#include "OverlayApp.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <QApplication>

namespace overlaytest {

void ensureApplication() {
    if (QCoreApplication::instance()) return;
    const auto config = std::filesystem::temp_directory_path() /
                        ("mirl-overlay-screens-" + std::to_string(::getpid()) + ".json");
    // The unnamed stream closes at the end of this statement, so the file is complete before Qt
    // reads it. The frames must agree with kScreenA to kScreenC.
    std::ofstream(config) << R"({"screens": [
        {"name": "A", "x": 0, "y": 0, "width": 400, "height": 300, "dpr": 1},
        {"name": "B", "x": 400, "y": 0, "width": 300, "height": 200, "dpr": 2},
        {"name": "C", "x": 0, "y": 300, "width": 200, "height": 100, "dpr": 1}]})";
    const std::string platform = "offscreen:configfile=" + config.string();
    setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
    // QApplication keeps references to argc and argv, so they have to live as long as it does.
    static int argc = 1;
    static char name[] = "overlay_tests";
    static char* argv[] = {name, nullptr};
    // Lives for the process: Qt allows one application object, and the windows of every test
    // need it.
    static QApplication* app = new QApplication(argc, argv);
    static_cast<void>(app);
    std::filesystem::remove(config);
}

}  // namespace overlaytest
