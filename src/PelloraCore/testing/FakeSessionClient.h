#pragma once
// The session of a test. Alone, it publishes the state it was made with and then each
// one `set` sends; over a real session (the second constructor) it hands every call to
// that one and only records it, or fails it when told. Either way it records each
// operation in `calls`: "start", "keep <account id>", "forget", "forgetUnreached" and
// "endSignedOut".
//
//   auto session = std::make_shared<PelloraCore::testing::FakeSessionClient>(
//       PelloraCore::SessionState::signedIn("acct"));
//   ... the code under test ...
//   session->set(PelloraCore::SessionState::signedOut());
//   EXPECT_EQ(session->calls, QStringList{"forgetUnreached"});
//
// Alone, the operations change nothing but what the test asks for: `forgetSignsOut`
// makes `forget` publish signedOut; the tokens are `token`, and `refreshFailure`, when
// set, is what refreshedAccessToken() throws. `keepFailure`, when set, is thrown by
// every keep (alone or over a real session), after the call is recorded, as the
// session store throws when it refuses.
//
// A test that keeps one log of several parts hands it to `log`: each call's line is
// given to it too.
//
// Main thread only, as the interface.

#include "PelloraCore/session/SessionClient.h"
#include "RUZadedaDUR/APIFailure.h"
#include "platform/runtime/Subject.h"

#include <functional>
#include <memory>
#include <optional>

#include <QStringList>

namespace PelloraCore::testing {

class FakeSessionClient final : public SessionClientProtocol {
public:
    explicit FakeSessionClient(SessionState initial);
    explicit FakeSessionClient(std::shared_ptr<SessionClientProtocol> real);

    SessionState state() const override;
    runtime::Publisher<SessionState> statePublisher() const override;
    void start() override;
    void keep(const PelloraAPIContract::Components::Schemas::SignedIn& signedIn) override;
    void forget() override;
    void forgetUnreached() override;
    void endSignedOut() override;
    bool endedByService() const override;
    runtime::Task<QString> accessToken() override;
    runtime::Task<QString> refreshedAccessToken() override;

    // Publishes `state` (alone only).
    void set(SessionState state);

    // Set by the test.
    QString token = QStringLiteral("token");
    std::optional<RUZadedaDUR::APIFailure> refreshFailure;
    std::optional<SessionStoreFailure> keepFailure;
    bool forgetSignsOut = false;
    std::function<void(const QString& line)> log;

    // What the calls left.
    QStringList calls;

private:
    void record(const QString& line);

    std::shared_ptr<SessionClientProtocol> real_;
    runtime::CurrentValueSubject<SessionState> subject_;
};

} // namespace PelloraCore::testing
