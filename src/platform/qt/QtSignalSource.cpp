#include "platform/qt/QtSignalSource.h"

#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

namespace platform::qt {

namespace {
bool signalSet(int signal, sigset_t& set) {
    sigemptyset(&set);
    return signal != SIGKILL && signal != SIGSTOP && sigaddset(&set, signal) == 0;
}
}  // namespace

int QtSignalSource::blockEarly(int signal) {
    sigset_t set;
    if (!signalSet(signal, set)) return EINVAL;
    return ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

QtSignalSource::QtSignalSource(int signal, std::function<void()> handler, QObject* parent)
    : QObject(parent), signal_(signal) {
    if (int err = blockEarly(signal); err != 0) {
        error_ = err;
        return;
    }
    sigset_t set;
    signalSet(signal, set);
    fd_ = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (fd_ < 0) {
        error_ = errno;
        return;
    }
    handler_ = std::move(handler);
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &QtSignalSource::readable);
}

QtSignalSource::~QtSignalSource() {
    cancel();
}

void QtSignalSource::cancel() {
    handler_ = nullptr;
    if (notifier_) {
        // Disabled at once, deleted later: this may run inside the notifier's own signal.
        notifier_->setEnabled(false);
        notifier_->deleteLater();
        notifier_ = nullptr;
    }
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

// Takes every queued instance first, so a nested run of the loop inside the handler does not
// see the same signal again.
void QtSignalSource::readable() {
    if (fd_ < 0) return;
    bool got = false;
    signalfd_siginfo info;
    while (::read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) got = true;
    if (!got || !handler_) return;
    auto handler = handler_;  // the handler may cancel or destroy the source
    handler();
}

}  // namespace platform::qt
