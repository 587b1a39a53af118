#pragma once
// The one source of who is signed in on this machine. It holds the kept session (the
// bearer token and its account id), mirrors it into the session store, publishes the
// session state, hands the token to the bearer middleware, and ends on the service the
// sessions it had to forget while the service could not be reached, one at a time,
// oldest first.
//
//   auto sessions = PelloraCore::SessionClient::create(store, ending);
//   sessions->start();                          // restoring → signedIn / signedOut
//   sessions->keep(signedIn);                   // after sign-in; throws SessionStoreFailure
//   sessions->forgetUnreached();                // sign-out the service did not confirm
//
// Main thread: its state, its seven operations and its tasks live there. accessToken()
// and refreshedAccessToken() may be called from any task; they hop to the main thread.
// Every assignment of the kept session publishes its state, also a repeated one, so
// followers remove duplicates themselves. While the store is locked the state stays
// `restoring` and the store is read again every `retryDelay` until a read settles.

#include "PelloraCore/session/SessionEnding.h"
#include "PelloraCore/session/SessionStoring.h"
#include "RUZadedaDUR/pipeline/BearerMiddleware.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Publisher.h"
#include "platform/runtime/Subject.h"
#include "platform/runtime/Task.h"
#include "service-contract/PelloraAPIContract/Components.h"

#include <chrono>
#include <memory>
#include <optional>

namespace PelloraCore {

struct SessionState {
    enum class Kind { signedIn, restoring, signedOut };
    Kind kind = Kind::restoring;
    QString accountId; // for signedIn

    static SessionState signedIn(QString accountId) { return {Kind::signedIn, std::move(accountId)}; }
    static SessionState restoring() { return {Kind::restoring, {}}; }
    static SessionState signedOut() { return {Kind::signedOut, {}}; }

    bool operator==(const SessionState&) const = default;
};

class SessionClientProtocol : public RUZadedaDUR::AccessTokenProviding {
public:
    virtual SessionState state() const = 0;
    // The current state first, then every later one (repeats included).
    virtual runtime::Publisher<SessionState> statePublisher() const = 0;
    virtual void start() = 0;
    virtual void keep(const PelloraAPIContract::Components::Schemas::SignedIn& signedIn) = 0;
    virtual void forget() = 0;
    virtual void forgetUnreached() = 0;
    virtual void endSignedOut() = 0;
    // Whether the last session ended because the service refused its token (not by the
    // user's sign-out), so that the sign-in screen can say why; cleared by the next
    // kept session and by the user signing out.
    virtual bool endedByService() const { return false; }
};

class SessionClient final : public SessionClientProtocol, public std::enable_shared_from_this<SessionClient> {
public:
    // `clock` is the one the locked-store re-reads wait on (the continuous clock).
    static std::shared_ptr<SessionClient> create(std::shared_ptr<SessionStoring> store,
                                                 std::shared_ptr<SessionEnding> ending,
                                                 std::chrono::nanoseconds retryDelay = std::chrono::seconds(2),
                                                 std::shared_ptr<runtime::Clock> clock = runtime::continuousClock());

    SessionState state() const override;
    runtime::Publisher<SessionState> statePublisher() const override;
    void start() override;
    void keep(const PelloraAPIContract::Components::Schemas::SignedIn& signedIn) override;
    void forget() override;
    void forgetUnreached() override;
    void endSignedOut() override;
    bool endedByService() const override { return endedByService_; }

    runtime::Task<QString> accessToken() override;
    runtime::Task<QString> refreshedAccessToken() override;

    const std::shared_ptr<SessionStoring> store;
    const std::shared_ptr<SessionEnding> ending;
    const std::chrono::nanoseconds retryDelay;

private:
    // The kept session: signedIn carries the whole stored session.
    struct Kept {
        SessionState::Kind kind = SessionState::Kind::restoring;
        StoredSession session;
    };

    SessionClient(std::shared_ptr<SessionStoring> store, std::shared_ptr<SessionEnding> ending,
                  std::chrono::nanoseconds retryDelay, std::shared_ptr<runtime::Clock> clock);

    void setKept(Kept kept);
    // Clears the store and the kept session, and publishes signedOut.
    void clearKeptSession();
    bool readKeptSession();
    void startRetry();
    void cancelRetry();
    void startEndingRun();
    runtime::Task<void> endQueuedTokens();
    bool dropToken(const QString& token);

    std::shared_ptr<runtime::Clock> clock_;
    runtime::CurrentValueSubject<SessionState> stateSubject_{SessionState::restoring()};
    std::optional<runtime::TaskHandle<void>> retry_;
    Kept kept_;
    bool endedByService_ = false;
};

} // namespace PelloraCore
