#pragma once
// The notification client of a test: it counts registrations and authorization requests,
// answers a request with `result` (or, while `holdsRequests`, once the test resumes its
// entry in `waiting`), and reads any bytes as a device token of `environment`; no bytes
// throw emptyDeviceToken, as the real client does.
//
//   auto client = std::make_shared<YDNotifications::testing::FakeNotificationClient>();
//   client->result = YDNotifications::NotificationAuthorizationResult::denied;
//
// Main thread only, as the interface.

#include "YDNotifications/NotificationClient.h"
#include "platform/runtime/Continuation.h"

#include <vector>

namespace YDNotifications::testing {

class FakeNotificationClient final : public NotificationClientProtocol {
public:
    void registerForRemoteNotifications() override { ++registrations; }
    runtime::Task<NotificationAuthorizationResult> requestAuthorization() override;
    APNsDeviceToken deviceToken(const QByteArray& data) override;

    // Set by the test.
    NotificationAuthorizationResult result = NotificationAuthorizationResult::authorized;
    APNsEnvironment environment = APNsEnvironment::sandbox;
    bool holdsRequests = false;

    // What the calls left.
    int registrations = 0;
    int authorizations = 0;
    std::vector<runtime::Continuation<NotificationAuthorizationResult>> waiting;
};

} // namespace YDNotifications::testing
