// The session client on its hard paths, over a scripted store and session ending, on a
// manual clock; and a 401 on the real road of a call.
#include "PelloraCore/session/APIOperationGroups.h"
#include "PelloraCore/session/SessionClient.h"
#include "RUZadedaDUR/APIFailure.h"
#include "RUZadedaDUR/pipeline/URLSessionTransport.h"
#include "platform/runtime/Continuation.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/LogCapture.h"
#include "platform/runtime/testing/Recorder.h"
#include "platform/runtime/testing/RunTask.h"
#include "service-contract/PelloraAPIContract/client/Client.h"
#include "service-contract/testing/ServiceStandIn.h"

#include <deque>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using namespace PelloraCore;
using runtime::test::LogCapture;
using RUZadedaDUR::APIFailure;
namespace Schemas = PelloraAPIContract::Components::Schemas;

// The two faults lead to different paths. A locked store is a passing state that the client waits
// out, while the other fault is taken as final and shows in the log as keychain(-26276).
const std::int32_t locked = SessionStoreFailure::interactionNotAllowed;
const std::int32_t broken = SessionStoreFailure::internalError;

// The store as a test wants it: a session, a list, and failures per call.
class FakeStore final : public SessionStoring {
public:
    std::optional<StoredSession> session;
    QStringList signedOut;
    // A failure set here applies to each call until the test resets it. It is thrown before the
    // stored value is touched, so a failed save or clear leaves the old value in place.
    std::optional<std::int32_t> readFailure, saveFailure, clearFailure, listReadFailure, listSaveFailure;
    int reads = 0;
    int listReads = 0;

    std::optional<StoredSession> read() override
    {
        // Counted before the failure is thrown, so reads includes the attempts on a locked store.
        ++reads;
        if (readFailure)
            throw SessionStoreFailure::keychain(*readFailure);
        return session;
    }
    void save(const StoredSession& value) override
    {
        if (saveFailure)
            throw SessionStoreFailure::keychain(*saveFailure);
        session = value;
    }
    void clear() override
    {
        if (clearFailure)
            throw SessionStoreFailure::keychain(*clearFailure);
        session.reset();
    }
    QStringList readSignedOut() override
    {
        ++listReads;
        if (listReadFailure)
            throw SessionStoreFailure::keychain(*listReadFailure);
        return signedOut;
    }
    void saveSignedOut(const QStringList& tokens) override
    {
        if (listSaveFailure)
            throw SessionStoreFailure::keychain(*listSaveFailure);
        signedOut = tokens;
    }
};

// Ends tokens by a script: a failure per token, or a pause until the test lets it go.
class FakeEnding final : public SessionEnding {
public:
    std::map<QString, APIFailure> failures;
    bool pause = false;
    QStringList ended;
    std::deque<runtime::Continuation<void>> paused;

    runtime::Task<void> end(QString token) override
    {
        // Noted on entry, before a pause or a failure, so the list shows the tokens that were
        // tried and not those that were ended.
        ended.append(token);
        // While pause is set, each new call stops here, also one that begins after an earlier call
        // was released. A test therefore has to release in several turns.
        if (pause)
            co_await runtime::withContinuation<void>([this](runtime::Continuation<void> c) { paused.push_back(c); });
        if (auto found = failures.find(token); found != failures.end())
            throw found->second;
    }
    void releaseAll()
    {
        // A resumed run may go on to the next token and add a new pause to the queue. Taking the
        // entry off before resuming it keeps each continuation to a single resume.
        while (!paused.empty()) {
            auto next = paused.front();
            paused.pop_front();
            next.resume();
        }
    }
};

// Fills in just the token, the expiry and the account id. Tests tell sessions apart by the token
// and the account.
Schemas::SignedIn signedIn(const QString& token, const QString& accountId)
{
    Schemas::SignedIn answer;
    answer.session.token = token;
    answer.session.expiresAt = QStringLiteral("2030-01-01T00:00:00Z");
    answer.account.id = accountId;
    return answer;
}

// The members build on each other in the order they are declared: the client needs the store, the
// ending and the clock, and the subscription needs both the recorder and the client.
class Sessions : public ::testing::Test {
protected:
    std::shared_ptr<FakeStore> store = std::make_shared<FakeStore>();
    std::shared_ptr<FakeEnding> ending = std::make_shared<FakeEnding>();
    std::shared_ptr<runtime::ManualClock> clock = std::make_shared<runtime::ManualClock>();
    std::shared_ptr<SessionClient> client = SessionClient::create(store, ending, 2s, clock);
    runtime::test::Recorder<SessionState> states;
    // Attached before any test calls start(), so the recorder also holds the first restoring
    // state. Being declared after the recorder, the subscription is destroyed before it.
    runtime::AnyCancellable subscription = states.attach(client->statePublisher());
    LogCapture log;

