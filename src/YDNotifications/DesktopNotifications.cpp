#include "YDNotifications/DesktopNotifications.h"

#include "YDNotifications/DesktopNotificationsSignals.h"
#include "platform/runtime/Continuation.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

namespace YDNotifications {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
constexpr int kCallTimeoutMs = 5000;

// One call, answered on the main thread; an error reply when the bus or service is absent.
runtime::Task<QDBusMessage> call(QDBusMessage message)
{
    co_return co_await runtime::withContinuation<QDBusMessage>([&](runtime::Continuation<QDBusMessage> done) {
        auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(message, kCallTimeoutMs));
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [done](QDBusPendingCallWatcher* finished) {
            done.resume(finished->reply());
            finished->deleteLater();
        });
    });
}

class FreedesktopNotifications final : public DesktopNotifications {
public:
    FreedesktopNotifications()
    {
        QObject::connect(&signals_, &DesktopNotificationsSignals::closed, &signals_,
                         [subject = closed_](quint32 id) { subject.send(id); });
        QDBusConnection::sessionBus().connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"),
                                              &signals_, SLOT(notificationClosed(uint, uint)));
    }

    runtime::Task<bool> isAvailable() override
    {
        if (!QDBusConnection::sessionBus().isConnected())
            co_return false;
        const auto reply = co_await call(
            QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetServerInformation")));
        co_return reply.type() == QDBusMessage::ReplyMessage;
    }

    runtime::Task<std::optional<quint32>> notify(DesktopNotification notification) override
    {
        auto message = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
        QVariantMap hints;
        if (!notification.playsDefaultSound)
            hints.insert(QStringLiteral("suppress-sound"), true);
        message << QCoreApplication::applicationName() << quint32(0) << QString() << notification.title
                << notification.body << QStringList() << hints << qint32(-1);
        const auto reply = co_await call(message);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            co_return std::nullopt;
        co_return reply.arguments().constFirst().toUInt();
    }

    void close(quint32 id) override
    {
        auto message = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("CloseNotification"));
        message << id;
        QDBusConnection::sessionBus().asyncCall(message, kCallTimeoutMs);
    }

    runtime::Publisher<quint32> closedNotifications() const override { return closed_.publisher(); }

private:
    DesktopNotificationsSignals signals_;
    runtime::PassthroughSubject<quint32> closed_;
};

} // namespace

std::shared_ptr<DesktopNotifications> freedesktopNotifications()
{
    return std::make_shared<FreedesktopNotifications>();
}

} // namespace YDNotifications
