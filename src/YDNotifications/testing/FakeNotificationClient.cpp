/*
 * Answers authorization requests at once or parks them for the test to resume, and turns token
 * bytes into hex text.
 */
#include "YDNotifications/testing/FakeNotificationClient.h"

namespace YDNotifications::testing {

runtime::Task<NotificationAuthorizationResult> FakeNotificationClient::requestAuthorization()
{
    ++authorizations;
    if (!holdsRequests)
        co_return result;
    co_return co_await runtime::withContinuation<NotificationAuthorizationResult>(
        [this](runtime::Continuation<NotificationAuthorizationResult> held) { waiting.push_back(std::move(held)); });
}

APNsDeviceToken FakeNotificationClient::deviceToken(const QByteArray& data)
{
    if (data.isEmpty())
        throw NotificationError(NotificationError::Code::emptyDeviceToken);
    // Two lower-case digits a byte: the bytes 00 AB 10 give "00ab10".
    return {QString::fromLatin1(data.toHex()), environment};
}

} // namespace YDNotifications::testing
