#include "YDNotifications/DesktopNotifications.h"

#include "YDNotifications/DesktopNotificationsSignals.h"
#include "platform/runtime/Continuation.h"

#include <QGuiApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

namespace YDNotifications {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
constexpr int kCallTimeoutMs = 5000;

// Body markup reads "&", "<" and ">" (and nothing else) as markup.
QString escapedForMarkup(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'&')
            escaped += QLatin1String("&amp;");
        else if (c == u'<')
            escaped += QLatin1String("&lt;");
        else if (c == u'>')
            escaped += QLatin1String("&gt;");
        else
            escaped += c;
    }
    return escaped;
}

// One call, answered on the main thread; an error reply when the bus or service is absent.
runtime::Task<QDBusMessage> call(QDBusConnection bus, QDBusMessage message)
{
    co_return co_await runtime::withContinuation<QDBusMessage>([&](runtime::Continuation<QDBusMessage> done) {
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message, kCallTimeoutMs));
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [done](QDBusPendingCallWatcher* finished) {
            done.resume(finished->reply());
            finished->deleteLater();
        });
    });
}

class FreedesktopNotifications final : public DesktopNotifications {
public:
    FreedesktopNotifications(QDBusConnection bus, DesktopIdentity identity)
        : bus_(std::move(bus)), identity_(std::move(identity))
    {
        // Any peer on the bus may send these signals; named by the server's service,
        // QtDBus delivers only those whose sender owns that name now.
        QObject::connect(&signals_, &DesktopNotificationsSignals::closed, &signals_,
                         [subject = closed_](quint32 id) { subject.send(id); });
        bus_.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"),
                                              &signals_, SLOT(notificationClosed(uint, uint)));
        QObject::connect(&signals_, &DesktopNotificationsSignals::invoked, &signals_,
                         [subject = invoked_](quint32 id, const QString& key) {
                             // A key is the server's text: kept short, it is only compared.
                             subject.send({id, key.left(64)});
                         });
        bus_.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), &signals_,
                                              SLOT(actionInvoked(uint, QString)));
    }

    runtime::Task<bool> isAvailable() override
    {
        if (!bus_.isConnected())
            co_return false;
        const auto reply = co_await call(
            bus_, QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetServerInformation")));
        co_return reply.type() == QDBusMessage::ReplyMessage;
    }

    runtime::Task<std::optional<quint32>> notify(DesktopNotification notification) override
    {
        auto message = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
        QVariantMap hints;
        if (!notification.playsDefaultSound)
            hints.insert(QStringLiteral("suppress-sound"), true);
        if (!identity_.desktopEntry.isEmpty())
            hints.insert(QStringLiteral("desktop-entry"), identity_.desktopEntry);
        QStringList actions;
        if (notification.clickLabel)
            actions << QStringLiteral("default") << *notification.clickLabel;
        // The summary is plain text to every server; the body is markup only to a server
        // that says it reads body markup, and what the caller gives stays plain there too.
        // Asked each time (the server may have been replaced since the last notification),
        // and for every notification alike, so that they reach the server in call order.
        const bool readsMarkup = co_await readsBodyMarkup();
        const QString body = readsMarkup ? escapedForMarkup(notification.body) : notification.body;
        message << identity_.appName << quint32(0) << identity_.appIcon << notification.title << body << actions
                << hints << qint32(-1);
        const auto reply = co_await call(bus_, message);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            co_return std::nullopt;
        co_return reply.arguments().constFirst().toUInt();
    }

    // Whether the server lists "body-markup" among its capabilities; no when it does not answer.
    runtime::Task<bool> readsBodyMarkup()
    {
        const auto reply = co_await call(
            bus_, QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetCapabilities")));
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            co_return false;
        co_return reply.arguments().constFirst().toStringList().contains(QStringLiteral("body-markup"));
    }

    void close(quint32 id) override
    {
        auto message = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("CloseNotification"));
        message << id;
        bus_.asyncCall(message, kCallTimeoutMs);
    }

    runtime::Publisher<quint32> closedNotifications() const override { return closed_.publisher(); }
    runtime::Publisher<InvokedNotificationAction> invokedActions() const override { return invoked_.publisher(); }

private:
    QDBusConnection bus_;
    DesktopIdentity identity_;
    DesktopNotificationsSignals signals_;
    runtime::PassthroughSubject<quint32> closed_;
    runtime::PassthroughSubject<InvokedNotificationAction> invoked_;
};

} // namespace

DesktopIdentity DesktopIdentity::ofApplication()
{
    const QString entry = QGuiApplication::desktopFileName();
    return {.appName = QGuiApplication::applicationDisplayName(), .appIcon = entry, .desktopEntry = entry};
}

std::shared_ptr<DesktopNotifications> freedesktopNotifications()
{
    return freedesktopNotifications(QDBusConnection::sessionBus());
}

std::shared_ptr<DesktopNotifications> freedesktopNotifications(DesktopIdentity identity)
{
    return freedesktopNotifications(QDBusConnection::sessionBus(), std::move(identity));
}

std::shared_ptr<DesktopNotifications> freedesktopNotifications(const QDBusConnection& bus, DesktopIdentity identity)
{
    return std::make_shared<FreedesktopNotifications>(bus, std::move(identity));
}

} // namespace YDNotifications
