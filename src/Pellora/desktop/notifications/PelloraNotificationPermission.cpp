/*
 * Works out from the stored decision, the notification service and the count of declines whether
 * the user may be asked, and records what came of it. shouldAsk tests what it has at hand before
 * it awaits the status. requestPermission and turnOff both end in keep, which stores the decision
 * and then tells the subscribers. held_ links the two sides: while a request or a yes is under
 * way, shouldAsk answers false.
 */
#include "Pellora/desktop/notifications/PelloraNotificationPermission.h"

#include "YDNotifications/DesktopNotifications.h"

namespace Pellora {

using YDNotifications::NotificationAuthorizationStatus;

const QString PelloraNotificationPermission::declinesKey = QStringLiteral("notificationAsk.declines");
const QString PelloraNotificationPermission::decisionKey = QStringLiteral("notifications.decision");

namespace {

const QString authorizedDecision = QStringLiteral("authorized");
const QString deniedDecision = QStringLiteral("denied");

} // namespace

PelloraNotificationPermission::PelloraNotificationPermission(
    std::shared_ptr<YDNotifications::NotificationClientProtocol> notifications, bool asks,
    std::shared_ptr<defaults::Store> defaults, StatusReader status)
    : notifications(std::move(notifications)), asks(asks), defaults(std::move(defaults)), status_(std::move(status))
{
}

NotificationAuthorizationStatus PelloraNotificationPermission::decidedStatus(const std::optional<QString>& decision,
                                                                            bool serviceAnswers)
{
    if (!decision)
        return NotificationAuthorizationStatus::notDetermined;
    if (*decision == authorizedDecision && serviceAnswers)
        return NotificationAuthorizationStatus::authorized;
    // Also reached by "authorized" while the service is silent and by an unknown string. The
    // stored value is not changed, so "authorized" counts again once the service answers.
    return NotificationAuthorizationStatus::denied;
}

PelloraNotificationPermission::StatusReader PelloraNotificationPermission::systemStatus(std::shared_ptr<defaults::Store> defaults)
{
    auto system = YDNotifications::systemNotifications(YDNotifications::freedesktopNotifications());
    // The coroutine reads its captures from this closure, so the reader must outlive the task it
    // returns; status_ keeps it as long as the permission lives.
    return [system, defaults]() -> runtime::Task<NotificationAuthorizationStatus> {
        const std::optional<QString> decision = defaults ? defaults->value<QString>(decisionKey) : std::nullopt;
        // Without a decision the service is not queried at all.
        if (!decision)
            co_return NotificationAuthorizationStatus::notDetermined;
        // The desktop says authorized exactly while its notification service answers.
        const bool answers = (co_await system->authorizationStatus()) == NotificationAuthorizationStatus::authorized;
        co_return decidedStatus(decision, answers);
    };
}

PelloraNotificationPermission::Answer PelloraNotificationPermission::answer(NotificationAuthorizationStatus status)
{
    switch (status) {
    case NotificationAuthorizationStatus::notDetermined:
        return Answer::undecided;
    case NotificationAuthorizationStatus::authorized:
    case NotificationAuthorizationStatus::provisional:
    case NotificationAuthorizationStatus::ephemeral:
        return Answer::on;
    case NotificationAuthorizationStatus::denied:
        break;
    }
    return Answer::off;
}

// Overlapping callers get the same token, and the hold ends when the last of them lets go. The
// member is weak so that it does not keep the hold alive itself; the int's value is never read.
PelloraNotificationPermission::AskHold PelloraNotificationPermission::holdAsks() const
{
    if (AskHold held = held_.lock())
        return held;
    AskHold held = std::make_shared<int>(0);
    held_ = held;
    return held;
}

runtime::Task<bool> PelloraNotificationPermission::shouldAsk() const
{
    if (!asks || !held_.expired())
        co_return false;
    const qint64 declines = defaults ? defaults->value<qint64>(declinesKey).value_or(0) : 0;
    // Counts of 0, 1 and 2 still allow an ask; 3 does not.
    if (declines > 2)
        co_return false;
    const NotificationAuthorizationStatus status = co_await status_();
    // A yes may have come while the status was read.
    co_return held_.expired() && status == NotificationAuthorizationStatus::notDetermined;
}

runtime::Task<void> PelloraNotificationPermission::requestPermission(AskHold held) const
{
    if (!asks || !notifications)
        co_return;
    // A caller without a hold gets one here. As a parameter it lives in the coroutine's frame, so
    // it lasts across the await and past keep.
    if (!held)
        held = holdAsks();
    bool authorized = false;
    try {
        authorized = (co_await notifications->requestAuthorization()) ==
                     YDNotifications::NotificationAuthorizationResult::authorized;
    } catch (...) {
        // A request the service did not answer is a denial; the settings read the status
        // again when they show.
    }
    keep(authorized);
}

// Changes only the stored decision; the notification client is not called.
void PelloraNotificationPermission::turnOff() const
{
    keep(false);
}

// Without a store nothing is saved or sent. After a failed save the subscribers are still told.
void PelloraNotificationPermission::keep(bool authorized) const
{
    if (!defaults)
        return;
    try {
        defaults->set(decisionKey, authorized ? authorizedDecision : deniedDecision);
    } catch (const defaults::SaveError&) {
        // Not kept: the ask may come again, which is all that is lost.
    }
    // The subject delivers to subscribers only, so a const member may send.
    const_cast<runtime::PassthroughSubject<bool>&>(decided_).send(authorized);
}

} // namespace Pellora
