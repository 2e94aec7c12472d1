#pragma once
// A process-exit event source on the application's Qt event loop: the handler runs there once,
// when the process with that id has ended (a pidfd watched by a QSocketNotifier). The process
// need not be our child. A process already gone, or an id that cannot name one (0, negative),
// counts as ended: the handler still runs on the loop, never inside the constructor. Where no
// pidfd can be had (out of descriptors, an old kernel) it asks after the process every 0.1 s.
#include <sys/types.h>

#include <QObject>
#include <functional>

class QSocketNotifier;
class QTimer;

namespace platform::qt {

class QtProcessExitSource : public QObject {
    Q_OBJECT
public:
    QtProcessExitSource(pid_t pid, std::function<void()> onExit, QObject* parent = nullptr);
    ~QtProcessExitSource() override;

    // The handler will not run after this (nor after destruction).
    void cancel();

    pid_t pid() const { return pid_; }
    bool fired() const { return fired_; }
    // 0 when the kernel watches the process (or it counted as ended at once); otherwise the
    // errno of the failed pidfd_open, and the source polls.
    int error() const { return error_; }

private:
    void fire();
    void stop();

    pid_t pid_;
    int fd_ = -1;
    int error_ = 0;
    bool done_ = false;
    bool fired_ = false;
    std::function<void()> onExit_;
    QSocketNotifier* notifier_ = nullptr;
    QTimer* poll_ = nullptr;
};

}  // namespace platform::qt
