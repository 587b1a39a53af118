#pragma once
// Keeps groups of local reminders scheduled. A caller names a group and hands over
// the full list it should have; the scheduler removes whatever the group had (pending
// or already shown) and schedules the new list, each at a calendar date. Work on the
// notification center is done one operation at a time, in call order.

#include "platform/runtime/Task.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>
#include <QVariantMap>

namespace YDNotifications {

struct DateComponents {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;

    friend bool operator==(const DateComponents&, const DateComponents&) = default;
};

// The Gregorian calendar in a time zone; the current calendar follows the system's
// time zone as it changes.
class Calendar {
public:
    static Calendar autoupdatingCurrent() { return Calendar(); }
    explicit Calendar(QTimeZone timeZone) : timeZone_(std::move(timeZone)) {}

    QTimeZone timeZone() const { return timeZone_ ? *timeZone_ : QTimeZone::systemTimeZone(); }
    // Year down to the second; fractions of a second are dropped.
    DateComponents components(const QDateTime& date) const;
    // The instant these components name, or nothing when they name none.
    std::optional<QDateTime> date(const DateComponents& components) const;

private:
    Calendar() = default;
    std::optional<QTimeZone> timeZone_;
};

struct LocalNotification {
    QString title;
    QString body;
    // Only its calendar fields down to the second count.
    QDateTime fireDate;
    std::map<QString, std::map<QString, QString>> userInfo;

    friend bool operator==(const LocalNotification&, const LocalNotification&) = default;
};

// Owns every request whose identifier starts with its id and a full stop; the id is
// also the notifications' thread identifier.
struct LocalNotificationGroup {
    QString id;

    // The request identifier of the notification at `position`: "lesson.0", "lesson.10".
    QString requestIdentifier(std::size_t position) const { return id + u'.' + QString::number(position); }

    friend bool operator==(const LocalNotificationGroup&, const LocalNotificationGroup&) = default;
};

struct NotificationContent {
    QString title;
    QString body;
    bool playsDefaultSound = true;
    QString threadIdentifier;
    QVariantMap userInfo;
};

// Fires once, at the first moment matching the components.
struct CalendarNotificationTrigger {
    DateComponents dateMatching;
    bool repeats = false;
};

struct NotificationRequest {
    QString identifier;
    NotificationContent content;
    CalendarNotificationTrigger trigger;
};

class LocalNotificationCenter {
public:
    virtual ~LocalNotificationCenter() = default;
    virtual runtime::Task<void> add(NotificationRequest request) = 0;
    // The identifiers of requests not yet shown.
    virtual runtime::Task<QStringList> pendingRequestIdentifiers() = 0;
    // The request identifiers of shown notifications still in the notification list.
    virtual runtime::Task<QStringList> deliveredNotificationIdentifiers() = 0;
    virtual void removePendingRequests(const QStringList& identifiers) = 0;
    virtual void removeDeliveredNotifications(const QStringList& identifiers) = 0;
};

class LocalNotificationScheduling {
public:
    virtual ~LocalNotificationScheduling() = default;
    // Returns when the group holds exactly `notifications`, or throws the first failure.
    virtual runtime::Task<void> replace(LocalNotificationGroup group, std::vector<LocalNotification> notifications) = 0;
    // Returns when the group's notifications are removed.
    virtual runtime::Task<void> cancel(LocalNotificationGroup group) = 0;
};

// Used on the main thread. It keeps no record of what it scheduled: every operation
// reads the center again.
class LocalNotificationScheduler final : public LocalNotificationScheduling,
                                         public std::enable_shared_from_this<LocalNotificationScheduler> {
public:
    static std::shared_ptr<LocalNotificationScheduler> create(std::shared_ptr<LocalNotificationCenter> center,
                                                              Calendar calendar);
    // Over the desktop's notification service, in the current calendar.
    static std::shared_ptr<LocalNotificationScheduler> live();

    runtime::Task<void> replace(LocalNotificationGroup group, std::vector<LocalNotification> notifications) override;
    runtime::Task<void> cancel(LocalNotificationGroup group) override;

    struct Private {};
    LocalNotificationScheduler(Private, std::shared_ptr<LocalNotificationCenter> center, Calendar calendar);

private:
    // Runs `operation` after every operation queued before it, whatever their outcome,
    // and hands the caller its own operation's outcome.
    runtime::Task<void> enqueue(std::function<runtime::Task<void>()> operation);
    runtime::Task<void> removeGroup(LocalNotificationGroup group);
    NotificationRequest request(const LocalNotificationGroup& group, std::size_t position,
                                const LocalNotification& notification) const;

    const std::shared_ptr<LocalNotificationCenter> center;
    const Calendar calendar;
    std::optional<runtime::TaskHandle<void>> tail;
};

} // namespace YDNotifications

template <>
struct std::hash<YDNotifications::LocalNotificationGroup> {
    std::size_t operator()(const YDNotifications::LocalNotificationGroup& group) const noexcept
    {
        return qHash(group.id);
    }
};
