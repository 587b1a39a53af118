/*
 * Carries a push token through an in-process notification and back: userInfo() writes the bytes
 * under one key, and fromNotification() reads them from the same key.
 */
#include "foundation/YDPlatformInterface/YDPlatformInterface.h"

namespace YDPlatformInterface {

const QString RemoteNotificationTokenPayload::tokenDataUserInfoKey = QStringLiteral("tokenData");

std::optional<RemoteNotificationTokenPayload>
RemoteNotificationTokenPayload::fromNotification(const AppNotification& notification)
{
    if (!notification.userInfo)
        return std::nullopt;
    const auto found = notification.userInfo->constFind(tokenDataUserInfoKey);
    // Only bytes count: text or numbers that could be converted do not.
    if (found == notification.userInfo->constEnd() || found->typeId() != QMetaType::QByteArray)
        return std::nullopt;
    // An empty QByteArray passes the type test too, so a present but empty token gives a payload,
    // not nullopt.
    return RemoteNotificationTokenPayload{found->toByteArray()};
}

QVariantMap RemoteNotificationTokenPayload::userInfo() const
{
    return {{tokenDataUserInfoKey, tokenData}};
}

QString RemoteNotificationTokenPayload::hexToken() const
{
    return QString::fromLatin1(tokenData.toHex());
}

} // namespace YDPlatformInterface
