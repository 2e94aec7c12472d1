#include "app/InstanceChannel.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

namespace {
const QByteArray kReopen = QByteArrayLiteral("reopen\n");
constexpr qint64 kMaxMessage = 64;
}  // namespace

InstanceChannel::InstanceChannel(QObject* parent) : InstanceChannel(Limits(), parent) {}

InstanceChannel::InstanceChannel(Limits limits, QObject* parent)
    : QObject(parent), limits_(limits), server_(new QLocalServer(this)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &InstanceChannel::accept);
}

bool InstanceChannel::listen(const QString& path) {
    if (path.isEmpty()) return false;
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
        connect(socket, &QObject::destroyed, this, [this] { --open_; });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto* idle = new QTimer(socket);
        idle->setSingleShot(true);
        connect(idle, &QTimer::timeout, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        idle->start(limits_.idleMs);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine() && socket->bytesAvailable() < kMaxMessage) return;
            const QByteArray message = socket->readLine(kMaxMessage);
            socket->disconnectFromServer();
            if (message == kReopen) emit reopenRequested();
        });
    }
}

bool InstanceChannel::askToReopen(const QString& path, int waitMs) {
    if (path.isEmpty()) return false;
    const QDeadlineTimer deadline(waitMs);
    while (true) {
        QLocalSocket socket;
        socket.connectToServer(path);
        if (socket.waitForConnected(
                static_cast<int>(std::max<qint64>(1, deadline.remainingTime())))) {
            socket.write(kReopen);
            const bool sent = socket.waitForBytesWritten(500);
            socket.disconnectFromServer();
            return sent;
        }
        // The running instance may not be listening yet.
        if (deadline.hasExpired()) return false;
        QThread::msleep(50);
    }
}
