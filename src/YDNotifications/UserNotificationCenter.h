#pragma once
// The application's user-notification centre: the one place a notification shown in
// front asks how to present itself and a tapped one is handed on. The application sets
// one delegate while its services start; the desktop's notification service reports
// taps here. There is no push service on this platform, so only notifications the
// application shows itself can reach the delegate.
//
//   YDNotifications::UserNotificationCenter::current().setDelegate(delegate);
//
// Main thread only.

#include <QString>
#include <QVariantMap>

#include <memory>

namespace YDNotifications {

class UserNotificationCenterDelegate {
public:
    // How a notification shows while the application is in front; empty shows nothing.
    enum Presentation : unsigned { banner = 1u << 0, list = 1u << 1, sound = 1u << 2 };

    virtual ~UserNotificationCenterDelegate() = default;
    // `identifier` is the notification request's identifier. Answers Presentation bits.
    virtual unsigned willPresent(const QString& identifier) = 0;
    // The user tapped a notification carrying `userInfo`.
    virtual void didReceive(const QVariantMap& userInfo) = 0;
};

class UserNotificationCenter {
public:
    static UserNotificationCenter& current();

    // Held weakly: the centre never keeps the delegate alive.
    void setDelegate(std::weak_ptr<UserNotificationCenterDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<UserNotificationCenterDelegate> delegate() const { return delegate_.lock(); }

private:
    std::weak_ptr<UserNotificationCenterDelegate> delegate_;
};

} // namespace YDNotifications
