// Feeds arbitrary bytes to the notification service as signals on a private session bus:
// ActionInvoked and NotificationClosed, as the notification server sends them or as any
// other peer can. The first byte picks the sender (bit 0: another peer, not the one that
// holds "org.freedesktop.Notifications"), the delivery (bit 1: to the application alone
// rather than to all) and the form (bits 2-3: ActionInvoked, NotificationClosed, or, by
// bit 4, one of them with its arguments in another order or with one more); then come the
// id and the reason, four bytes each, little-endian, and the action's key. Only the
// server's signals whose arguments start as they should come through, each once, a key
// cut to 64 characters; anything else that comes through, or a crash, is a finding.

#include "YDNotifications/DesktopNotifications.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/secrets/testing/PrivateKeyring.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace YDNotifications;

namespace {

[[noreturn]] void finding(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

const QString kServerName = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kSentinelKey = QStringLiteral("fuzz-sentinel");

quint32 wordAt(const std::uint8_t* data, std::size_t size, std::size_t at)
{
    quint32 word = 0;
    for (std::size_t index = 0; index < 4 && at + index < size; ++index)
        word |= quint32(data[at + index]) << (8 * index);
    return word;
}

QDBusConnection connection(const QString& name)
{
    return QDBusConnection::connectToBus(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), name);
}

// The bus, the server holding its name, another peer, and the application's service.
struct Bus {
    secrets::testing::PrivateKeyring daemon;
    QDBusConnection server = QDBusConnection(QString());
    QDBusConnection peer = QDBusConnection(QString());
    QDBusConnection application = QDBusConnection(QString());
    std::shared_ptr<DesktopNotifications> desktop;
    std::vector<InvokedNotificationAction> invoked;
    std::vector<quint32> closed;
    runtime::AnyCancellable invokedToken;
    runtime::AnyCancellable closedToken;

    Bus()
    {
        if (!daemon.start())
            finding("no private session bus here");
        server = connection(QStringLiteral("fuzzServer"));
        peer = connection(QStringLiteral("fuzzPeer"));
        application = connection(QStringLiteral("fuzzApplication"));
        if (!server.registerService(kServerName) || !peer.isConnected() || !application.isConnected())
            finding("the bus took no server");
        desktop = freedesktopNotifications(application, {.appName = QStringLiteral("Tovo AI"), .appIcon = {}, .desktopEntry = {}});
        invokedToken = desktop->invokedActions().sink([this](const InvokedNotificationAction& action) { invoked.push_back(action); });
        closedToken = desktop->closedNotifications().sink([this](quint32 id) { closed.push_back(id); });
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Bus bus;
    static quint32 sentinels = 0x80000000u;
    if (size == 0)
        return 0;
    const bool fromPeer = (data[0] & 1) != 0;
    const bool targeted = (data[0] & 2) != 0;
    const int form = (data[0] >> 2) & 3;
    const quint32 id = wordAt(data, size, 1);
    const quint32 reason = wordAt(data, size, 5);
    QByteArray keyBytes = size > 9 ? QByteArray(reinterpret_cast<const char*>(data + 9), qsizetype(size - 9)) : QByteArray();
    keyBytes.replace('\0', "");
    const QString key = QString::fromUtf8(keyBytes);

    const bool invokedForm = form == 0 || (form == 2 && (data[0] & 16)) || (form == 3 && (data[0] & 16));
    const QString name = invokedForm ? QStringLiteral("ActionInvoked") : QStringLiteral("NotificationClosed");
    QVariantList arguments;
    switch (form) {
    case 0:
        arguments = {id, key};
        break;
    case 1:
        arguments = {id, reason};
        break;
    case 2: // another order
        arguments = invokedForm ? QVariantList{key, id} : QVariantList{reason, key};
        break;
    default: // one more
        arguments = invokedForm ? QVariantList{id, key, key} : QVariantList{id, reason, reason};
        break;
    }
    QDBusConnection& sender = fromPeer ? bus.peer : bus.server;
    QDBusMessage message = targeted ? QDBusMessage::createTargetedSignal(bus.application.baseService(), kPath, kServerName, name)
                                    : QDBusMessage::createSignal(kPath, kServerName, name);
    message.setArguments(arguments);
    bus.invoked.clear();
    bus.closed.clear();
    const bool sent = sender.send(message);
    // The bus routes a connection's messages in the order it sent them: once it has
    // answered this, the signal is on its way to the application, ahead of the sentinel.
    (void)sender.interface()->isServiceRegistered(kServerName);
    const quint32 sentinel = ++sentinels;
    QDBusMessage last = QDBusMessage::createSignal(kPath, kServerName, QStringLiteral("ActionInvoked"));
    last.setArguments({sentinel, kSentinelKey});
    if (!bus.server.send(last))
        finding("the sentinel could not be sent");
    if (!runtime::test::runUntil(
            [&] { return !bus.invoked.empty() && bus.invoked.back() == InvokedNotificationAction{sentinel, kSentinelKey}; },
            std::chrono::seconds(10)))
        finding("the server's own signal did not come through");
    bus.invoked.pop_back();

    // One more argument is still the server's signal: QtDBus hands a slot the arguments
    // it takes, as a newer server's additions should be.
    const bool heard = sent && !fromPeer && form != 2;
    const std::size_t invokedCount = bus.invoked.size();
    const std::size_t closedCount = bus.closed.size();
    if (!heard) {
        if (invokedCount != 0 || closedCount != 0)
            finding("a signal came through from another peer or in another form");
        return 0;
    }
    if (invokedForm) {
        if (invokedCount != 1 || closedCount != 0 || bus.invoked[0].id != id || bus.invoked[0].key != key.left(64))
            finding("the server's click did not come through once as sent");
    } else if (closedCount != 1 || invokedCount != 0 || bus.closed[0] != id) {
        finding("the server's close did not come through once as sent");
    }
    return 0;
}
