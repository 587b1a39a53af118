#include "YDNotifications/local/PushRegistrationClient.h"

namespace YDNotifications {

using YDAuthInterface::AuthSessionAuthorization;

std::shared_ptr<PushRegistrationClient> PushRegistrationClient::create(std::shared_ptr<PushDeviceRegistrationAPI> api,
                                                                       std::function<void(std::exception_ptr)> onError)
{
    return std::make_shared<PushRegistrationClient>(Private{}, std::move(api), std::move(onError));
}

PushRegistrationClient::PushRegistrationClient(Private, std::shared_ptr<PushDeviceRegistrationAPI> api,
                                               std::function<void(std::exception_ptr)> onError)
    : api(std::move(api)), onError(std::move(onError))
{
}

void PushRegistrationClient::setAuthorization(std::optional<AuthSessionAuthorization> authorization)
{
    this->authorization = std::move(authorization);
    isSuspended = false;
    refresh();
}

void PushRegistrationClient::setDeviceToken(APNsDeviceToken token)
{
    if (isSuspended)
        return;
    device = std::move(token);
    refresh();
}

void PushRegistrationClient::suspend()
{
    isSuspended = true;
    revision = QUuid::createUuid();
    authorization.reset();
    device.reset();
    registered.reset();
    if (task)
        task->cancel();
}

void PushRegistrationClient::refresh()
{
    if (isSuspended)
        return;
    revision = QUuid::createUuid();
    const QUuid passRevision = revision;
    // Each pass waits for the one before, so passes never overlap; one overtaken by a
    // newer input while it waited ends without doing anything.
    auto previous = task;
    task = runtime::spawnOnMain([weak = weak_from_this(), previous, passRevision]() -> runtime::Task<void> {
        if (previous) {
            try {
                co_await previous->value();
            } catch (...) {
            }
        }
        auto self = weak.lock();
        if (!self || self->isStale(passRevision))
            co_return;
        co_await self->reconcile(passRevision);
        if (self->revision == passRevision)
            self->task.reset();
    });
}

runtime::Task<void> PushRegistrationClient::reconcile(QUuid passRevision)
{
    // Neither signing out nor losing the token withdraws anything from the service.
    if (!authorization || !device) {
        registered.reset();
        co_return;
    }
    const Registration wanted{*device, *authorization};
    if (registered == wanted)
        co_return;
    try {
        wanted.authorization.checkValidity();
        // A new token in the same session: the old one is withdrawn first. A record of
        // another user or session is simply replaced.
        if (registered && registered->authorization == wanted.authorization && registered->device != wanted.device) {
            co_await api->setDevice(registered->device, wanted.authorization, false);
            registered.reset();
        }
        if (isStale(passRevision))
            co_return;
        wanted.authorization.checkValidity();
        co_await api->setDevice(wanted.device, wanted.authorization, true);
        wanted.authorization.checkValidity();
        if (isSuspended)
            co_return;
        // The session may have changed while the call ran: then the next pass registers.
        if (authorization && *authorization == wanted.authorization)
            registered = wanted;
    } catch (...) {
        handleError(std::current_exception(), passRevision);
    }
}

void PushRegistrationClient::handleError(std::exception_ptr error, const QUuid& passRevision)
{
    if (isStale(passRevision))
        return;
    try {
        std::rethrow_exception(error);
    } catch (const runtime::CancellationError&) {
        return;
    } catch (...) {
    }
    onError(error);
}

} // namespace YDNotifications
