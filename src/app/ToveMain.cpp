#include "app/ToveMain.h"

#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>

#include "app/HomeAlert.h"
#include "app/InstanceChannel.h"
#include "app/ToveDelegate.h"
#include "platform/Bundle.h"
#include "platform/Instance.h"
#include "platform/Workspace.h"
#include "platform/qt/QtRunLoop.h"
#include "platform/qt/QtSignalSource.h"

namespace ToveMain {

bool findRunningApp(const std::string& bundleIdentifier, pid_t self) {
    for (const auto& app : platform::workspace::runningApplications(bundleIdentifier))
        if (app.pid != self) return true;
    return false;
}

namespace {

// Empty when there is no private place for the channel.
QString channelOf(const std::string& identifier) {
    auto path = platform::instance::channelPath(identifier);
    return path ? QString::fromStdString(path->string()) : QString();
}

// A second launch: nothing is shown; the running instance is asked to show its panel. Not
// reaching it is a failure, said in one line.
int handOver(int argc, char** argv, const std::string& identifier) {
    QCoreApplication core(argc, argv);
    if (InstanceChannel::askToReopen(channelOf(identifier))) return 0;
    std::fprintf(stderr,
                 "Mirl Tove: another instance is running but could not be asked to show its "
                 "panel\n");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Before any thread exists (Qt starts D-Bus and other threads), so every thread inherits
    // the block and a SIGTERM always waits for the delegate's source: the normal quit path.
    platform::qt::QtSignalSource::blockEarly(SIGTERM);

    const std::string identifier = platform::bundle::mainIdentifier().value_or(defaultIdentifier);
    // The claim is the atomic part: of two launches at once exactly one gets it.
    std::optional<platform::instance::Claim> claim = platform::instance::claim(identifier);
    if (!claim && errno != EWOULDBLOCK) {
        std::fprintf(stderr, "Mirl Tove: cannot register this instance with the system: %s\n",
                     std::strerror(errno));
        return 1;
    }
    if (!claim || findRunningApp(identifier, ::getpid())) return handOver(argc, argv, identifier);

    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(QStringLiteral("Mirl Tove"));

    if (!platform::workspace::runningApplications(HomeAlert::homeIdentifier).empty()) {
        HomeAlert::run();
        return 0;
    }

    platform::qt::installRunLoop();
    ToveDelegate delegate;
    InstanceChannel channel;
    QObject::connect(&channel, &InstanceChannel::reopenRequested, &delegate, &ToveDelegate::reopen);
    if (!channel.listen(channelOf(identifier)))
        std::fprintf(stderr, "Mirl Tove: a second launch cannot reach this instance\n");
    QTimer::singleShot(0, &delegate, &ToveDelegate::launch);
    const int status = app.exec();
    // After the loop has returned, so the stop path can still run the loop for its wait.
    delegate.willTerminate();
    (void)status;
    return 0;
}

}  // namespace ToveMain
