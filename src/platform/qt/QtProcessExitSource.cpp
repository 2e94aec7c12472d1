#include "platform/qt/QtProcessExitSource.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>

#include "platform/Process.h"

namespace platform::qt {

namespace {
constexpr int kFallbackCheckMs = 100;
}

QtProcessExitSource::QtProcessExitSource(pid_t pid, std::function<void()> onExit, QObject* parent)
    : QObject(parent), pid_(pid), onExit_(std::move(onExit)) {
    // 0 and negatives fail with EINVAL, a pid already reaped (or never there) with ESRCH: both
    // mean there is nothing left to wait for.
    fd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    const int err = fd_ < 0 ? errno : 0;
    if (fd_ >= 0) {
        notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &QtProcessExitSource::fire);
    } else if (err == ESRCH || err == EINVAL) {
        QMetaObject::invokeMethod(this, &QtProcessExitSource::fire, Qt::QueuedConnection);
    } else {
        error_ = err;
        poll_ = new QTimer(this);
        poll_->setInterval(kFallbackCheckMs);
        connect(poll_, &QTimer::timeout, this, [this] {
            if (!process::isAlive(pid_)) fire();
        });
        poll_->start();
    }
}

QtProcessExitSource::~QtProcessExitSource() {
    stop();
}

void QtProcessExitSource::stop() {
    done_ = true;
    if (notifier_) {
        // Disabled at once, deleted later: this may run inside the notifier's own signal.
        notifier_->setEnabled(false);
        notifier_->deleteLater();
        notifier_ = nullptr;
    }
    if (poll_) {
        poll_->stop();
        poll_->deleteLater();
        poll_ = nullptr;
    }
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void QtProcessExitSource::cancel() {
    stop();
    onExit_ = nullptr;
}

void QtProcessExitSource::fire() {
    if (done_) return;
    stop();
    fired_ = true;
    auto handler = std::move(onExit_);
    if (handler) handler();
}

}  // namespace platform::qt
