#pragma once
// Distributed notifications, carried as D-Bus signals on the session bus. A notification name
// "a.b.c.last" is the signal member "last" of interface "a.b.c" sent from object path "/a/b/c":
// "app.mirl.Screen.changed" is member "changed" of interface "app.mirl.Screen" on
// "/app/mirl/Screen". The signal has no arguments (no object, no user info). Without a session
// bus nothing is sent and nothing is reported.
#include <QString>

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

}  // namespace platform::qt::distributed
