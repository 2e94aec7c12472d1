#include "AppFixture.h"

#include <QElapsedTimer>
#include <QThread>
#include <cstdlib>

#include "platform/Bundle.h"

namespace apptest {

void AppFixture::SetUp() {
    HostFixture::SetUp();
    if (!QApplication::instance()) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "app_tests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    // Acts as the application, so its settings domain is the standard defaults.
    platform::bundle::setMainIdentifierForTesting("app.mirl.Screen");
}

bool AppFixture::spinUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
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
