#pragma once
// A notification server of the test's own: "org.freedesktop.Notifications" on a bus the
// test names (a private session bus), which records every Notify and can send the signals
// a real server sends when the user clicks or dismisses a notification.
//
//   secrets::testing::PrivateKeyring bus;  bus.start();           // the private session bus
//   YDNotifications::testing::FakeNotificationServer server;       // on that bus
//   ... the application notifies ...;  server.click(server.notified().back().id);
//
// Main thread. The server has a connection of its own, so its calls and signals travel
// through the bus as a real server's do.

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <vector>

namespace YDNotifications::testing {

class FakeNotificationServer final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Notified {
        quint32 id = 0;
        QString application;
        QString icon;
        QString summary;
        QString body;
        QStringList actions; // key, label, key, label...
        QVariantMap hints;
    };

    // On the session bus as DBUS_SESSION_BUS_ADDRESS names it now.
    FakeNotificationServer();
    ~FakeNotificationServer() override;

    // Whether the server holds its name on the bus.
    bool isServing() const { return serving_; }
    const std::vector<Notified>& notified() const { return notified_; }
    std::vector<quint32> closedByClients() const { return closedByClients_; }

    // The user clicked the notification (its "default" action), then it went away.
    void click(quint32 id);
    // Each new notification is clicked before Notify answers, as a quick user on a busy
    // bus can: the click arrives before the notification's id does.
    bool clicksAtOnce = false;
    // What GetCapabilities answers ("body-markup" among them: the server reads markup in
    // bodies).
    QStringList capabilities{QStringLiteral("actions"), QStringLiteral("body")};

public Q_SLOTS:
    quint32 Notify(const QString& application, quint32 replaces, const QString& icon, const QString& summary,
                   const QString& body, const QStringList& actions, const QVariantMap& hints, qint32 timeout);
    void CloseNotification(quint32 id);
    QStringList GetCapabilities();
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion);

private:
    void emitSignal(const QString& name, const QVariantList& arguments);

    QDBusConnection bus_;
    bool serving_ = false;
    std::vector<Notified> notified_;
    std::vector<quint32> closedByClients_;
};

} // namespace YDNotifications::testing
