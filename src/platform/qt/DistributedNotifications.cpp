/*
 * Maps dotted notification names to D-Bus signals on the session bus; post() and observe() both go
 * through signalName(), so sender and receiver agree on path, interface and member.
 */
#include "platform/qt/DistributedNotifications.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace platform::qt::distributed {

SignalName signalName(const QString& notification) {
    const qsizetype dot = notification.lastIndexOf(u'.');
    // Both sides of the last dot must be non-empty: "x", ".x" and "x." all give an empty member,
    // which callers take as invalid.
    if (dot <= 0 || dot == notification.size() - 1) return {};
    SignalName name;
    name.interface = notification.left(dot);
    name.member = notification.mid(dot + 1);
    name.path = u'/' + QString(name.interface).replace(u'.', u'/');
    return name;
}

bool post(const QString& notification) {
    const SignalName name = signalName(notification);
    if (name.member.isEmpty()) return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    return bus.send(QDBusMessage::createSignal(name.path, name.interface, name.member));
}

bool observe(const QString& notification, QObject* context, std::function<void()> fn) {
    const SignalName name = signalName(notification);
    if (name.member.isEmpty() || !context) return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    // Being a child of context, the receiver is deleted with it, which also ends the connection.
    auto* receiver = new Receiver(context, std::move(fn));
    // The empty service name accepts the signal from any sender.
    if (bus.connect(QString(), name.path, name.interface, name.member, receiver, SLOT(deliver())))
        return true;
    delete receiver;
    return false;
}

}  // namespace platform::qt::distributed
