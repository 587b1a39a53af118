/*
 * Sends the device token to the account service once a sign-in has asked for it. Each sign-in gets
 * a new number, and a send carries that number so that its result is kept only if the same session
 * still runs. The token callback parses the bytes, skips a token already registered and starts the
 * send as a main-thread task.
 */
#include "Pellora/desktop/windows/PelloraPushRegistration.h"

#include "platform/runtime/Logger.h"
#include "platform/runtime/Task.h"

namespace Pellora {

namespace {

const runtime::Logger& pushLog()
{
    static const runtime::Logger log(QStringLiteral("com.yarrowdune.vovuzu"), QStringLiteral("push"));
    return log;
}

} // namespace

std::shared_ptr<PelloraPushRegistration>
PelloraPushRegistration::create(std::shared_ptr<YDNotifications::NotificationClientProtocol> notifications,
                                std::shared_ptr<PelloraCore::AccountAPIProtocol> account, Describe describe)
{
    // The constructor is public for make_shared, but its Private argument keeps other callers to
    // create(). Shared ownership is what lets send() take a weak pointer.
    return std::make_shared<PelloraPushRegistration>(Private{}, std::move(notifications), std::move(account),
                                                     std::move(describe));
}

PelloraPushRegistration::PelloraPushRegistration(Private,
                                                 std::shared_ptr<YDNotifications::NotificationClientProtocol> notifications,
                                                 std::shared_ptr<PelloraCore::AccountAPIProtocol> account,
                                                 Describe describe)
    : notifications_(std::move(notifications)), account_(std::move(account)), describe_(std::move(describe))
{
}

void PelloraPushRegistration::sessionStarted()
{
    ++sessions_;
    // The counter only rises, so numbers do not repeat: signing out of session 1 and in again
    // gives 2, and a late send from 1 no longer matches.
    session_ = sessions_;
    registered_.reset();
    notifications_->registerForRemoteNotifications();
}

void PelloraPushRegistration::registerAgain()
{
    // registered_ is kept here, so the same token coming back is not sent twice.
    if (session_)
        notifications_->registerForRemoteNotifications();
}

void PelloraPushRegistration::didRegister(const QByteArray& deviceToken)
{
    if (!session_)
        return;
    YDNotifications::APNsDeviceToken token;
    try {
        token = notifications_->deviceToken(deviceToken);
    } catch (const YDNotifications::NotificationError& error) {
        pushLog().error("push_token_invalid {}", runtime::pub(error.errorDescription()));
        return;
    } catch (...) {
        pushLog().error("push_token_invalid {}", runtime::pub(describe_(std::current_exception())));
        return;
    }
    // An empty registered_ equals no token, so a session's first one goes out.
    if (registered_ == token)
        return;
    send(std::move(token), *session_);
}

void PelloraPushRegistration::didFailToRegister(const QString& description)
{
    pushLog().error("push_register_failed {}", runtime::pub(description));
}

void PelloraPushRegistration::send(YDNotifications::APNsDeviceToken token, int session)
{
    std::weak_ptr<PelloraPushRegistration> weak = weak_from_this();
    runtime::spawnOnMain([weak, token = std::move(token), session]() -> runtime::Task<void> {
        auto self = weak.lock();
        // An ended session is empty and differs from every number, so this also stops a send after
        // sign-out.
        if (!self || self->session_ != session)
            co_return;
        auto account = self->account_;
        auto describe = self->describe_;
        // Released before the wait, so a slow send does not keep this object alive; the copies
        // above serve the rest.
        self.reset();
        try {
            co_await account->setPushDevice(token.hex, token.environment == YDNotifications::APNsEnvironment::sandbox);
        } catch (...) {
            // registered_ stays unchanged, so the next callback with this token tries again.
            pushLog().info("push_send_failed {}", runtime::pub(describe(std::current_exception())));
            co_return;
        }
        // A sign-out or another account during the send: the result belongs to nobody now.
        if (auto held = weak.lock(); held && held->session_ == session)
            held->registered_ = token;
    });
}

} // namespace Pellora