    // Runs the call and returns the APIFailure it threw, or nothing if it succeeded. An exception
    // of another type passes through and fails the test.
    template <typename F>
    std::optional<APIFailure> tokenFailure(F call)
    {
        try {
            runtime::test::runTask(call);
        } catch (const APIFailure& failure) {
            return failure;
        }
        return std::nullopt;
    }
    std::optional<APIFailure> accessFailure()
    {
        return tokenFailure([this] { return client->accessToken(); });
    }
    // A failure isn't caught here, so asking for a token that can't be had fails the test instead
    // of giving an empty text.
    QString token()
    {
        return runtime::test::runTask([this] { return client->accessToken(); });
    }
};

TEST_F(Sessions, RestoringUntilStartedThenWhatTheStoreHolds)
{
    EXPECT_EQ(client->state(), SessionState::restoring());
    EXPECT_EQ(states.values, std::vector{SessionState::restoring()});

    // The store is filled after the client was created, so the signed-in state below shows that
    // the session is read by start().
    store->session = StoredSession{"t1", "a1"};
    client->start();
    EXPECT_EQ(client->state(), SessionState::signedIn("a1"));
    EXPECT_EQ(token(), "t1");

    auto empty = SessionClient::create(std::make_shared<FakeStore>(), ending, 2s, clock);
    empty->start();
    EXPECT_EQ(empty->state(), SessionState::signedOut());
}

TEST_F(Sessions, ALockedStoreIsReadAgainEveryRetryDelayUntilItOpens)
{
    // Both parts of the store are locked, as they would be together, and a token waits on the list
    // to show that no ending run begins on the way.
    store->readFailure = locked;
    store->listReadFailure = locked;
    store->signedOut = {"queued"};
    client->start();
    runtime::test::drainEvents();
    EXPECT_EQ(client->state(), SessionState::restoring());
    EXPECT_EQ(store->reads, 1);

    // The retry delay is 2 s. At 1999 ms no read may happen yet, and one more millisecond brings
    // the second. Reads therefore fall at 0, 2 and 4 s, and the one at 6 s finds the store open.
    clock->advance(1999ms);
    runtime::test::drainEvents();
    EXPECT_EQ(store->reads, 1);
    clock->advance(1ms);
    runtime::test::drainEvents();
    EXPECT_EQ(store->reads, 2);
    clock->advance(2s);
    runtime::test::drainEvents();
    EXPECT_EQ(store->reads, 3);
    // One line for each of the three reads; the locked list adds none of its own.
    EXPECT_EQ(LogCapture::count("The Keychain is locked; reading the session again soon"), 3);
    EXPECT_EQ(client->state(), SessionState::restoring());

    store->readFailure.reset();
    store->listReadFailure.reset();
    store->session = StoredSession{"t1", "a1"};
    clock->advance(2s);
    runtime::test::drainEvents();
    EXPECT_EQ(client->state(), SessionState::signedIn("a1"));
    // Ten seconds would have room for five more reads at the 2 s delay, so an unchanged count and
    // an empty clock show that the retrying has ended.
    clock->advance(10s);
    runtime::test::drainEvents();
    EXPECT_EQ(store->reads, 4) << "no read after the store opened";
    EXPECT_EQ(clock->pendingCount(), 0u);
    EXPECT_TRUE(ending->ended.isEmpty()) << "settling starts no ending run";
}

TEST_F(Sessions, ATokenAskedForWhileLockedIsAPassingFailureAndLaterTheToken)
{
    store->readFailure = locked;
    client->start();
    // A lock says nothing about whether there is a session. Answering offline lets the caller try
    // again, where signed out would be a final answer, and the state stays restoring for the same
    // reason.
    EXPECT_EQ(accessFailure(), APIFailure::offline());
    EXPECT_EQ(client->state(), SessionState::restoring());

    store->readFailure.reset();
    store->session = StoredSession{"t1", "a1"};
    // The clock hasn't moved since the lock was lifted, so it is the request for a token that
    // reads the store again, not the timed retry.
    EXPECT_EQ(token(), "t1");
    const int reads = store->reads;
    clock->advance(10s);
    runtime::test::drainEvents();
    EXPECT_EQ(store->reads, reads) << "the re-read task was cancelled";
}

