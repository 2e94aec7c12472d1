#include "app/InstanceChannel.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

namespace {
const QByteArray kReopen = QByteArrayLiteral("reopen\n");
constexpr qint64 kMaxMessage = 64;
}  // namespace

InstanceChannel::InstanceChannel(QObject* parent)
    : QObject(parent), server_(new QLocalServer(this)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &InstanceChannel::accept);
}

bool InstanceChannel::listen(const QString& name) {
    QLocalServer::removeServer(name);
    return server_->listen(name);
}

void InstanceChannel::accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine() && socket->bytesAvailable() < kMaxMessage) return;
            const QByteArray message = socket->readLine(kMaxMessage);
            socket->disconnectFromServer();
            if (message == kReopen) emit reopenRequested();
        });
    }
}

bool InstanceChannel::askToReopen(const QString& name, int waitMs) {
    const QDeadlineTimer deadline(waitMs);
    while (true) {
        QLocalSocket socket;
        socket.connectToServer(name);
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
