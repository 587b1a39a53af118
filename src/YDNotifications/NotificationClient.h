#pragma once
// The application's one door to notification permission and push registration, and a
// helper that finishes a background notification fetch within a deadline.
//
// On Linux, permission is granted when the desktop's notification service answers and
// denied when it does not; there is no push service, so registering for remote
// notifications never delivers a device token.

#include "YDNotifications/APNsEnvironment.h"
#include "YDNotifications/DesktopNotifications.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Task.h"

#include <functional>
#include <memory>
#include <optional>

#include <QByteArray>

namespace YDNotifications {

enum class NotificationAuthorizationResult {
    authorized, // notifications may be shown
    denied,     // the user refused, now or earlier
    deferred,   // nobody asked yet and the client did not ask now, or the state is unknown
};

// The system's permission states, by their raw values; other values may occur.
enum class NotificationAuthorizationStatus : int {
    notDetermined = 0,
    denied = 1,
    authorized = 2,
    provisional = 3,
    ephemeral = 4,
};

// The seam to the platform.
class NotificationSystemProtocol {
public:
    virtual ~NotificationSystemProtocol() = default;
    // The application is in front and receiving events.
    virtual bool isApplicationActive() const = 0;
    virtual runtime::Task<NotificationAuthorizationStatus> authorizationStatus() = 0;
    // Asks for badges, sounds and alerts; whether they were granted.
    virtual runtime::Task<bool> requestPermission() = 0;
    // Synchronously, on the caller's thread.
    virtual void registerForRemoteNotifications() = 0;
};

class NotificationClientProtocol {
public:
    virtual ~NotificationClientProtocol() = default;
    // The token or the failure arrives later, through the application.
    virtual void registerForRemoteNotifications() = 0;
    virtual runtime::Task<NotificationAuthorizationResult> requestAuthorization() = 0;
    // Throws NotificationError (emptyDeviceToken) for no bytes, else the environment's error.
    virtual APNsDeviceToken deviceToken(const QByteArray& data) = 0;
};

// Used on the main thread.
class NotificationClient final : public NotificationClientProtocol,
                                 public std::enable_shared_from_this<NotificationClient> {
public:
    static std::shared_ptr<NotificationClient> create(std::shared_ptr<NotificationSystemProtocol> system,
                                                      std::function<APNsEnvironment()> environment);
    // Over the desktop's notification service, with the environment of the bundle in
    // the folder `bundleURL` read at every token conversion.
    static std::shared_ptr<NotificationClient> live(const QString& bundleURL);

    void registerForRemoteNotifications() override;
    // Asks at most once at a time: callers that come while a request runs get its answer.
    runtime::Task<NotificationAuthorizationResult> requestAuthorization() override;
    APNsDeviceToken deviceToken(const QByteArray& data) override;

    struct Private {};
    NotificationClient(Private, std::shared_ptr<NotificationSystemProtocol> system,
                       std::function<APNsEnvironment()> environment);

private:
    static runtime::Task<NotificationAuthorizationResult> authorize(std::shared_ptr<NotificationSystemProtocol> system);

    const std::shared_ptr<NotificationSystemProtocol> system;
    const std::function<APNsEnvironment()> environment;
    std::optional<runtime::TaskHandle<NotificationAuthorizationResult>> authorizationTask;
};

// The platform's notification system over the desktop's notification service.
std::shared_ptr<NotificationSystemProtocol> systemNotifications(std::shared_ptr<DesktopNotifications> desktop);

enum class BackgroundFetchResult { newData, noData, failed };

// Calls a background fetch's completion handler exactly once: with the operation's
// result when it ends within 25 seconds, with `failed` otherwise. Used on the main thread.
class BackgroundNotificationCompletion final : public std::enable_shared_from_this<BackgroundNotificationCompletion> {
public:
    // The deadline is measured on `clock`, which keeps counting while the machine sleeps.
    static std::shared_ptr<BackgroundNotificationCompletion>
    create(std::function<void(BackgroundFetchResult)> handler,
           std::shared_ptr<runtime::Clock> clock = runtime::continuousClock());

    // Runs `operation` against the deadline; only the first call does anything.
    void start(std::function<runtime::Task<BackgroundFetchResult>()> operation);

    struct Private {};
    BackgroundNotificationCompletion(Private, std::function<void(BackgroundFetchResult)> handler,
                                     std::shared_ptr<runtime::Clock> clock);

private:
    void finish(BackgroundFetchResult result);

    std::function<void(BackgroundFetchResult)> handler;
    std::optional<runtime::TaskHandle<void>> refresh;
    std::optional<runtime::TaskHandle<void>> timeout;
    std::function<runtime::Task<void>()> waitForDeadline;
    bool hasStarted = false;
};

} // namespace YDNotifications
