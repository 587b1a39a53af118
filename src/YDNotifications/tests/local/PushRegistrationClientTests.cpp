/*
 * Tests how PushRegistrationClient keeps one device token registered for the current session,
 * through a fake API that logs its calls as short text. Tokens, sessions, refreshes and
 * suspensions go in without waiting; a pass then runs on the event loop and compares the inputs
 * with the record of the last registration. Tests drain the loop and compare the log, which grows
 * over a test and is not reset. Calls can be held open to change the inputs in the middle of a
 * pass.
 */
#include "YDNotifications/local/PushRegistrationClient.h"
#include "platform/runtime/Continuation.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <deque>

using namespace YDNotifications;
using YDAuthInterface::AuthSessionAuthorization;

namespace {

// Both sessions belong to this one user, so a switch between them changes the session and nothing
// else.
const QUuid kUser = QUuid::fromString(QStringLiteral("11111111-1111-1111-1111-111111111111"));
const QUuid kSession1 = QUuid::fromString(QStringLiteral("22222222-2222-2222-2222-222222222222"));
const QUuid kSession2 = QUuid::fromString(QStringLiteral("33333333-3333-3333-3333-333333333333"));

const APNsDeviceToken tokenA{"aa", APNsEnvironment::production};
const APNsDeviceToken tokenB{"bb", APNsEnvironment::production};

class ServiceDown : public std::runtime_error {
public:
    ServiceDown() : std::runtime_error("service down") {}
};

// Records every call as "token/environment/session enabled"; a call waits when the test
// holds calls, and takes the next queued outcome (null: success) when there is one.
class FakeAPI final : public PushDeviceRegistrationAPI {
public:
    std::vector<std::string> calls;
    // Read as a call begins. Turning it off does not free calls that already wait; those need
    // release().
    bool hold = false;
    std::deque<runtime::Continuation<void>> held;
    // A null entry uses up a turn as a success, which lets a test aim a failure at a later call:
    // {null, error} fails the second one.
    std::deque<std::exception_ptr> failures;

    runtime::Task<void> setDevice(APNsDeviceToken device, AuthSessionAuthorization authorization, bool enabled) override
    {
        // Logged before the hold and before any failure, so the log counts attempts, not
        // successes. Any session other than kSession1 reads as "s2".
        calls.push_back(device.hex.toStdString() + "/" + toRaw(device.environment).toStdString() + "/"
                        + (authorization.sessionID == kSession1 ? "s1" : "s2") + (enabled ? " on" : " off"));
        if (hold)
            co_await runtime::withContinuation<void>([this](runtime::Continuation<void> c) { held.push_back(c); });
        // The outcome is picked after the hold, so a failure queued while a call waits still
        // applies to it.
        if (!failures.empty()) {
            auto failure = failures.front();
            // Taken off before the rethrow, so one queued failure hits one call.
            failures.pop_front();
            if (failure)
                std::rethrow_exception(failure);
        }
    }

    // Needs a waiting call: front() of an empty deque is undefined, so tests first run the loop
    // until `held` has one. The entry is removed before the resume, so `held` is already in order
    // if the resumed code makes another call.
    void release()
    {
        auto c = held.front();
        held.pop_front();
        c.resume();
    }
};

struct PushFixture {
    std::shared_ptr<FakeAPI> api = std::make_shared<FakeAPI>();
    std::vector<std::string> errors;
    // The handler rethrows because an exception_ptr gives no access to the error it holds, and
    // stores the message for the tests to compare.
    std::shared_ptr<PushRegistrationClient> client = PushRegistrationClient::create(api, [this](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& error) {
            errors.push_back(error.what());
        }
    });
    bool sessionValid = true;

    // The check reads `sessionValid` when it is run, not when the session is made, so a test can
    // turn a session that has already been handed over valid again.
    AuthSessionAuthorization session(const QUuid& id)
    {
        return {kUser, id,
                [this] {
                    if (!sessionValid)
                        throw YDAuthInterface::AuthSessionError(YDAuthInterface::AuthSessionError::Code::accountChanged);
                },
                [] { return runtime::Task<QString>(); }};
    }

