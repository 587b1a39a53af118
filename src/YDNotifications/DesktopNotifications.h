#pragma once
// The desktop's notification service: the freedesktop.org notification server on the
// session bus. There is no push service on Linux; local notifications are shown
// through this service while the application runs. A notification that opens something
// when clicked carries the "default" action; the server reports the click as an invoked
// action of that notification's id. Each notification names the application as its
// `DesktopIdentity` says: the name, the icon and the "desktop-entry" hint. A
// notification's title and body are plain text: the title goes as it is (a summary is
// never markup), and the body has the characters markup reads (&, <, >) escaped only for
// a server whose capabilities include "body-markup".

#include "platform/runtime/Publisher.h"
#include "platform/runtime/Subject.h"
#include "platform/runtime/Task.h"

#include <memory>
#include <optional>

#include <QString>
#include <QtGlobal>

class QDBusConnection;

namespace YDNotifications {

struct DesktopNotification {
    QString title;
    QString body;
    bool playsDefaultSound = true;
    // A click on the notification is reported (`actionInvoked`, key "default"), with this
    // label where the server shows actions.
    std::optional<QString> clickLabel;
};

// How notifications name the application to the server.
struct DesktopIdentity {
    // The application's name, as the server shows it.
    QString appName;
    // Its icon: a file:// URI, or a name in the icon theme.
    QString appIcon;
    // The name of its .desktop file without the extension (the "desktop-entry" hint);
    // none is sent when empty.
    QString desktopEntry;

    // The running application's: its display name, and its desktop file's name as the
    // icon and the entry.
    static DesktopIdentity ofApplication();
};

struct InvokedNotificationAction {
    quint32 id = 0;
    QString key; // "default" for a click on the notification itself
    bool operator==(const InvokedNotificationAction&) const = default;
};

class DesktopNotifications {
public:
    virtual ~DesktopNotifications() = default;
    // Whether the notification service answers.
    virtual runtime::Task<bool> isAvailable() = 0;
    // Shows a notification; the service's id for it, or nothing when it was not shown.
    virtual runtime::Task<std::optional<quint32>> notify(DesktopNotification notification) = 0;
    // Takes a shown notification off the screen and out of the notification list.
    virtual void close(quint32 id) = 0;
    // The ids of notifications that left the list (dismissed, expired or closed).
    virtual runtime::Publisher<quint32> closedNotifications() const = 0;
    // Actions the user invoked on shown notifications.
    virtual runtime::Publisher<InvokedNotificationAction> invokedActions() const = 0;
};

// The freedesktop.org notification service over D-Bus: on the session bus, or on the
// given connection (a test's private bus), naming the application as `identity` says
// (the running application's by default). Used on the main thread.
std::shared_ptr<DesktopNotifications> freedesktopNotifications();
std::shared_ptr<DesktopNotifications> freedesktopNotifications(DesktopIdentity identity);
std::shared_ptr<DesktopNotifications> freedesktopNotifications(const QDBusConnection& bus,
                                                               DesktopIdentity identity = DesktopIdentity::ofApplication());

} // namespace YDNotifications
