#pragma once
// The notification center of the desktop: requests wait on a clock that keeps counting
// while the machine sleeps and are shown through the desktop's notification service
// when they fall due. Delivery works while the application runs; requests do not
// outlive the process. Used on the main thread.

#include "YDNotifications/DesktopNotifications.h"
#include "YDNotifications/local/LocalNotificationScheduler.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/runtime/Clock.h"

#include <functional>
#include <map>
#include <memory>

namespace YDNotifications {

class SystemLocalNotificationCenter final : public LocalNotificationCenter,
                                            public std::enable_shared_from_this<SystemLocalNotificationCenter> {
public:
    // Trigger dates are read in `calendar`; `now` gives the current date.
    static std::shared_ptr<SystemLocalNotificationCenter>
    create(std::shared_ptr<DesktopNotifications> desktop, Calendar calendar = Calendar::autoupdatingCurrent(),
           std::shared_ptr<runtime::Clock> clock = runtime::continuousClock(),
           std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); });

    // A request with the identifier of a pending one replaces it; one whose date has
    // passed is never shown.
    runtime::Task<void> add(NotificationRequest request) override;
    runtime::Task<QStringList> pendingRequestIdentifiers() override;
    runtime::Task<QStringList> deliveredNotificationIdentifiers() override;
    void removePendingRequests(const QStringList& identifiers) override;
    void removeDeliveredNotifications(const QStringList& identifiers) override;

    struct Private {};
    SystemLocalNotificationCenter(Private, std::shared_ptr<DesktopNotifications> desktop, Calendar calendar,
                                  std::shared_ptr<runtime::Clock> clock, std::function<QDateTime()> now);
    ~SystemLocalNotificationCenter();

private:
    struct Pending {
        NotificationRequest request;
        std::shared_ptr<runtime::ClockTimer> timer;
        quint64 generation = 0;
    };

    void deliver(const QString& identifier, quint64 generation);

    const std::shared_ptr<DesktopNotifications> desktop;
    const Calendar calendar;
    const std::shared_ptr<runtime::Clock> clock;
    const std::function<QDateTime()> now;
    std::map<QString, Pending> pending;
    std::map<QString, quint32> delivered; // request identifier to the desktop's id
    quint64 nextGeneration = 1;
    runtime::AnyCancellable closedSubscription;
};

} // namespace YDNotifications
