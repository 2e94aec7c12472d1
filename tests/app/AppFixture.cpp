/*
 * Prepares the application for each test and lets the test wait on its event loop. SetUp() runs
 * the host fixture first, then makes the QApplication if the process has none yet, and sets the
 * bundle identifier again for every test. spinUntil() is the one waiting loop; spinFor() runs it
 * with a condition that never holds, so it lasts the whole time.
 */
#include "AppFixture.h"

#include <unistd.h>
#include <QElapsedTimer>
#include <QThread>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Bundle.h"

namespace apptest {

void AppFixture::SetUp() {
    HostFixture::SetUp();
    if (!QApplication::instance()) {
        // Offscreen, unless told otherwise, on one screen of the size people try the panel on.
        const char* platform = std::getenv("QT_QPA_PLATFORM");
        if (!platform || std::string(platform) == "offscreen") {
            const auto config = std::filesystem::temp_directory_path() /
                                ("mirl-app-screen-" + std::to_string(::getpid()) + ".json");
            std::ofstream(config) << R"({"screens": [{"name": "Built-in", "x": 0, "y": 0,
                "width": 1440, "height": 900, "dpr": 1}]})";
            ::setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config.string()).c_str(), 1);
        }
        // QApplication keeps using argc and argv for as long as it lives, so they must outlast
        // this call.
        static int argc = 1;
        static char name[] = "app_tests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
        std::filesystem::remove(std::filesystem::temp_directory_path() /
                                ("mirl-app-screen-" + std::to_string(::getpid()) + ".json"));
    }
    // Acts as the application, so its settings domain is the standard defaults.
    platform::bundle::setMainIdentifierForTesting("app.mirl.Screen");
}

bool AppFixture::spinUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        // Checked after done(), so a condition that turns true during the last pass still counts,
        // even when the time is already up.
        if (clock.elapsed() > timeout.count()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

void AppFixture::spinFor(std::chrono::milliseconds time) {
    spinUntil([] { return false; }, time);
}

}  // namespace apptest