TEST_F(Sessions, AReadThatFailsOtherwiseSignsOutWithOneLine)
{
    // Unlike a lock, this fault isn't waited out: the client settles as signed out within start(),
    // and asking for a token then fails as signed out, not as offline.
    store->readFailure = broken;
    client->start();
    EXPECT_EQ(client->state(), SessionState::signedOut());
    EXPECT_EQ(LogCapture::count("Couldn't read the kept session: keychain(-26276)"), 1);
    EXPECT_EQ(accessFailure(), APIFailure::signedOut());
}

TEST_F(Sessions, KeepingPublishesTheAccountAndAFailedSaveChangesNothing)
{
    client->start();
    client->keep(signedIn("t1", "a1"));
    EXPECT_EQ(client->state(), SessionState::signedIn("a1"));
    EXPECT_EQ(store->session, (StoredSession{"t1", "a1"}));
    EXPECT_EQ(token(), "t1");

    // With the save failing, keep throws to its caller and the first session stays in force, both
    // in the published state and in the token handed out. The caller has the error in hand, which
    // is why no line is logged.
    store->saveFailure = broken;
    const auto linesBefore = LogCapture::lines().size();
    EXPECT_THROW(client->keep(signedIn("t2", "a2")), SessionStoreFailure);
    EXPECT_EQ(client->state(), SessionState::signedIn("a1"));
    EXPECT_EQ(token(), "t1");
    EXPECT_EQ(LogCapture::lines().size(), linesBefore) << "a failed keep logs nothing";
}

TEST_F(Sessions, EveryAssignmentPublishesRepeatsIncluded)
{
    client->start();
    client->forget();
    client->forget();
    store->clearFailure = broken;
    client->forget();
    // One restoring state, one signed-out state from starting on an empty store, and one for each
    // of the three forgets. A publisher that dropped repeats would leave two. The last forget
    // publishes although clearing the store failed.
    EXPECT_EQ(states.values, (std::vector{SessionState::restoring(), SessionState::signedOut(),
                                            SessionState::signedOut(), SessionState::signedOut(),
                                            SessionState::signedOut()}));
    EXPECT_EQ(LogCapture::count("Couldn't clear the kept session: keychain(-26276)"), 1);
}

TEST_F(Sessions, ForgettingUnreachedQueuesTheTokenOnceAndEndsIt)
{
    ending->failures.emplace("t1", APIFailure::offline());
    // The token is on the list already when it becomes the current session, so queueing it again
    // would show as a second entry.
    store->signedOut = {"t1"};
    client->keep(signedIn("t1", "a1"));
    // Lets the run started by keep finish first, so that its try and the try after the forget are
    // counted separately.
    runtime::test::drainEvents();
    client->forgetUnreached();
    EXPECT_EQ(client->state(), SessionState::signedOut());
    // Checked before events are drained: the queueing is done within the call itself, while the
    // ending follows later.
    EXPECT_EQ(store->signedOut, QStringList{"t1"});
    runtime::test::drainEvents();
    EXPECT_EQ(ending->ended.count("t1"), 2) << "the keep's run and the forget's run each tried it";
    EXPECT_EQ(store->signedOut, QStringList{"t1"}) << "offline keeps it";

    ending->ended.clear();
    // There is no session to queue this time, but the call still starts a run over what is on the
    // list, so the waiting token is tried again.
    client->forgetUnreached();
    EXPECT_EQ(store->signedOut, QStringList{"t1"}) << "nothing queued while signed out";
    runtime::test::drainEvents();
    EXPECT_EQ(ending->ended, QStringList{"t1"});
}

TEST_F(Sessions, AFailedQueueingIsLoggedAndTheSessionIsStillForgotten)
{
    client->keep(signedIn("t1", "a1"));
    // Queueing is the step that fails here. It may cost a log line but must not keep the user
    // signed in, so the session is cleared all the same.
    store->listSaveFailure = broken;
    client->forgetUnreached();
    EXPECT_EQ(client->state(), SessionState::signedOut());
    EXPECT_EQ(store->session, std::nullopt);
    EXPECT_EQ(LogCapture::count("Couldn't keep the signed-out session: keychain(-26276)"), 1);
}

