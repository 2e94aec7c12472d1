/*
 * Bridges the platform run loop and Qt: installing hands over a runner that spins a nested event
 * loop, and other calls queue or delay work on that same loop. Delayed work keeps its function
 * beside a single-shot timer, and timeouts and manual firing share one path.
 */
#include "platform/qt/QtRunLoop.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>
#include <cmath>

#include "platform/RunLoop.h"

namespace platform::qt {

namespace {

void runNested(double seconds) {
    QEventLoop loop;
    QTimer stop;
    stop.setSingleShot(true);
    QObject::connect(&stop, &QTimer::timeout, &loop, &QEventLoop::quit);
    stop.start(static_cast<int>(std::lround(std::max(0.0, seconds) * 1000.0)));
    // At least one pass, even for 0, as the poll loop does.
    loop.processEvents(QEventLoop::AllEvents);
    // With 0 seconds the pass above may already have fired the timer; a quit before exec() is
    // lost, so exec() would then not end.
    if (stop.isActive()) loop.exec();
}

}  // namespace

void installRunLoop() {
    platform::runloop::setRunner(&runNested);
}

void uninstallRunLoop() {
    platform::runloop::setRunner(nullptr);
}

void runOnMain(std::function<void()> fn) {
    auto* app = QCoreApplication::instance();
    if (!app || !fn) return;
    QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

DelayedWork::DelayedWork() : timer_(std::make_unique<QTimer>()) {
    timer_->setSingleShot(true);
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { fireNow(); });
}

DelayedWork::~DelayedWork() = default;

void DelayedWork::schedule(double seconds, std::function<void()> fn) {
    cancel();
    work_ = std::move(fn);
    timer_->start(static_cast<int>(std::lround(std::max(0.0, seconds) * 1000.0)));
}

void DelayedWork::cancel() {
    timer_->stop();
    work_ = nullptr;
}

bool DelayedWork::pending() const {
    return static_cast<bool>(work_);
}

void DelayedWork::fireNow() {
    timer_->stop();
    // Taken out first: the work may schedule again.
    auto work = std::move(work_);
    // A moved-from std::function has no specified content; clearing it makes pending() false while
    // the work runs.
    work_ = nullptr;
    if (work) work();
}

}  // namespace platform::qt
