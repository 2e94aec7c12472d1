#pragma once
// Distributed notifications, carried as D-Bus signals on the session bus. A notification name
// "a.b.c.last" is the signal member "last" of interface "a.b.c" sent from object path "/a/b/c":
// "app.mirl.Screen.changed" is member "changed" of interface "app.mirl.Screen" on
// "/app/mirl/Screen". The signal has no arguments (no object, no user info). Without a session
// bus nothing is sent and nothing is reported.
#include <QObject>
#include <QString>
#include <functional>

namespace platform::qt::distributed {

struct SignalName {
    QString path;
    QString interface;
    QString member;
};

// The D-Bus form of a notification name; an empty member for a name that has no dot.
SignalName signalName(const QString& notification);

// Posts the notification now; true when it was handed to the bus.
bool post(const QString& notification);

// Runs fn on the main thread for every posting of the notification, from any process on the
// session bus, until `context` is destroyed. False (and nothing observed) without a bus or for a
// name without a D-Bus form.
bool observe(const QString& notification, QObject* context, std::function<void()> fn);

// The receiving end of observe(): one per observation, owned by its context.
class Receiver : public QObject {
    Q_OBJECT
public:
    Receiver(QObject* context, std::function<void()> fn) : QObject(context), fn_(std::move(fn)) {}
public slots:
    void deliver() {
        if (fn_) fn_();
    }

private:
    std::function<void()> fn_;
};

}  // namespace platform::qt::distributed