    // Returns a copy of all calls since the start of the test, so later expectations repeat the
    // earlier calls.
    std::vector<std::string> settle()
    {
        runtime::test::drainEvents(10);
        return api->calls;
    }
};

using Calls = std::vector<std::string>;

} // namespace

TEST(PushRegistrationClient, RegistersOnceBothInputsAreKnownAndThenSendsNothingMore)
{
    PushFixture f;
    f.client->setDeviceToken(tokenA);
    EXPECT_EQ(f.settle(), Calls{}) << "no session yet";
    f.client->setAuthorization(f.session(kSession1));
    EXPECT_EQ(f.settle(), Calls{"aa/production/s1 on"});
    // Neither a refresh nor the same token again sends anything, because the record already names
    // this token and session.
    f.client->refresh();
    f.client->setDeviceToken(tokenA);
    EXPECT_EQ(f.settle(), Calls{"aa/production/s1 on"});
}

TEST(PushRegistrationClient, ANewTokenInTheSameSessionWithdrawsTheOldOne)
{
    PushFixture f;
    f.client->setAuthorization(f.session(kSession1));
    f.client->setDeviceToken(tokenA);
    f.settle();
    // The hex is the same and only the environment differs, so the comparison must cover the whole
    // token. The old one is turned off before the new one is turned on.
    f.client->setDeviceToken(APNsDeviceToken{"aa", APNsEnvironment::sandbox});
    EXPECT_EQ(f.settle(), (Calls{"aa/production/s1 on", "aa/production/s1 off", "aa/sandbox/s1 on"}));
}

TEST(PushRegistrationClient, ANewSessionRegistersWithoutWithdrawing)
{
    PushFixture f;
    f.client->setAuthorization(f.session(kSession1));
    f.client->setDeviceToken(tokenA);
    f.settle();
    f.client->setAuthorization(f.session(kSession2));
    EXPECT_EQ(f.settle(), (Calls{"aa/production/s1 on", "aa/production/s2 on"}));

    f.client->setAuthorization(std::nullopt);
    EXPECT_EQ(f.settle().size(), 2u) << "signing out withdraws nothing";
    f.client->setAuthorization(f.session(kSession2));
    EXPECT_EQ(f.settle().back(), "aa/production/s2 on") << "the record was forgotten, so it registers again";
}

TEST(PushRegistrationClient, SuspensionStopsEverythingUntilTheNextSession)
{
    PushFixture f;
    f.client->setAuthorization(f.session(kSession1));
    // Suspending drops the session, and the token given afterwards is not kept either, so the next
    // session alone sends nothing.
    f.client->suspend();
    f.client->setDeviceToken(tokenA);
    f.client->refresh();
    EXPECT_EQ(f.settle(), Calls{});
    f.client->setAuthorization(f.session(kSession1));
    EXPECT_EQ(f.settle(), Calls{}) << "the token must be given again";
    f.client->setDeviceToken(tokenA);
    EXPECT_EQ(f.settle(), Calls{"aa/production/s1 on"});
}

TEST(PushRegistrationClient, InputsThatArriveDuringAPassCollapseIntoOneMorePass)
{
    PushFixture f;
    f.api->hold = true;
    f.client->setAuthorization(f.session(kSession1));
    f.client->setDeviceToken(tokenA);
    runtime::test::runUntil([&] { return !f.api->held.empty(); });
    // The first call is still held, so these three inputs overwrite one another. The next pass
    // sees just the last: it withdraws "aa" and registers "dd", and "bb" and "cc" are not sent at
    // all.
    f.client->setDeviceToken(tokenB);
    f.client->setDeviceToken(APNsDeviceToken{"cc", APNsEnvironment::production});
    f.client->setDeviceToken(APNsDeviceToken{"dd", APNsEnvironment::production});
    // Must come before the release, or the withdrawal and the registration that follow would be
    // held in their turn.
    f.api->hold = false;
    f.api->release();
    EXPECT_EQ(f.settle(), (Calls{"aa/production/s1 on", "aa/production/s1 off", "dd/production/s1 on"}));
}

