/*
 * Exercises AuthSessionAuthorization against a fake session whose counters show how often it was
 * checked and how often a token was asked for. The tests change that session between or during
 * calls, and the authorization sees the change because its functions point back at the session.
 * Together they pin the order inside accessToken(): cancellation, check, resolve, cancellation,
 * check.
 */
#include "foundation/YDAuthInterface/YDAuthInterface.h"
#include "platform/runtime/Continuation.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

using namespace YDAuthInterface;

namespace {

const QUuid kUser = QUuid::createUuid();
const QUuid kSession = QUuid::createUuid();

// A session that can end while its token is being resolved.
struct Session {
    bool current = true;
    int validations = 0;
    int resolutions = 0;
    std::function<void()> duringResolve = [] {};

    // The functions capture this, so the Session must outlive its authorizations and stay where it
    // is.
    AuthSessionAuthorization authorization()
    {
        return {kUser, kSession,
                [this] {
                    ++validations;
                    if (!current)
                        throw AuthSessionError(AuthSessionError::Code::accountChanged);
                },
                [this]() -> runtime::Task<QString> {
                    ++resolutions;
                    duringResolve();
                    co_return QStringLiteral("token");
                }};
    }
};

} // namespace

TEST(AuthSessionAuthorization, EqualityNamesTheSessionNotTheFunctions)
{
    Session a, b;
    EXPECT_EQ(a.authorization(), b.authorization());
    auto other = a.authorization();
    other.sessionID = QUuid::createUuid();
    EXPECT_NE(other, a.authorization());
    EXPECT_NE((AuthIdentity{kUser, true}), (AuthIdentity{kUser, false}));
}

TEST(AuthSessionAuthorization, AccessTokenChecksTheSessionBeforeAndAfterResolving)
{
    Session session;
    auto authorization = session.authorization();
    EXPECT_EQ(runtime::test::runTask([authorization] { return authorization.accessToken(); }), "token");
    EXPECT_EQ(session.validations, 2);

    // The check before resolving still passes; the session ends inside resolve, so the check after
    // it throws and the token is lost.
    session.duringResolve = [&] { session.current = false; };
    EXPECT_THROW(runtime::test::runTask([authorization] { return authorization.accessToken(); }), AuthSessionError);

    session.current = true;
    session.duringResolve = [] {};
    session.validations = session.resolutions = 0;
    // Only validate is swapped; resolve still counts in the session, so the zero below shows it
    // was not reached.
    authorization.validate = [&] {
        ++session.validations;
        throw AuthSessionError(AuthSessionError::Code::sessionUnavailable);
    };
    EXPECT_THROW(runtime::test::runTask([authorization] { return authorization.accessToken(); }), AuthSessionError);
    EXPECT_EQ(session.resolutions, 0) << "no token is resolved for a session that is already gone";
    EXPECT_THROW(authorization.checkValidity(), AuthSessionError);
}

TEST(AuthSessionAuthorization, ACancelledTaskGetsNoToken)
{
    Session session;
    auto authorization = session.authorization();
    auto cancelledFirst = runtime::spawnOnMain([authorization]() -> runtime::Task<QString> {
        // The task cancels itself before it asks, so the first cancellation check throws ahead of
        // validate.
        runtime::requireCurrentTask().cancel();
        co_return co_await authorization.accessToken();
    });
    EXPECT_THROW(runtime::test::runUntilDone(cancelledFirst), runtime::CancellationError);
    EXPECT_EQ(session.validations, 0);
    EXPECT_EQ(session.resolutions, 0);

    runtime::TaskHandle<QString> handle;
    // Cancelled inside resolve, which still returns its token; the cancellation check that follows
    // discards it.
    session.duringResolve = [&] { handle.cancel(); };
    handle = runtime::spawnOnMain([authorization] { return authorization.accessToken(); });
    EXPECT_THROW(runtime::test::runUntilDone(handle), runtime::CancellationError);
    EXPECT_EQ(session.resolutions, 1);
}