TEST_F(Sessions, EndingRunsDropTokensByVerdict)
{
    // first and second are the failures given to tokens A and B, none meaning success. left is
    // what stays on the list after one run, and tried is what the run reached.
    struct Case {
        const char* name;
        std::optional<APIFailure> first;
        std::optional<APIFailure> second;
        QStringList left;
        QStringList tried;
    };
    // Success, a 401 and a 404 settle a token: it is dropped and the run goes on. Offline, a 503
    // and an unreadable answer may pass: the token is kept and the run stops. So with a 503 for A,
    // B isn't tried and both stay, while with B offline, A is already gone and B stays.
    const std::vector<Case> cases{
        {"both end", std::nullopt, std::nullopt, {}, {"A", "B"}},
        {"second offline", std::nullopt, APIFailure::offline(), {"B"}, {"A", "B"}},
        {"first offline", APIFailure::offline(), std::nullopt, {"A", "B"}, {"A"}},
        {"first 401", APIFailure::signedOut(), std::nullopt, {}, {"A", "B"}},
        {"first 503", APIFailure::server(503), std::nullopt, {"A", "B"}, {"A"}},
        {"first 404", APIFailure::server(404), std::nullopt, {}, {"A", "B"}},
        {"first unreadable", APIFailure::invalidResponse(), std::nullopt, {"A", "B"}, {"A"}},
    };
    for (const auto& c : cases) {
        store->signedOut = {"A", "B"};
        ending->ended.clear();
        // emplace doesn't replace an entry that exists, so a failure left from the case before
        // would win over the new one.
        ending->failures.clear();
        if (c.first)
            ending->failures.emplace("A", *c.first);
        if (c.second)
            ending->failures.emplace("B", *c.second);
        client->endSignedOut();
        runtime::test::drainEvents(10);
        EXPECT_EQ(store->signedOut, c.left) << c.name;
        EXPECT_EQ(ending->ended, c.tried) << c.name;
    }
}

TEST_F(Sessions, AFailedDropStopsTheRunAndKeepsTheToken)
{
    store->signedOut = {"A", "B"};
    // Ending A succeeds, but the shortened list can't be saved. The run stops before B, and as A
    // is still listed, a later run would try it again.
    store->listSaveFailure = broken;
    client->endSignedOut();
    runtime::test::drainEvents(10);
    EXPECT_EQ(ending->ended, QStringList{"A"});
    EXPECT_EQ(store->signedOut, (QStringList{"A", "B"}));
    EXPECT_EQ(LogCapture::count("Couldn't drop the ended session: keychain(-26276)"), 1);
}

TEST_F(Sessions, OverlappingRunsEndEachTokenAtMostTwiceAndEmptyTheList)
{
    store->signedOut = {"A", "B"};
    ending->pause = true;
    client->endSignedOut();
    client->endSignedOut();
    runtime::test::drainEvents();
    // Both runs have read the full list before either has ended a token, so each begins with A.
    EXPECT_EQ(ending->ended, (QStringList{"A", "A"}));
    // pause stays set, so each release only takes the runs to their next token. The bound of five
    // turns keeps a run that never finishes from hanging the test.
    for (int turn = 0; turn < 5 && !ending->paused.empty(); ++turn) {
        ending->releaseAll();
        runtime::test::drainEvents();
    }
    EXPECT_TRUE(store->signedOut.isEmpty());
    // Two runs can each try a token once, so two is the most a token may see, whether or not the
    // later run notices that it has already been dropped.
    EXPECT_LE(ending->ended.count("A"), 2);
    EXPECT_LE(ending->ended.count("B"), 2);
}

TEST_F(Sessions, AListThatCannotBeReadEndsTheRunSilently)
{
    store->signedOut = {"A"};
    // The list stays where it is for a later run, so a locked store is neither logged nor treated
    // as an empty list here.
    store->listReadFailure = locked;
    const auto linesBefore = LogCapture::lines().size();
    client->endSignedOut();
    runtime::test::drainEvents();
    EXPECT_TRUE(ending->ended.isEmpty());
    EXPECT_EQ(LogCapture::lines().size(), linesBefore);
}

TEST_F(Sessions, ARefreshedTokenIsNeverGivenAndSignsOut)
{
    client->keep(signedIn("t1", "a1"));
    // A refreshed token is asked for after the service has refused the current one. There is no
    // second token to give, so the call fails and the session ends.
    EXPECT_EQ(tokenFailure([this] { return client->refreshedAccessToken(); }), APIFailure::signedOut());
    EXPECT_EQ(client->state(), SessionState::signedOut());
    EXPECT_TRUE(store->signedOut.isEmpty()) << "a refused token is not queued";
}

