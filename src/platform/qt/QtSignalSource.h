#pragma once
// A signal event source on the application's Qt event loop: the signal is blocked in the calling
// thread and read through a signalfd watched by a QSocketNotifier, so the handler runs on the
// main loop and the signal's disposition never acts. A signal that was already pending when the
// source is made (sent after blockEarly() but before the loop ran) is delivered too.
//
// Threads inherit the mask of the thread that starts them, so a process that wants every
// instance of the signal on its loop calls blockEarly() in main() before any other thread exists
// (before the QApplication, which starts D-Bus and other threads). A thread that leaves the
// signal unblocked would take it with its default action instead.
// Children started through platform::process::spawn() get a clear mask whatever is blocked here.
#include <QObject>
#include <functional>

class QSocketNotifier;

namespace platform::qt {

class QtSignalSource : public QObject {
    Q_OBJECT
public:
    // Blocks `signal` in the calling thread (and every thread it starts later); 0 or an errno.
    static int blockEarly(int signal);

    QtSignalSource(int signal, std::function<void()> handler, QObject* parent = nullptr);
    ~QtSignalSource() override;

    // The handler will not run after this (nor after destruction).
    void cancel();

    int signal() const { return signal_; }
    // 0 when armed; otherwise the errno of what failed (EINVAL for a signal that cannot be
    // caught), and the handler never runs.
    int error() const { return error_; }

private:
    void readable();

    int signal_;
    int fd_ = -1;
    int error_ = 0;
    std::function<void()> handler_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace platform::qt
