/*
 * Holds each request in a map under its identifier, with a clock timer, until it is due, and keeps
 * the desktop's id of each shown one in a second map. add() sets the timer, deliver() runs when it
 * fires, and a removal or the desktop's closed signal takes entries out again. Timer and signal
 * callbacks go through the main executor before they touch the maps. They hold the center weakly,
 * so one that arrives after its end does nothing.
 */
#include "YDNotifications/local/SystemLocalNotificationCenter.h"

#include "platform/runtime/Executor.h"

namespace YDNotifications {

std::shared_ptr<SystemLocalNotificationCenter>
SystemLocalNotificationCenter::create(std::shared_ptr<DesktopNotifications> desktop, Calendar calendar,
                                      std::shared_ptr<runtime::Clock> clock, std::function<QDateTime()> now)
{
    auto center = std::make_shared<SystemLocalNotificationCenter>(Private{}, std::move(desktop), std::move(calendar),
                                                                  std::move(clock), std::move(now));
    // A notification the user dismissed leaves the list.
    center->closedSubscription =
        center->desktop->closedNotifications().sink([weak = std::weak_ptr(center)](quint32 id) {
            runtime::mainExecutor()->enqueue([weak, id] {
                auto self = weak.lock();
                if (!self)
                    return;
                // The signal carries the desktop's id, while the map is keyed by request
                // identifier, so the values are searched; an id not in the map erases nothing.
                std::erase_if(self->delivered, [id](const auto& entry) { return entry.second == id; });
            });
        });
    return center;
}

SystemLocalNotificationCenter::SystemLocalNotificationCenter(Private, std::shared_ptr<DesktopNotifications> desktop,
                                                             Calendar calendar, std::shared_ptr<runtime::Clock> clock,
                                                             std::function<QDateTime()> now)
    : desktop(std::move(desktop)), calendar(std::move(calendar)), clock(std::move(clock)), now(std::move(now))
{
}

SystemLocalNotificationCenter::~SystemLocalNotificationCenter()
{
    for (auto& [identifier, entry] : pending)
        entry.timer->cancel();
}

runtime::Task<void> SystemLocalNotificationCenter::add(NotificationRequest request)
{
    // Copied because the request is moved into the map below, where the identifier is still needed
    // as the key.
    const QString identifier = request.identifier;
    // Done before the date is looked at, so a request whose date has passed or names no instant
    // still removes the pending one.
    removePendingRequests({identifier});
    const auto fireDate = calendar.date(request.trigger.dateMatching);
    // The components hold whole seconds: a date of 12:00:00 added at 12:00:00.400 gives -400 and
    // is dropped, while exactly 0 is still scheduled. No date at all counts as -1.
    const qint64 delay = fireDate ? now().msecsTo(*fireDate) : -1;
    if (delay < 0)
        co_return;
    // Tells apart timers set for the same identifier. If "lesson.0" is added as generation 1 and
    // again as 2, a callback of the first that is already queued finds 2 in the map and returns.
    const quint64 generation = nextGeneration++;
    auto timer = clock->schedule(clock->now() + std::chrono::milliseconds(delay),
                                 [weak = weak_from_this(), identifier, generation] {
                                     runtime::mainExecutor()->enqueue([weak, identifier, generation] {
                                         if (auto self = weak.lock())
                                             self->deliver(identifier, generation);
                                     });
                                 });
    pending.insert_or_assign(identifier, Pending{std::move(request), std::move(timer), generation});
}

void SystemLocalNotificationCenter::deliver(const QString& identifier, quint64 generation)
{
    const auto found = pending.find(identifier);
    // Removed or replaced since its timer was set.
    if (found == pending.end() || found->second.generation != generation)
        return;
    // Copied out first, since erasing destroys the request it belongs to.
    const NotificationContent content = found->second.request.content;
    pending.erase(found);
    runtime::spawnOnMain([weak = weak_from_this(), desktop = desktop, identifier, content]() -> runtime::Task<void> {
        const auto id = co_await desktop->notify({content.title, content.body, content.playsDefaultSound, std::nullopt});
        auto self = weak.lock();
        // Without an id there would be nothing to close later, so the notification is not listed
        // as delivered.
        if (self && id)
            self->delivered.insert_or_assign(identifier, *id);
    });
}

runtime::Task<QStringList> SystemLocalNotificationCenter::pendingRequestIdentifiers()
{
    QStringList identifiers;
    // Map order is by text, not position: "lesson.10" comes before "lesson.2".
    for (const auto& entry : pending)
        identifiers << entry.first;
    co_return identifiers;
}

runtime::Task<QStringList> SystemLocalNotificationCenter::deliveredNotificationIdentifiers()
{
    QStringList identifiers;
    for (const auto& entry : delivered)
        identifiers << entry.first;
    co_return identifiers;
}

void SystemLocalNotificationCenter::removePendingRequests(const QStringList& identifiers)
{
    for (const auto& identifier : identifiers) {
        const auto found = pending.find(identifier);
        if (found == pending.end())
            continue;
        found->second.timer->cancel();
        pending.erase(found);
    }
}

void SystemLocalNotificationCenter::removeDeliveredNotifications(const QStringList& identifiers)
{
    for (const auto& identifier : identifiers) {
        const auto found = delivered.find(identifier);
        if (found == delivered.end())
            continue;
        // The desktop is asked by its own id, which has to be read before the entry goes.
        desktop->close(found->second);
        delivered.erase(found);
    }
}

} // namespace YDNotifications
