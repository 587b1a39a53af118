/*
 * Holds the signed-in session, publishes its state and ends signed-out tokens with the service. A
 * session comes from the store at start or from keep, and setKept is the one place that changes it
 * and tells subscribers. While the store is locked the state isn't changed, and a main-thread task
 * reads again after each delay. Tokens the service hasn't yet heard about wait in a list in the
 * store, which endQueuedTokens works through from the front. The shared state is touched on the
 * main thread, so it has no lock.
 */
#include "PelloraCore/session/SessionClient.h"

#include "PelloraCore/session/AuthLog.h"
#include "RUZadedaDUR/APIFailure.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/Logger.h"
#include "platform/runtime/Sleep.h"

namespace PelloraCore {

namespace {

using RUZadedaDUR::APIFailure;

} // namespace

std::shared_ptr<SessionClient> SessionClient::create(std::shared_ptr<SessionStoring> store,
                                                     std::shared_ptr<SessionEnding> ending,
                                                     std::chrono::nanoseconds retryDelay,
                                                     std::shared_ptr<runtime::Clock> clock)
{
    // A shared_ptr must own the client from the start, because its tasks use weak_from_this and
    // shared_from_this.
    return std::shared_ptr<SessionClient>(
        new SessionClient(std::move(store), std::move(ending), retryDelay, std::move(clock)));
}

SessionClient::SessionClient(std::shared_ptr<SessionStoring> store, std::shared_ptr<SessionEnding> ending,
                             std::chrono::nanoseconds retryDelay, std::shared_ptr<runtime::Clock> clock)
    : store(std::move(store))
    , ending(std::move(ending))
    , retryDelay(retryDelay)
    , clock_(std::move(clock))
{
}

SessionState SessionClient::state() const
{
    return stateSubject_.value();
}

runtime::Publisher<SessionState> SessionClient::statePublisher() const
{
    return stateSubject_.publisher();
}

void SessionClient::setKept(Kept kept)
{
    // Stored before the state goes out, so a subscriber that asks for a token at once gets the new
    // session's.
    kept_ = std::move(kept);
    switch (kept_.kind) {
    case SessionState::Kind::signedIn:
        stateSubject_.send(SessionState::signedIn(kept_.session.accountId));
        break;
    case SessionState::Kind::restoring:
        stateSubject_.send(SessionState::restoring());
        break;
    case SessionState::Kind::signedOut:
        stateSubject_.send(SessionState::signedOut());
        break;
    }
}

// False means only that the store is locked, so reading again makes sense; the kept state is then
// left as it was. Any other failure counts as an answer, signed out, and returns true.
bool SessionClient::readKeptSession()
{
    try {
        if (auto session = store->read())
            setKept({SessionState::Kind::signedIn, std::move(*session)});
        else
            setKept({SessionState::Kind::signedOut, {}});
        return true;
    } catch (const SessionStoreFailure& failure) {
        if (failure.isLocked()) {
            authLog().notice("The Keychain is locked; reading the session again soon");
            return false;
        }
        authLog().error("Couldn't read the kept session: {}", runtime::pub(failure.description()));
        setKept({SessionState::Kind::signedOut, {}});
        return true;
    }
}

void SessionClient::start()
{
    Q_ASSERT(runtime::isMainThread());
    if (!readKeptSession())
        startRetry();
    startEndingRun();
}

void SessionClient::startRetry()
{
    // One retry task at a time; the handle is reset when it succeeds or is cancelled.
    if (retry_)
        return;
    // Held weakly, so a waiting retry doesn't keep the client alive. The strong reference is taken
    // anew after each sleep and lasts for one pass.
    std::weak_ptr<SessionClient> weak = weak_from_this();
    retry_ = runtime::spawnOnMain([weak, delay = retryDelay, clock = clock_]() -> runtime::Task<void> {
        if (runtime::isCancelled())
            co_return;
        while (true) {
            try {
                co_await runtime::sleepUntil(clock->now() + delay, clock);
            } catch (const runtime::CancellationError&) {
                co_return;
            }
            if (runtime::isCancelled())
                co_return;
            auto self = weak.lock();
            if (!self)
                co_return;
            if (self->readKeptSession()) {
                self->retry_.reset();
                co_return;
            }
            if (runtime::isCancelled())
                co_return;
        }
    });
}

void SessionClient::cancelRetry()
{
    if (retry_)
        retry_->cancel();
    retry_.reset();
}

// The order matters: when save throws, the earlier session, its retry and its reason for ending
// all remain. The retry is cancelled before the new state goes out, so it can't read the store
// again over this session.
void SessionClient::keep(const PelloraAPIContract::Components::Schemas::SignedIn& signedIn)
{
    Q_ASSERT(runtime::isMainThread());
    StoredSession session{signedIn.session.token, signedIn.account.id};
    store->save(session); // a failure goes to the caller, and nothing changes
    cancelRetry();
    endedByService_ = false;
    setKept({SessionState::Kind::signedIn, std::move(session)});
    startEndingRun();
}

void SessionClient::forget()
{
    Q_ASSERT(runtime::isMainThread());
    endedByService_ = false;
    clearKeptSession();
}

void SessionClient::clearKeptSession()
{
    // Without this a pending retry could read a session back after the sign-out.
    cancelRetry();
    try {
        store->clear();
    } catch (const SessionStoreFailure& failure) {
        authLog().error("Couldn't clear the kept session: {}", runtime::pub(failure.description()));
    }
    // Reached after a failed clear too, so the screens go to signed out either way.
    setKept({SessionState::Kind::signedOut, {}});
}

// For a sign-out the service hasn't heard of. The token must be queued before forget, which wipes
// it from memory and the store. If queuing fails the sign-out still goes ahead.
void SessionClient::forgetUnreached()
{
    Q_ASSERT(runtime::isMainThread());
    if (kept_.kind == SessionState::Kind::signedIn) {
        const QString token = kept_.session.token;
        try {
            QStringList tokens = store->readSignedOut();
            if (!tokens.contains(token)) {
                tokens.append(token);
                store->saveSignedOut(tokens);
            }
        } catch (const SessionStoreFailure& failure) {
            authLog().error("Couldn't keep the signed-out session: {}", runtime::pub(failure.description()));
        }
    }
    forget();
    startEndingRun();
}

void SessionClient::endSignedOut()
{
    Q_ASSERT(runtime::isMainThread());
    startEndingRun();
}

// Safe to ask for when nothing is queued: the run then reads an empty list and stops.
void SessionClient::startEndingRun()
{
    std::weak_ptr<SessionClient> weak = weak_from_this();
    runtime::spawnOnMain([weak]() -> runtime::Task<void> {
        auto self = weak.lock();
        if (!self)
            co_return;
        co_await self->endQueuedTokens();
    });
}

// Reads the list again on every pass, since it may change while the service is being called. The
// strong reference held by startEndingRun keeps the client alive until the run is over.
runtime::Task<void> SessionClient::endQueuedTokens()
{
    while (true) {
        QStringList tokens;
        try {
            tokens = store->readSignedOut();
        } catch (const SessionStoreFailure&) {
            co_return;
        }
        if (tokens.isEmpty())
            co_return;
        const QString token = tokens.first();
        std::optional<APIFailure> failure;
        try {
            co_await ending->end(token);
        } catch (...) {
            failure = APIFailure::from(std::current_exception());
        }
        // A passing failure keeps this token and the ones behind it for a later run;
        // any other verdict means the service will never take this token again.
        if (failure && failure->verdict() == APIFailure::Verdict::retrySoon)
            co_return;
        // Stopping here matters: a token that stays in the list would be first again, and the loop
        // would send it without end.
        if (!dropToken(token))
            co_return;
    }
}

bool SessionClient::dropToken(const QString& token)
{
    try {
        // Read afresh instead of reusing the caller's list. If the list was A, B and a sign-out
        // added C during the call for A, this writes B, C; the older copy would lose C.
        QStringList tokens = store->readSignedOut();
        tokens.removeAll(token);
        store->saveSignedOut(tokens);
        return true;
    } catch (const SessionStoreFailure& failure) {
        authLog().error("Couldn't drop the ended session: {}", runtime::pub(failure.description()));
        return false;
    }
}

runtime::Task<QString> SessionClient::accessToken()
{
    // Keeps the client alive across the hop to the main thread, where kept_ may be read.
    auto self = shared_from_this();
    co_await runtime::resumeOnMain();
    // Tries the store at once instead of waiting for the next retry, and stops that retry when the
    // read gave an answer.
    if (self->kept_.kind == SessionState::Kind::restoring && self->readKeptSession())
        self->cancelRetry();
    switch (self->kept_.kind) {
    case SessionState::Kind::signedIn:
        co_return self->kept_.session.token;
    case SessionState::Kind::restoring:
        throw APIFailure::offline(); // the store is still locked: a passing failure
    case SessionState::Kind::signedOut:
        break;
    }
    throw APIFailure::signedOut();
}

// Never returns a token; every call ends in the signed-out failure.
runtime::Task<QString> SessionClient::refreshedAccessToken()
{
    auto self = shared_from_this();
    co_await runtime::resumeOnMain();
    // The service refused the token: the session is over, and no other token exists.
    // Set before the state goes out, so that the sign-in screen it brings can say why.
    // A later 401 of a call sent with the same token keeps the reason.
    self->endedByService_ = self->endedByService_ || self->kept_.kind == SessionState::Kind::signedIn;
    // Not forget(), which would reset the reason just set.
    self->clearKeptSession();
    throw APIFailure::signedOut();
}

} // namespace PelloraCore
