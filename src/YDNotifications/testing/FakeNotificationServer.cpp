/*
 * Plays the desktop's notification service over D-Bus and records what clients ask of it. The
 * constructor puts the object and then the service name on a connection of its own, after which
 * the slots run as calls arrive. Signals go back out through the same connection, and the
 * destructor takes name, object and connection down again.
 */
#include "YDNotifications/testing/FakeNotificationServer.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace YDNotifications::testing {

namespace {

const QString kServerName = QStringLiteral("org.freedesktop.Notifications");
const QString kServerPath = QStringLiteral("/org/freedesktop/Notifications");

QDBusConnection ownConnection()
{
    // Qt shares connections by name, so each server needs a new one to get a connection of its
    // own.
    static int made = 0;
    // By its address: the process's session bus may have been another one before.
    return QDBusConnection::connectToBus(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"),
                                         QStringLiteral("fakeNotificationServer%1").arg(++made));
}

} // namespace

FakeNotificationServer::FakeNotificationServer() : bus_(ownConnection())
{
    // The object is registered before the name, so a client that sees the name can already reach
    // it. The first step to fail ends the chain and leaves serving_ false.
    serving_ = bus_.isConnected()
        && bus_.registerObject(kServerPath, this, QDBusConnection::ExportAllSlots)
        && bus_.registerService(kServerName);
}

FakeNotificationServer::~FakeNotificationServer()
{
    if (serving_)
        bus_.unregisterService(kServerName);
    bus_.unregisterObject(kServerPath);
    QDBusConnection::disconnectFromBus(bus_.name());
}

quint32 FakeNotificationServer::Notify(const QString& application, quint32 replaces, const QString& icon,
                                       const QString& summary, const QString& body, const QStringList& actions,
                                       const QVariantMap& hints, qint32)
{
    // With two calls recorded, a new notification gets id 3; one that replaces 1 keeps id 1 and
    // still adds a record.
    const quint32 id = replaces != 0 ? replaces : quint32(notified_.size() + 1);
    notified_.push_back({id, application, icon, summary, body, actions, hints});
    // The signal goes out before the answer: the client reads the click first.
    if (clicksAtOnce)
        click(id);
    return id;
}

void FakeNotificationServer::CloseNotification(quint32 id)
{
    closedByClients_.push_back(id);
    // In the notification specification, reason 3 is a close by call and reason 2, sent by
    // click(), a dismissal by the user.
    emitSignal(QStringLiteral("NotificationClosed"), {id, quint32(3)});
}

QStringList FakeNotificationServer::GetCapabilities()
{
    return capabilities;
}

QString FakeNotificationServer::GetServerInformation(QString& vendor, QString& version, QString& specVersion)
{
    vendor = QStringLiteral("Tovo AI tests");
    version = QStringLiteral("1");
    specVersion = QStringLiteral("1.2");
    return QStringLiteral("fake-notifications");
}

void FakeNotificationServer::click(quint32 id)
{
    emitSignal(QStringLiteral("ActionInvoked"), {id, QStringLiteral("default")});
    // Dismissed by the user.
    emitSignal(QStringLiteral("NotificationClosed"), {id, quint32(2)});
}

void FakeNotificationServer::emitSignal(const QString& name, const QVariantList& arguments)
{
    QDBusMessage message = QDBusMessage::createSignal(kServerPath, kServerName, name);
    message.setArguments(arguments);
    bus_.send(message);
}

} // namespace YDNotifications::testing
