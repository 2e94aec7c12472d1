#pragma once
// How a second launch asks the running instance to show its panel: a local socket at
// platform::instance::channelPath(), in a folder only this user can enter. The running instance
// acts on the one message it knows, answers that it took it, and drops anything else unanswered.
// It holds a few connections at once and closes one that stays silent; what comes beyond that
// bound is closed at once, unanswered. The second launch asks again until it is answered, for a
// while longer than a silent connection is held (an instance that is still starting, or whose
// channel is full), then gives up.
#include <QObject>
#include <QString>

class QLocalServer;

class InstanceChannel : public QObject {
    Q_OBJECT
public:
    struct Limits {
        int connections = 8;  // held at once
        int idleMs = 2000;    // a connection that has sent no whole message by then is closed
    };

    explicit InstanceChannel(QObject* parent = nullptr);
    InstanceChannel(Limits limits, QObject* parent = nullptr);

    // Serves `path`; a socket left by an instance that was killed is replaced (the caller holds
    // the instance claim, so no live instance owns it). False when listening failed.
    bool listen(const QString& path);

    // Sends the reopen request; true when the running instance answered that it took it. The
    // first form asks for 3 s longer than the default Limits hold a silent connection.
    static bool askToReopen(const QString& path);
    static bool askToReopen(const QString& path, int waitMs);

    // The connections held now.
    int connectionCount() const { return open_; }

signals:
    void reopenRequested();

private:
    void accept();
    Limits limits_;
    QLocalServer* server_;
    int open_ = 0;
};
