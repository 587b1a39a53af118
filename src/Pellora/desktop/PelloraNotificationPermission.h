#pragma once
// PelloraNotificationPermission: whether the application may still ask the user for
// notifications, the system's answer for the settings, and the ask itself. It keeps
// nothing but the count of declined asks, under "notificationAsk.declines" in the
// standard defaults. One is made by the composition root and shared.
//
//   if (co_await permission->shouldAsk()) { ... show the ask ...; co_await permission->requestPermission(); }
//
// Main thread only.

#include "YDNotifications/NotificationClient.h"
#include "platform/defaults/Defaults.h"
#include "platform/runtime/Task.h"

#include <functional>
#include <memory>

namespace Pellora {

class PelloraNotificationPermission {
public:
    enum class Answer { undecided, on, off };
    using StatusReader = std::function<runtime::Task<YDNotifications::NotificationAuthorizationStatus>()>;

    // "notificationAsk.declines": how often the user turned the ask down; never reset.
    static const QString declinesKey;

    PelloraNotificationPermission(std::shared_ptr<YDNotifications::NotificationClientProtocol> notifications, bool asks,
                                  std::shared_ptr<defaults::Store> defaults, StatusReader status);

    // The system's own status, read through the desktop's notification service.
    static StatusReader systemStatus();
    static Answer answer(YDNotifications::NotificationAuthorizationStatus status);

    // True when this build asks, the user declined at most twice and nobody decided yet.
    runtime::Task<bool> shouldAsk() const;
    // Asks the system when this build asks; the outcome is read again later, not here.
    runtime::Task<void> requestPermission() const;
    runtime::Task<YDNotifications::NotificationAuthorizationStatus> status() const { return status_(); }

    const std::shared_ptr<YDNotifications::NotificationClientProtocol> notifications;
    const bool asks;
    const std::shared_ptr<defaults::Store> defaults;

private:
    StatusReader status_;
};

} // namespace Pellora
