#pragma once
// PelloraPushRegistration: tells the service which device token belongs to the signed-in
// account. One registration session per sign-in; the token is sent once per session
// unless it changes, and a send that an account change overtook is not kept. Nothing is
// persisted: every launch and every sign-in sends it again. On this platform no push
// service hands out tokens, so registering asks and nothing comes back.
//
//   push->sessionStarted();          // on sign-in
//   push->endSession();              // on sign-out, before another account signs in
//   push->didRegister(tokenBytes);   // from the platform's token callback
//
// Main thread only. A failure is logged in the words `describe` gives it (the composition
// root hands out its one describer).

#include "PelloraCore/account/AccountAPI.h"
#include "YDNotifications/NotificationClient.h"

#include <QByteArray>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace Pellora {

class PelloraPushRegistration : public std::enable_shared_from_this<PelloraPushRegistration> {
    struct Private {};

public:
    using Describe = std::function<QString(std::exception_ptr)>;

    static std::shared_ptr<PelloraPushRegistration>
    create(std::shared_ptr<YDNotifications::NotificationClientProtocol> notifications,
           std::shared_ptr<PelloraCore::AccountAPIProtocol> account, Describe describe);
    PelloraPushRegistration(Private, std::shared_ptr<YDNotifications::NotificationClientProtocol> notifications,
                            std::shared_ptr<PelloraCore::AccountAPIProtocol> account, Describe describe);

    // A new account session: nothing registered for it yet, and the system is asked.
    void sessionStarted();
    // Signed out: a token that arrives or a send that ends later is not kept.
    void endSession() { session_.reset(); }
    // While signed in, asks the system to register again (coming back to the foreground).
    void registerAgain();
    void didRegister(const QByteArray& deviceToken);
    void didFailToRegister(const QString& description);

    std::optional<int> session() const { return session_; }
    int sessions() const { return sessions_; }
    const std::optional<YDNotifications::APNsDeviceToken>& registered() const { return registered_; }

private:
    void send(YDNotifications::APNsDeviceToken token, int session);

    const std::shared_ptr<YDNotifications::NotificationClientProtocol> notifications_;
    const std::shared_ptr<PelloraCore::AccountAPIProtocol> account_;
    const Describe describe_;
    std::optional<int> session_;
    int sessions_ = 0;
    std::optional<YDNotifications::APNsDeviceToken> registered_;
};

} // namespace Pellora
