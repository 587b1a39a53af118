#pragma once
// PelloraNotificationPermission: whether the application may still ask the user for
// notifications, the system's answer for the settings, and the ask itself. It keeps the
// count of declined asks, under "notificationAsk.declines" in the standard defaults, and,
// since the desktop keeps no permission of its own, the user's decision under
// "notifications.decision": absent until a request, then "authorized" when the desktop's
// notification service answered it, else "denied". The status reads that decision, and
// says authorized only while the service answers. One is made by the composition root
// and shared: the ask, the Settings row (which turns the decision off and on again with
// `turnOff` and `requestPermission`) and the edits' notifications read the same decision,
// and `decisions` tells each of them when it changed. From a yes to an ask until the
// decision it leads to is kept, no ask is suggested: another screen's would ask again
// what the user has just answered.
//
//   if (co_await permission->shouldAsk()) { ... show the ask ...; co_await permission->requestPermission(); }
//
// Main thread only.

#include "YDNotifications/NotificationClient.h"
#include "platform/defaults/Defaults.h"
#include "platform/runtime/Subject.h"
#include "platform/runtime/Task.h"

#include <functional>
#include <memory>
#include <optional>

namespace Pellora {

class PelloraNotificationPermission {
public:
    enum class Answer { undecided, on, off };
    using StatusReader = std::function<runtime::Task<YDNotifications::NotificationAuthorizationStatus>()>;

    // "notificationAsk.declines": how often the user turned the ask down; never reset.
    static const QString declinesKey;
    // "notifications.decision": "authorized" or "denied" once the user asked; absent before.
    static const QString decisionKey;

    PelloraNotificationPermission(std::shared_ptr<YDNotifications::NotificationClientProtocol> notifications, bool asks,
                                  std::shared_ptr<defaults::Store> defaults, StatusReader status);

    // The status the decision in `defaults` gives, read with whether the desktop's
    // notification service answers now.
    static StatusReader systemStatus(std::shared_ptr<defaults::Store> defaults);
    // What a decision (absent, "authorized", "denied" or anything else) means while the
    // service answers or not.
    static YDNotifications::NotificationAuthorizationStatus decidedStatus(const std::optional<QString>& decision,
                                                                          bool serviceAnswers);
    static Answer answer(YDNotifications::NotificationAuthorizationStatus status);

    // While one is held no ask is suggested: the user said yes and the decision is on its
    // way. The ask's sheet takes one at the yes, before the request that follows the
    // sheet's going; every request holds one until it has kept the decision.
    using AskHold = std::shared_ptr<const void>;
    AskHold holdAsks() const;

    // True when this build asks, the user declined at most twice, nobody decided yet and
    // no decision is on its way.
    runtime::Task<bool> shouldAsk() const;
    // Asks the system when this build asks and keeps the decision; the settings read the
    // status again later. `held` is let go once the decision is kept.
    runtime::Task<void> requestPermission(AskHold held = {}) const;
    runtime::Task<YDNotifications::NotificationAuthorizationStatus> status() const { return status_(); }
    // The user turned notifications off (the Settings row): kept as "denied", so the ask
    // does not come again either.
    void turnOff() const;
    // After every decision kept here (by a request or `turnOff`).
    runtime::Publisher<bool> decisions() const { return decided_.publisher(); }

    const std::shared_ptr<YDNotifications::NotificationClientProtocol> notifications;
    const bool asks;
    const std::shared_ptr<defaults::Store> defaults;

private:
    void keep(bool authorized) const;

    StatusReader status_;
    runtime::PassthroughSubject<bool> decided_;
    // The holds share one token.
    mutable std::weak_ptr<const void> held_;
};

} // namespace Pellora
