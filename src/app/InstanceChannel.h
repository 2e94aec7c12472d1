#pragma once
// How a second launch asks the running instance to show its panel: a local socket named by
// platform::instance::channelName(), open to this user only. The running instance acts on the
// one message it knows and drops anything else. The second launch waits briefly for an
// instance that is still starting, then gives up; it exits either way.
#include <QObject>
#include <QString>

class QLocalServer;

class InstanceChannel : public QObject {
    Q_OBJECT
public:
    explicit InstanceChannel(QObject* parent = nullptr);

    // Serves `name`; a socket left by an instance that was killed is replaced (the caller holds
    // the instance claim, so no live instance owns it). False when listening failed.
    bool listen(const QString& name);

    // Sends the reopen request; true when the running instance took it.
    static bool askToReopen(const QString& name, int waitMs = 3000);

signals:
    void reopenRequested();

private:
    void accept();
    QLocalServer* server_;
};
