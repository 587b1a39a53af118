#pragma once
// A notification client that counts what it is asked and reads any bytes as a token.

#include "YDNotifications/NotificationClient.h"

namespace Pellora::testing {

class RecordingNotificationClient final : public YDNotifications::NotificationClientProtocol {
public:
    void registerForRemoteNotifications() override { ++registrations; }
    runtime::Task<YDNotifications::NotificationAuthorizationResult> requestAuthorization() override
    {
        ++authorizations;
        co_return result;
    }
    YDNotifications::APNsDeviceToken deviceToken(const QByteArray& data) override
    {
        if (data.isEmpty())
            throw YDNotifications::NotificationError(YDNotifications::NotificationError::Code::emptyDeviceToken);
        return {QString::fromLatin1(data.toHex()), environment};
    }

    int registrations = 0;
    int authorizations = 0;
    // What a request answers.
    YDNotifications::NotificationAuthorizationResult result = YDNotifications::NotificationAuthorizationResult::authorized;
    YDNotifications::APNsEnvironment environment = YDNotifications::APNsEnvironment::sandbox;
};

} // namespace Pellora::testing