// Only a session the service refused counts as ended by it, and the reason is set
// before the signed-out state goes out (the sign-in screen it brings reads it then).
TEST_F(Sessions, ASessionTheServiceRefusedIsToldApartFromASignOut)
{
    struct Case {
        const char* what;
        std::function<void()> end;
        bool byService;
    };
    // Holds what endedByService() answers at the moment each signed-out state arrives. A reason
    // set after publishing would be recorded here as false, even if it read true once the call was
    // over.
    std::vector<bool> seenWithState;
    auto seen = client->statePublisher().sink([&](const SessionState& state) {
        if (state == SessionState::signedOut())
            seenWithState.push_back(client->endedByService());
    });
    const Case cases[] = {
        {"a refused token", [&] { tokenFailure([this] { return client->refreshedAccessToken(); }); }, true},
        {"the user's sign-out", [&] { client->forget(); }, false},
        {"a sign-out the service did not confirm", [&] { client->forgetUnreached(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Signing in again also clears the reason, which the first case leaves true. Without this
        // the later cases would start from its result.
        client->keep(signedIn("t1", "a1"));
        EXPECT_FALSE(client->endedByService());
        seenWithState.clear();
        c.end();
        EXPECT_EQ(client->endedByService(), c.byService);
        // The braces make a list with one element, so this also checks that each way of ending
        // publishes signed out exactly once.
        EXPECT_EQ(seenWithState, std::vector<bool>{c.byService});
    }
    // A second refusal of the same token keeps the reason; signing in clears it.
    client->keep(signedIn("t1", "a1"));
    tokenFailure([this] { return client->refreshedAccessToken(); });
    // The client is already signed out when this second refusal comes, as when two calls in flight
    // are both answered 401.
    tokenFailure([this] { return client->refreshedAccessToken(); });
    EXPECT_TRUE(client->endedByService());
    client->keep(signedIn("t2", "a1"));
    EXPECT_FALSE(client->endedByService());
}

TEST_F(Sessions, A401OnTheRoadOfACallSignsOutAfterOneRequest)
{
    PelloraAPIContract::Testing::ServiceStandIn service;
    // This call needs a session, so it passes through the bearer middleware, which takes its token
    // from the session client under test.
    service.answerError("setPushDevice", 401, "signed_out");
    client->keep(signedIn("t1", "a1"));
    auto http = std::make_shared<http::NetworkSession>(http::SessionConfiguration::loopbackTesting());
    auto transport = std::make_shared<RUZadedaDUR::URLSessionTransport>(http, APIOperationGroups::bodyLimits());
    auto bearer = std::make_shared<RUZadedaDUR::BearerMiddleware>(client, APIOperationGroups::unauthenticated(),
                                                                  APIOperationGroups::bodyLimits());
    auto api = std::make_shared<PelloraAPIContract::Client>(service.origin(), RUZadedaDUR::URLSessionTransport::compact(),
                                                            transport,
                                                            std::vector<std::shared_ptr<apiclient::ClientMiddleware>>{bearer});
    Schemas::PushDevice device;
    device.token = QStringLiteral("00ff");
    auto failure = tokenFailure([api, device]() -> runtime::Task<void> {
        try {
            co_await api->setPushDevice({device});
        } catch (...) {
            // tokenFailure catches APIFailure alone, so whatever the generated client throws is
            // turned into one first.
            throw APIFailure::from(std::current_exception());
        }
    });
    EXPECT_EQ(failure, APIFailure::signedOut());
    // Stops the test if nothing was sent, since the next line reads the first request. One request
    // also means that the 401 led to no second try with another token.
    ASSERT_EQ(service.requests("setPushDevice").size(), 1u);
    EXPECT_EQ(service.requests("setPushDevice")[0].header("Authorization"), "Bearer t1");
    EXPECT_EQ(client->state(), SessionState::signedOut());
    EXPECT_EQ(store->session, std::nullopt);
    EXPECT_TRUE(store->signedOut.isEmpty());
}

TEST_F(Sessions, NoTokenReachesTheLog)
{
    const QString secret = QStringLiteral("secret-token-value");
    // Three failures are provoked in turn, each with its own log line: reading the session,
    // queueing the token on sign-out and dropping it after it was ended. The last two happen while
    // the secret token is in hand.
    store->readFailure = broken;
    client->start();
    store->readFailure.reset();
    store->listSaveFailure = broken;
    client->keep(signedIn(secret, "a1"));
    client->forgetUnreached();
    store->listSaveFailure.reset();
    store->signedOut = {secret};
    store->listSaveFailure = broken;
    client->endSignedOut();
    runtime::test::drainEvents(10);
    // Without a lower bound, the loop below would pass on an empty log and prove nothing.
    EXPECT_GE(LogCapture::lines().size(), 3);
    for (const auto& line : LogCapture::lines())
        EXPECT_FALSE(line.contains(secret)) << line.toStdString();
}

} // namespace
