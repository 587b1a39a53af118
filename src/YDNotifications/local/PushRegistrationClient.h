#pragma once
// Keeps the service told which device token belongs to which signed-in session.
//
// Fed the session's authorization and the device's push token as they change, it
// brings the service in line in passes that run one after another, skip work already
// done, drop passes a newer input has overtaken, withdraw a session's previous token
// when the token changes, and stop everything on suspension. Used on the main thread.

#include "YDNotifications/APNsEnvironment.h"
#include "foundation/YDAuthInterface/YDAuthInterface.h"
#include "platform/runtime/Task.h"

#include <functional>
#include <memory>
#include <optional>

#include <QUuid>

namespace YDNotifications {

class PushDeviceRegistrationAPI {
public:
    virtual ~PushDeviceRegistrationAPI() = default;
    // Registers `device` for push delivery on behalf of `authorization` (enabled), or
    // withdraws it (not enabled).
    virtual runtime::Task<void> setDevice(APNsDeviceToken device, YDAuthInterface::AuthSessionAuthorization authorization,
                                          bool enabled) = 0;
};

class PushRegistrationClientProtocol {
public:
    virtual ~PushRegistrationClientProtocol() = default;
    // Absent means signed out. Also ends a suspension.
    virtual void setAuthorization(std::optional<YDAuthInterface::AuthSessionAuthorization> authorization) = 0;
    // Ignored while suspended.
    virtual void setDeviceToken(APNsDeviceToken token) = 0;
    // Starts a new pass; the only way to retry without a new input.
    virtual void refresh() = 0;
    // Forgets everything and stops the running pass until the next authorization.
    virtual void suspend() = 0;
};

class PushRegistrationClient final : public PushRegistrationClientProtocol,
                                     public std::enable_shared_from_this<PushRegistrationClient> {
public:
    // `onError` receives every failure worth reporting; nothing is retried by itself.
    static std::shared_ptr<PushRegistrationClient> create(std::shared_ptr<PushDeviceRegistrationAPI> api,
                                                          std::function<void(std::exception_ptr)> onError);

    void setAuthorization(std::optional<YDAuthInterface::AuthSessionAuthorization> authorization) override;
    void setDeviceToken(APNsDeviceToken token) override;
    void refresh() override;
    void suspend() override;

    struct Private {};
    PushRegistrationClient(Private, std::shared_ptr<PushDeviceRegistrationAPI> api,
                           std::function<void(std::exception_ptr)> onError);

private:
    // The pair the service last accepted. Authorizations compare by user and session.
    struct Registration {
        APNsDeviceToken device;
        YDAuthInterface::AuthSessionAuthorization authorization;
        friend bool operator==(const Registration&, const Registration&) = default;
    };

    runtime::Task<void> reconcile(QUuid passRevision);
    bool isStale(const QUuid& passRevision) const { return isSuspended || revision != passRevision; }
    void handleError(std::exception_ptr error, const QUuid& passRevision);

    const std::shared_ptr<PushDeviceRegistrationAPI> api;
    const std::function<void(std::exception_ptr)> onError;
    std::optional<YDAuthInterface::AuthSessionAuthorization> authorization;
    std::optional<APNsDeviceToken> device;
    std::optional<Registration> registered;
    std::optional<runtime::TaskHandle<void>> task;
    QUuid revision = QUuid::createUuid();
    bool isSuspended = false;
};

} // namespace YDNotifications