TEST(PushRegistrationClient, FailuresAreReportedOnceExceptCancellationsAndNothingRetriesByItself)
{
    PushFixture f;
    // The session's check throws before the API is reached, so there is an error but no call.
    f.sessionValid = false;
    f.client->setAuthorization(f.session(kSession1));
    f.client->setDeviceToken(tokenA);
    EXPECT_EQ(f.settle(), Calls{});
    EXPECT_EQ(f.errors, std::vector<std::string>{"AuthSessionError.accountChanged"});

    f.sessionValid = true;
    f.api->failures.push_back(std::make_exception_ptr(runtime::CancellationError()));
    f.client->refresh();
    EXPECT_EQ(f.settle().size(), 1u);
    EXPECT_EQ(f.errors.size(), 1u) << "a cancellation is not reported";

    // The cancelled call left no record, so this refresh sends the same registration again, and
    // this time it succeeds.
    f.client->refresh();
    EXPECT_EQ(f.settle().size(), 2u);
    f.client->setDeviceToken(tokenB);
    // Queuing the failure after the new token is early enough, since the pass does not reach the
    // API until the loop is drained. It hits the withdrawal of "aa", so "bb" is not registered
    // yet.
    f.api->failures.push_back(std::make_exception_ptr(ServiceDown()));
    EXPECT_EQ(f.settle(), (Calls{"aa/production/s1 on", "aa/production/s1 on", "aa/production/s1 off"}));
    EXPECT_EQ(f.errors.back(), "service down") << "a failed withdrawal stops the pass";

    f.client->refresh();
    EXPECT_EQ(f.settle(), (Calls{"aa/production/s1 on", "aa/production/s1 on", "aa/production/s1 off",
                                 "aa/production/s1 off", "bb/production/s1 on"}))
        << "the record still named the old pair, so the withdrawal is tried again";

    // A failed registration after a good withdrawal leaves no record: no second withdrawal.
    f.api->failures = {nullptr, std::make_exception_ptr(ServiceDown())};
    // The null lets the withdrawal of "bb" through and the error hits the registration of "cc".
    // The refresh then sends "cc" alone, which gives the three calls checked at the end.
    f.client->setDeviceToken(APNsDeviceToken{"cc", APNsEnvironment::production});
    f.settle();
    f.client->refresh();
    // Kept in a variable because settle() returns a new copy each time, and both iterators below
    // must come from the same one.
    const auto calls = f.settle();
    EXPECT_EQ(Calls(calls.end() - 3, calls.end()),
              (Calls{"bb/production/s1 off", "cc/production/s1 on", "cc/production/s1 on"}));
}

TEST(PushRegistrationClient, ASessionReplacedDuringTheCallIsNotRecordedForTheNewSession)
{
    PushFixture f;
    f.api->hold = true;
    f.client->setAuthorization(f.session(kSession1));
    f.client->setDeviceToken(tokenA);
    runtime::test::runUntil([&] { return !f.api->held.empty(); });
    // The held call was made for session 1 and ends after session 2 has taken over. Were it
    // recorded for the new session, the client would take "aa" as registered and not send the "s2"
    // call.
    f.client->setAuthorization(f.session(kSession2));
    f.api->hold = false;
    f.api->release();
    EXPECT_EQ(f.settle(), (Calls{"aa/production/s1 on", "aa/production/s2 on"}));
    // Nothing more is sent, which shows that the second call was recorded for session 2.
    f.client->refresh();
    EXPECT_EQ(f.settle().size(), 2u);
}

TEST(PushRegistrationClient, SuspendingCancelsTheRunningPassQuietly)
{
    PushFixture f;
    f.api->hold = true;
    f.client->setAuthorization(f.session(kSession1));
    f.client->setDeviceToken(tokenA);
    runtime::test::runUntil([&] { return !f.api->held.empty(); });
    f.client->suspend();
    // Queued while the call is held, so the call throws once released, after the suspension. The
    // error then comes from the service and is not a cancellation, yet it must not reach the
    // handler.
    f.api->failures.push_back(std::make_exception_ptr(ServiceDown()));
    f.api->release();
    f.settle();
    EXPECT_TRUE(f.errors.empty()) << "a failure of a suspended pass is dropped";
}
