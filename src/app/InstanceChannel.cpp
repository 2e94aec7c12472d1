/*
 * Carries a one-line request and a one-line answer over a local socket. On the serving side each
 * accepted socket is counted, given its own idle timer and deleted when it disconnects, which
 * frees its place. The asking side blocks, opening a fresh socket each round until it reads an
 * answer or its deadline passes.
 */
#include "app/InstanceChannel.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

namespace {
const QByteArray kReopen = QByteArrayLiteral("reopen\n");
const QByteArray kTaken = QByteArrayLiteral("taken\n");
// Bounds what is read from one connection; the request itself takes 7 bytes.
constexpr qint64 kMaxMessage = 64;
// Past a full channel's silent connections, which free their places after idleMs.
constexpr int kAskBeyondIdleMs = 3000;
}  // namespace

InstanceChannel::InstanceChannel(QObject* parent) : InstanceChannel(Limits(), parent) {}

InstanceChannel::InstanceChannel(Limits limits, QObject* parent)
    : QObject(parent), limits_(limits), server_(new QLocalServer(this)) {
    // Must be set before listen(), which applies the access rights when it creates the socket.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &InstanceChannel::accept);
}

bool InstanceChannel::listen(const QString& path) {
    if (path.isEmpty()) return false;
    // A socket file left behind would make listen() fail with the address in use.
    QLocalServer::removeServer(path);
    return server_->listen(path);
}

void InstanceChannel::accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        if (open_ >= limits_.connections) {
            // Its descriptor goes now, not when a flood is over.
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++open_;
        // Counting down on destruction covers the timeout and the normal close alike, once per
        // socket.
        connect(socket, &QObject::destroyed, this, [this] { --open_; });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A child of the socket, so it cannot fire after the socket is gone.
        auto* idle = new QTimer(socket);
        idle->setSingleShot(true);
        connect(idle, &QTimer::timeout, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        idle->start(limits_.idleMs);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // A partial line such as "reop" waits for the rest; 64 bytes without a line end are
            // read anyway, match nothing and end the connection.
            if (!socket->canReadLine() && socket->bytesAvailable() < kMaxMessage) return;
            const QByteArray message = socket->readLine(kMaxMessage);
            if (message == kReopen) socket->write(kTaken);
            socket->disconnectFromServer();  // once the answer is out
            if (message == kReopen) emit reopenRequested();
        });
    }
}

bool InstanceChannel::askToReopen(const QString& path) {
    return askToReopen(path, Limits().idleMs + kAskBeyondIdleMs);
}

bool InstanceChannel::askToReopen(const QString& path, int waitMs) {
    if (path.isEmpty()) return false;
    const QDeadlineTimer deadline(waitMs);
    const auto left = [&] {
        // At least 1 ms, so a wait begun at the deadline is still a short, bounded one.
        return static_cast<int>(std::max<qint64>(1, deadline.remainingTime()));
    };
    while (true) {
        QLocalSocket socket;
        socket.connectToServer(path);
        if (socket.waitForConnected(left())) {
            socket.write(kReopen);
            // A full channel closes the connection unanswered: ask again.
            while (!socket.canReadLine() && socket.waitForReadyRead(left())) {
            }
            // Any whole line ends the asking, and one other than the expected answer counts as a
            // refusal.
            if (socket.canReadLine()) return socket.readLine(kMaxMessage) == kTaken;
        }
        // The running instance may not be listening yet, or has no place for us now.
        if (deadline.hasExpired()) return false;
        QThread::msleep(50);
    }
}
