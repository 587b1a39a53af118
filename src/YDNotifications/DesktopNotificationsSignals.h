#pragma once
// Receives the notification server's NotificationClosed signal; QtDBus delivers
// signals to slots only.

#include <QObject>

namespace YDNotifications {

class DesktopNotificationsSignals : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void notificationClosed(uint id, uint reason)
    {
        Q_UNUSED(reason);
        Q_EMIT closed(id);
    }
Q_SIGNALS:
    void closed(quint32 id);
};

} // namespace YDNotifications
