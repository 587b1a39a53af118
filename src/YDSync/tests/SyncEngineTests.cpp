// The engine's passes against a stand-in of the service, on real database files, with
// a manual clock for every wait.

#include "YDSync/SyncEngine.h"
#include "YDSync/SyncStores.h"
#include "YDSync/testing/SyncTesting.h"
#include "platform/runtime/testing/RunTask.h"

#include <QDir>
#include <QTemporaryDir>

#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using namespace YDSync;
using namespace YDSync::testing;
using namespace std::chrono_literals;
using runtime::test::drainEvents;
using runtime::test::runUntil;

namespace {

// Holds all that an engine is made from, and makes the engine late: a test first changes the
// policy, byte budget, domains or service, then calls makeEngine, directly or through
// startAndWaitForReports. What the engine publishes is collected in reports, statuses and
// feedChanges.
class SyncEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        pool = openDatabase(QDir(folder.path()).filePath("library.sqlite"));
        // Reads the service through the fixture, so a test may assign a new FakeService without
        // setting the handler again.
        transport->handler = [this](const SyncRequest& request) { return service.answer(request); };
        // Retry and recovery waits sleep on the manual clock and so end only when a test advances
        // it.
        policy.sleep = SyncRetryPolicy::sleepingOn(clock);
    }

    void TearDown() override
    {
        // The engine stops before the pool closes, since a pass still running would use the
        // database. Tests that never made an engine, or reset it, skip this.
        if (engine)
            runtime::test::runTask([engine = engine]() { return engine->stop(); });
        subscriptions.clear();
        pool->close();
    }

    // Fills the dependencies from the fixture's present values, so later changes to policy or
    // maximumRequestBytes need a new engine. Without domains it uses notes alone.
    void makeEngine(SyncDomains domains = {})
    {
        SyncEngine::Dependencies dependencies;
        dependencies.database = pool;
        dependencies.transport = transport;
        dependencies.domains = domains.empty() ? SyncDomains{notes} : domains;
        dependencies.reachability = reachability;
        dependencies.lifecycle = lifecycle;
        dependencies.retryPolicy = policy;
        dependencies.maximumRequestBytes = maximumRequestBytes;
        dependencies.now = [] { return QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC); };
        engine = SyncEngine::create(dependencies);
        // Subscribed before any start, so nothing is missed. The status publisher sends its
        // current value at once, which is why the expected lists of statuses begin with idle.
        subscriptions.push_back(engine->reports().sink([this](const SyncPassReport& report) { reports.push_back(report); }));
        subscriptions.push_back(engine->statusPublisher().sink([this](const SyncStatus& status) { statuses.push_back(status); }));
        subscriptions.push_back(engine->feedChanges().sink([this](const std::monostate&) { ++feedChanges; }));
    }

    void startAndWaitForReports(std::size_t count)
    {
        if (!engine)
            makeEngine();
        engine->start();
        waitForReports(count);
    }

    // count is the total since reports was last cleared, not the number of further reports. A
    // failed ASSERT here leaves only this helper, and the calling test goes on.
    void waitForReports(std::size_t count)
    {
        ASSERT_TRUE(runUntil([&] { return reports.size() >= count; }));
    }

    void waitForRequests(std::size_t count)
    {
        ASSERT_TRUE(runUntil([&] { return transport->requests.size() >= count; }));
    }

    // Lets the pending timer fire and the task that sleeps on it go on.
    void waitForTimer() { ASSERT_TRUE(runUntil([&] { return clock->pendingCount() == 1; })); }

    QUuid edit(const QString& id, const QString& title, const QString& table = "note")
    {
        return pool->writeSync([=](sql::Connection& db) { return editNote(db, id, title, table); });
    }

    template <class F>
    auto read(F work)
    {
        return pool->readSync(std::move(work));
    }

    // For queries that yield one non-null number, such as COUNT(*): the result is dereferenced
    // unchecked.
    std::int64_t count(const QString& sql)
    {
        return read([sql](sql::Connection& db) { return *db.fetchValue<std::int64_t>(sql); });
    }

    // Declared first and so destroyed last: the directory is removed after the pool and the engine
    // are let go.
    QTemporaryDir folder;
    std::shared_ptr<sql::DatabasePool> pool;
    std::shared_ptr<runtime::ManualClock> clock = std::make_shared<runtime::ManualClock>();
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::shared_ptr<NoteDomain> notes = std::make_shared<NoteDomain>("note");
    std::shared_ptr<FakeReachability> reachability = std::make_shared<FakeReachability>();
    std::shared_ptr<FakeLifecycle> lifecycle = std::make_shared<FakeLifecycle>();
    SyncRetryPolicy policy;
    std::int64_t maximumRequestBytes = 4'500'000;
    FakeService service;
    std::shared_ptr<SyncEngine> engine;
    std::vector<runtime::AnyCancellable> subscriptions;
    std::vector<SyncPassReport> reports;
    std::vector<SyncStatus> statuses;
    int feedChanges = 0;
};

// Accepts each change at version 1 and sends no rows and no served domains. The default feed is
// FakeService's, so a test can swap one for the other without the engine seeing a changed feed.
SyncResponse answerFrom(const SyncRequest& request, std::int64_t cursor, bool hasMore, QString feed = "feed-1")
{
    SyncResponse response;
    for (const auto& change : request.changes)
        response.accepted.push_back(SyncAcknowledgement{change.domain, change.id, change.mutationId, 1});
    response.cursor = cursor;
    response.hasMore = hasMore;
    response.feed = feed;
    return response;
}

} // namespace

// The seeded rows take sequences 1 to 250. The first exchange pulls 1 to 100; the second pushes
// the three edits, which become 251 to 253, and pulls 101 to 200; the third pulls the remaining 53
// rows.
TEST_F(SyncEngineTest, APassPushesAndPullsInPages)
{
    service.seed("note", 250);
    service.pageSize = 100;
    edit("mine-1", "One");
    edit("mine-2", "Two");
    edit("mine-3", "Three");
    startAndWaitForReports(1);

    const auto& requests = transport->requests;
    ASSERT_EQ(requests.size(), 3u);
    // The first exchange of a new database only pulls: no feed, floor or changes yet.
    EXPECT_EQ(requests[0].cursor, 0);
    EXPECT_TRUE(requests[0].changes.empty());
    EXPECT_EQ(requests[0].domains, std::vector<QString>{"note"});
    EXPECT_FALSE(requests[0].feed || requests[0].floor || requests[0].sequence);
    EXPECT_EQ(requests[1].changes.size(), 3u);
    EXPECT_EQ(requests[1].feed, "feed-1");
    // The sequence numbers requests that carry changes: this is the first such request, and the
    // pull after it has none.
    EXPECT_EQ(requests[1].sequence, 1);
    EXPECT_EQ(requests[1].cursor, 100);
    EXPECT_EQ(requests[2].cursor, 200);
    EXPECT_FALSE(requests[2].sequence);

    const SyncPassReport& report = reports[0];
    EXPECT_EQ(report.outcome, SyncPassOutcome::idle);
    EXPECT_FALSE(report.failure);
    EXPECT_EQ(report.exchanges, 3);
    EXPECT_EQ(report.accepted, 3);
    EXPECT_EQ(report.cursorLag, 0);
    EXPECT_EQ(report.backlog, (SyncBacklog{0, std::nullopt, 0}));
    EXPECT_EQ(statuses, (std::vector<SyncStatus>{SyncStatus::idle, SyncStatus::syncing, SyncStatus::idle}));

    // The 250 seeded rows and the three edits.
    EXPECT_EQ(count("SELECT COUNT(*) FROM note"), 253);
    EXPECT_EQ(count("SELECT COUNT(*) FROM note WHERE pendingMutationId IS NOT NULL"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ydSyncEditOrder"), 0);
    // The mirror of server rows has the edits too: the service put them in its feed, and the third
    // page brought them back.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ydSyncServerRow"), 253);
    EXPECT_EQ(read([](sql::Connection& db) { return SyncCursorStore::feedCursor(db); }), 253);
    EXPECT_EQ(read([](sql::Connection& db) { return note(db, "mine-2"); })->version, 1);
    EXPECT_FALSE(engine->passTask());
}

TEST_F(SyncEngineTest, RequestsDuringAPassAreCoalesced)
{
    // The manual clock holds each send for a second, which keeps the pass in flight while further
    // passes are asked for.
    transport->clock = clock;
    transport->delay = 1s;
    makeEngine();
    engine->start();
    waitForRequests(1);
    const auto task = engine->passTask();
    engine->requestPass();
    engine->requestPass();
    engine->requestPass();
    // The same task as before: asking during a pass starts no second one beside it.
    EXPECT_EQ(engine->passTask(), task);
    // Taken in at the next turn: one more exchange, no further pass.
    clock->advance(1s);
    waitForRequests(2);
    clock->advance(1s);
    waitForReports(1);
    drainEvents();
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].exchanges, 2);
    // Equal counters mean that no request is left owing a pass.
    EXPECT_EQ(engine->coveredPasses(), engine->requestedPasses());

    // Requests that come once the final turn has begun make exactly one more pass.
    transport->delay = {};
    // Subscribing delivers the current idle status at once, so the sink must start unarmed or it
    // would ask for passes straight away. It disarms itself before asking, so only one idle status
    // sets off the three requests.
    bool armed = false;
    subscriptions.push_back(engine->statusPublisher().sink([&](const SyncStatus& status) {
        if (status == SyncStatus::idle && armed) {
            armed = false;
            engine->requestPass();
            engine->requestPass();
            engine->requestPass();
        }
    }));
    armed = true;
    engine->requestPass();
    // One report from the first half, one for the request just above and one for the three made by
    // the sink. The events are then drained to show that no fourth follows.
    waitForReports(3);
    drainEvents(10);
    EXPECT_EQ(reports.size(), 3u);
    EXPECT_FALSE(engine->passTask());
    // The sink refers to a local variable, so it has to go before the test returns; it is the last
    // one added.
    subscriptions.pop_back();
}

// Each answer moves the cursor by one, so every exchange makes progress, and the 150th is the
// first to say there is no more. One report covers all 150 although syncing is published twice,
// once for each stretch of the pass.
TEST_F(SyncEngineTest, APassStopsAfterAHundredTurnsAndGoesOn)
{
    int sent = 0;
    transport->handler = [&](const SyncRequest& request) {
        ++sent;
        return answerFrom(request, request.cursor + 1, sent < 150);
    };
    startAndWaitForReports(1);
    EXPECT_EQ(sent, 150);
    EXPECT_EQ(reports[0].exchanges, 150);
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(statuses, (std::vector<SyncStatus>{SyncStatus::idle, SyncStatus::syncing, SyncStatus::syncing,
                                                 SyncStatus::idle}));
}

TEST_F(SyncEngineTest, ARefusedChangeIsIsolatedAndSetAside)
{
    startAndWaitForReports(1); // learns the feed and the served domains
    // Edited first, so it stands at the front of the edit order and stays in the half that is sent
    // at every halving.
    const QUuid bad = edit("bad", "Bad");
    for (int i = 0; i < 7; ++i)
        edit(QStringLiteral("good-%1").arg(i), "Good");
    // Cleared so that the indexes below count from the first request of the second pass.
    transport->requests.clear();
    transport->handler = [&](const SyncRequest& request) {
        for (const auto& change : request.changes)
            if (change.mutationId == bad)
                throw SyncTransportError(SyncTransportError::Code::invalid);
        return service.answer(request);
    };
    engine->requestPass();
    waitForReports(2);

    std::vector<std::size_t> sizes;
    std::vector<std::optional<std::int64_t>> sequences;
    for (const auto& request : transport->requests) {
        sizes.push_back(request.changes.size());
        sequences.push_back(request.sequence);
    }
    // Halving, the empty probe, the change alone once more, then the rest.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{8, 4, 2, 1, 0, 1, 7}));
    // The probe carries no changes and so takes no sequence: the requests are numbered 1, 2, 3, 4,
    // none, 5, 6.
    EXPECT_FALSE(sequences[4]);
    EXPECT_EQ(sequences[3], 4);
    EXPECT_EQ(sequences[5], 5);
    const SyncPassReport& report = reports[1];
    EXPECT_EQ(report.outcome, SyncPassOutcome::idle);
    EXPECT_EQ(report.setAside, 1);
    EXPECT_EQ(report.exchanges, 7);
    EXPECT_EQ(report.accepted, 7);
    // The service never had this row, so setting the change aside leaves nothing to go back to and
    // the row disappears.
    EXPECT_FALSE(read([](sql::Connection& db) { return note(db, "bad"); }));
    EXPECT_EQ(count("SELECT COUNT(*) FROM note WHERE pendingMutationId IS NOT NULL"), 0);
}

TEST_F(SyncEngineTest, IsolationFailuresEndThePass)
{
    startAndWaitForReports(1);
    // A probe that is refused as invalid too: the service refuses everything.
    edit("a", "A");
    transport->handler = [](const SyncRequest&) -> SyncResponse {
        throw SyncTransportError(SyncTransportError::Code::invalid);
    };
    engine->requestPass();
    waitForReports(2);
    EXPECT_EQ(reports[1].failure, SyncPassFailure::refused);
    // A single change cannot be halved: one exchange sends it, the second is the empty probe.
    EXPECT_EQ(reports[1].exchanges, 2);
    // Without changes, invalid is the failure itself.
    pool->writeSync([](sql::Connection& db) { db.execute("DELETE FROM note"); });
    engine->requestPass();
    waitForReports(3);
    EXPECT_EQ(reports[2].failure, SyncPassFailure::invalid);
}

TEST_F(SyncEngineTest, AChangeTooLargeForTheBudgetIsSetAside)
{
    // Has to be set before the engine is made. The title of 1000 characters alone exceeds 400
    // bytes, while the small change fits.
    maximumRequestBytes = 400;
    startAndWaitForReports(1);
    edit("huge", QString(1000, 'x'));
    edit("small", "s");
    engine->requestPass();
    waitForReports(2);
    EXPECT_EQ(reports[1].outcome, SyncPassOutcome::idle);
    EXPECT_EQ(reports[1].setAside, 1);
    EXPECT_FALSE(read([](sql::Connection& db) { return note(db, "huge"); }));
    EXPECT_EQ(read([](sql::Connection& db) { return note(db, "small"); })->pendingMutationId, std::nullopt);

    // A budget below the empty request refuses a pass with something to send.
    runtime::test::runTask([stopped = engine]() { return stopped->stop(); });
    // Drops the sinks on the stopped engine, so that what is collected from here on comes from the
    // new one.
    subscriptions.clear();
    reports.clear();
    maximumRequestBytes = 10;
    // The new engine runs over the same database, where the feed and the served domains are
    // already known, so its first exchange has the edit to send.
    makeEngine();
    edit("another", "a");
    startAndWaitForReports(1);
    EXPECT_EQ(reports.back().failure, SyncPassFailure::refused);
}

TEST_F(SyncEngineTest, OnlyOneResetPerPass)
{
    service.seed("note", 3);
    startAndWaitForReports(1);
    // Planted so that the count further down shows the reset clearing unreadable rows as well.
    pool->writeSync([](sql::Connection& db) { SyncUnreadableRows::record("note", "x", 2, db); });
    auto reset = [](const SyncRequest& request) {
        // Says there is more, so the pass asks again after the first reset and meets the second
        // one.
        SyncResponse response = answerFrom(request, 1, true);
        response.reset = true;
        response.floor = 1;
        return response;
    };
    transport->script = {reset, reset};
    engine->requestPass();
    waitForReports(2);
    EXPECT_EQ(reports[1].failure, SyncPassFailure::serverMadeNoProgress);
    // The first reset is carried out and counted; the second ends the pass before the domain is
    // reset again.
    EXPECT_EQ(reports[1].resets, 1);
    EXPECT_EQ(notes->resets.load(), 1);
    // The reset emptied the mirror of its three rows, and the answer brought none to refill it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ydSyncServerRow"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ydSyncUnreadableRow"), 0);
    // Cursor and floor are those of the reset answer, not the 3 reached by the first pass.
    EXPECT_EQ(read([](sql::Connection& db) { return SyncCursorStore::feedCursor(db); }), 1);
    EXPECT_EQ(read([](sql::Connection& db) { return SyncCursorStore::floor(db); }), 1);
    // This failure leaves a recovery waiting, which a changed feed does not.
    EXPECT_TRUE(engine->recoveryTask());
}

TEST_F(SyncEngineTest, AnAnswerFromAnotherFeedEndsThePassWithoutRecovery)
{
    startAndWaitForReports(1);
    // A pending edit gives the foreign answer something to acknowledge, so its mark shows whether
    // any of that answer was applied.
    edit("a", "A");
    service.feed = "feed-2";
    engine->requestPass();
    waitForReports(2);
    EXPECT_EQ(reports[1].failure, SyncPassFailure::feedChanged);
    EXPECT_FALSE(reports[1].backlog);
    EXPECT_EQ(feedChanges, 1);
    EXPECT_EQ(engine->status(), SyncStatus::failed);
    EXPECT_FALSE(engine->recoveryTask());
    // Nothing of the answer was applied.
    EXPECT_TRUE(read([](sql::Connection& db) { return note(db, "a"); })->pendingMutationId);

    // The transport's own signal (HTTP 409 "sync_feed_changed") ends it the same way.
    transport->script = {failWith(SyncTransportError::Code::feedChanged)};
    engine->requestPass();
    waitForReports(3);
    EXPECT_EQ(reports[2].failure, SyncPassFailure::feedChanged);
    // Each pass that ends this way announces the change again, even though the engine was told
    // before.
    EXPECT_EQ(feedChanges, 2);
}

// Each wait is the base delay plus at most half a second. For the first, the timer is still
// pending at 2s less 1ns, and by 2.5s the next request has gone out; the same holds for 4s and 8s.
TEST_F(SyncEngineTest, PassingNetworkTroubleIsRetriedWithGrowingDelays)
{
    transport->handler = failWith(SyncTransportError::Code::offline);
    makeEngine();
    engine->start();
    waitForRequests(1);
    for (auto base : {2s, 4s, 8s}) {
        waitForTimer();
        clock->advance(base - 1ns);
        drainEvents();
        const auto before = transport->requests.size();
        EXPECT_EQ(clock->pendingCount(), 1u);
        clock->advance(500ms + 1ns);
        waitForRequests(before + 1);
    }
    waitForReports(1);
    EXPECT_EQ(reports[0].outcome, SyncPassOutcome::failed);
    EXPECT_EQ(reports[0].failure, SyncPassFailure::networkLost);
    // Three retries after the first attempt make the four exchanges.
    EXPECT_EQ(reports[0].retries, 3);
    EXPECT_EQ(reports[0].exchanges, 4);
    EXPECT_EQ(engine->status(), SyncStatus::failed);

    // The recovery comes after 60 seconds; with nothing pending it runs no pass.
    waitForTimer();
    clock->advance(59s);
    drainEvents();
    // The attempt stays counted until its timer fires. At 60 seconds the recovery finds no pending
    // change, sets the count back to 0 and sends nothing, so the requests stay at four.
    EXPECT_EQ(engine->recoveryAttempts(), 1);
    clock->advance(1s);
    ASSERT_TRUE(runUntil([&] { return engine->recoveryAttempts() == 0; }));
    EXPECT_EQ(transport->requests.size(), 4u);
}

TEST_F(SyncEngineTest, RecoveriesRunPassesWhileChangesWait)
{
    // Without retries a failed exchange ends its pass at once, so the only timer left on the clock
    // is the recovery's.
    policy.maximumRetries = 0;
    transport->handler = failWith(SyncTransportError::Code::unavailable);
    startAndWaitForReports(1);
    EXPECT_EQ(reports[0].failure, SyncPassFailure::unavailable);
    EXPECT_EQ(reports[0].exchanges, 1);
    // Pending edits only count in served domains, so let the service name them first.
    pool->writeSync([](sql::Connection& db) {
        // Written straight into the store because this test's service never gives an answer that
        // could name its domains.
        SyncServerDomainStore::replace({"note"}, db);
        editNote(db, "a", "A");
    });
    waitForTimer();
    clock->advance(60s);
    waitForReports(2);
    // The recovery ran a pass that failed too, so the next attempt is already counted, with a
    // longer wait of 300 seconds.
    EXPECT_EQ(engine->recoveryAttempts(), 2);
    // In the background a recovery does nothing and keeps the count.
    lifecycle->send(YDLifecycle::AppLifecycleEvent::background);
    waitForTimer();
    // A copy of the handle, so the test can follow this very task to its end whatever the engine
    // does with its own.
    const auto recovery = *engine->recoveryTask();
    clock->advance(300s);
    ASSERT_TRUE(runUntil([&] { return recovery.isFinished(); }));
    drainEvents();
    EXPECT_EQ(reports.size(), 2u);
    EXPECT_EQ(engine->recoveryAttempts(), 2);
    // Coming back to the front asks for a pass, and the next wait is longer.
    lifecycle->send(YDLifecycle::AppLifecycleEvent::willEnterForeground);
    waitForReports(3);
    waitForTimer();
    // The waits so far were 60 and 300 seconds; after the third failure even 899 seconds bring no
    // pass.
    clock->advance(899s);
    drainEvents();
    EXPECT_EQ(reports.size(), 3u);
    EXPECT_EQ(engine->recoveryAttempts(), 3);
}

TEST_F(SyncEngineTest, OfflineReachability)
{
    reachability->set(YDPlatformInterface::NetworkReachabilityState::offline);
    startAndWaitForReports(1);
    // Being offline is an outcome and not a failure: the report still has its backlog, but nothing
    // was sent and no recovery is set up.
    EXPECT_EQ(reports[0].outcome, SyncPassOutcome::offline);
    EXPECT_FALSE(reports[0].failure);
    EXPECT_TRUE(reports[0].backlog);
    EXPECT_EQ(engine->status(), SyncStatus::offline);
    EXPECT_TRUE(transport->requests.empty());
    EXPECT_FALSE(engine->recoveryTask());

    // The change to online starts the pass by itself; the test asks for none.
    reachability->set(YDPlatformInterface::NetworkReachabilityState::online);
    waitForReports(2);
    EXPECT_EQ(reports[1].outcome, SyncPassOutcome::idle);

    // A network failure while reachability is not online ends the pass offline.
    transport->script = {[&](const SyncRequest&) -> SyncResponse {
        // Set before the throw, so that the engine finds reachability no longer online when it
        // handles the error.
        reachability->set(YDPlatformInterface::NetworkReachabilityState::unknown);
        throw SyncTransportError(SyncTransportError::Code::serverUnreachable);
    }};
    engine->requestPass();
    waitForReports(3);
    EXPECT_EQ(reports[2].outcome, SyncPassOutcome::offline);
    // No retry follows, unlike the same kind of trouble while reachability says online.
    EXPECT_EQ(reports[2].exchanges, 1);
}

TEST_F(SyncEngineTest, PassErrorsOfItsOwn)
{
    // An answer that says there is more without moving the cursor.
    transport->handler = [](const SyncRequest& request) { return answerFrom(request, request.cursor, true); };
    startAndWaitForReports(1);
    EXPECT_EQ(reports[0].failure, SyncPassFailure::serverMadeNoProgress);

    // A domain that keeps an answered change pending.
    transport->handler = [this](const SyncRequest& request) { return service.answer(request); };
    // A pass that succeeds comes first: answerFrom names no served domains, and an edit travels
    // only once its domain is known to be served.
    engine->requestPass();
    waitForReports(2);
    notes->ignoreAcknowledgements = true;
    edit("a", "A");
    engine->requestPass();
    waitForReports(3);
    EXPECT_EQ(reports[2].failure, SyncPassFailure::answeredChangeStillPending);
    // The service did accept the change, and the report counts it even though the domain left the
    // row pending.
    EXPECT_EQ(reports[2].accepted, 1);
}

TEST_F(SyncEngineTest, HorizonsAndUnservedDomains)
{
    auto tags = std::make_shared<TagDomain>("tag");
    // The domain names this row when asked what to forget, and the engine then drops it from the
    // mirror.
    notes->forget = {"n0"};
    service.seed("note", 150);
    makeEngine({notes, tags});
    int answers = 0;
    transport->handler = [&](const SyncRequest& request) {
        SyncResponse response = service.answer(request);
        // Both answers of the first pass carry h1, and the answer of the second pass carries h2.
        response.horizon = ++answers <= 2 ? QStringLiteral("h1") : QStringLiteral("h2");
        return response;
    };
    edit("t", "T", "tag");
    startAndWaitForReports(1);
    // 150 rows make two pages; the edit in tag adds no exchange.
    EXPECT_EQ(answers, 2);
    // Two answers with the same horizon ask each domain once. The new horizon of the second pass
    // asks again, which brings the count to 2.
    EXPECT_EQ(notes->forgetQueries.load(), 1);
    EXPECT_EQ(tags->forgetQueries.load(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ydSyncServerRow WHERE id = 'n0'"), 0);
    engine->requestPass();
    waitForReports(2);
    EXPECT_EQ(notes->forgetQueries.load(), 2);
    // The service serves only "note": the tag edit never travels.
    for (const auto& request : transport->requests)
        for (const auto& change : request.changes)
            EXPECT_NE(change.domain, "tag");
    // The request names all of the engine's domains, served or not.
    EXPECT_EQ(transport->requests[0].domains, (std::vector<QString>{"note", "tag"}));
    // The backlog still counts it; a recovery would not (it reads only served domains).
    EXPECT_EQ(reports[1].backlog->pendingEdits, 1);
    EXPECT_TRUE(read([tags](sql::Connection& db) {
        return SyncEngine::readPendingBatch(db, {tags}, 1).changes.empty();
    }));
}

// One page mixing domains: each domain gets its own rows in the answer's order (a later
// copy of a row wins), a row of no domain only reaches the mirror, and two domains of one
// name both get the rows.
TEST_F(SyncEngineTest, EachDomainAppliesItsShareOfAMixedPage)
{
    auto row = [](const QString& domain, const QString& id, std::int64_t version, const QString& title) {
        SyncRow row;
        row.domain = domain;
        row.id = id;
        row.version = version;
        row.fields = SyncJSON::object({{QStringLiteral("title"), SyncJSON::string(title)}});
        return row;
    };
    transport->handler = [&](const SyncRequest& request) {
        SyncResponse response = answerFrom(request, 5, false);
        // Row x comes twice, at versions 1 and 2, and no domain of the engine is called other.
        response.rows = {row("note", "a", 1, "A"), row("tag", "x", 1, "X1"), row("other", "z", 1, "Z"),
                         row("note", "b", 1, "B"), row("tag", "x", 2, "X2")};
        return response;
    };
    const auto titles = [this](const QString& table) {
        return read([table](sql::Connection& db) {
            std::vector<QString> result;
            // Joins id, title and version into one text such as a:A:1, so a single comparison
            // covers all three.
            for (const auto& r : db.fetchAll(QStringLiteral("SELECT id || ':' || title || ':' || version FROM %1 ORDER BY id")
                                                 .arg(table)))
                result.push_back(r.get<QString>(0));
            return result;
        });
    };

    makeEngine({notes, std::make_shared<TagDomain>("tag")});
    startAndWaitForReports(1);
    EXPECT_EQ(reports[0].outcome, SyncPassOutcome::idle);
    EXPECT_EQ(titles("note"), (std::vector<QString>{"a:A:1", "b:B:1"}));
    EXPECT_EQ(titles("tag"), (std::vector<QString>{"x:X2:2"}));
    // Rows a, b, x and z: x is held once, at its later version, and z is kept although no domain
    // takes it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ydSyncServerRow"), 4);
    EXPECT_EQ(count("SELECT version FROM ydSyncServerRow WHERE domain = 'tag' AND id = 'x'"), 2);

    // A second engine over a fresh database, whose two domains are both called "note".
    runtime::test::runTask([engine = engine]() { return engine->stop(); });
    subscriptions.clear();
    reports.clear();
    // Emptying the tables stands in for a new file; with the cursor gone, the second engine starts
    // from the beginning of the feed.
    pool->writeSync([](sql::Connection& db) {
        for (const char* table : {"note", "tag", "ydSyncServerRow", "ydSyncCursor", "ydSyncReader"})
            db.execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    });
    makeEngine({notes, std::make_shared<TagDomain>("note")});
    startAndWaitForReports(1);
    EXPECT_EQ(titles("note"), (std::vector<QString>{"a:A:1", "b:B:1"}));
    // A domain's table comes from its row type and not from its name, so the TagDomain called note
    // writes the note rows into the tag table.
    EXPECT_EQ(titles("tag"), (std::vector<QString>{"a:A:1", "b:B:1"}));
}

// A row its domain refuses whatever the database holds reaches the domain but leaves no
// copy in the mirror, whether it comes as a row or with a rejection: the copy it would
// have replaced stays, and a change set aside goes back to it.
TEST_F(SyncEngineTest, ARowItsDomainRefusesLeavesNoCopyInTheMirror)
{
    // Titles of up to 8 characters may be mirrored; the 4096 characters used below may not.
    notes->keeps = [](const SyncRow& row) { return row.fields->member("title")->stringValue().size() <= 8; };
    auto row = [](const QString& id, std::int64_t version, const QString& title) {
        SyncRow made;
        made.domain = "note";
        made.id = id;
        made.version = version;
        made.fields = SyncJSON::object({{QStringLiteral("title"), SyncJSON::string(title)}});
        return made;
    };
    const QString tooLong(4096, u'x');
    transport->handler = [&](const SyncRequest& request) {
        SyncResponse response = answerFrom(request, 1, false);
        response.rows = {row("a", 1, "A"), row("b", 1, "B")};
        return response;
    };
    startAndWaitForReports(1);
    const QUuid mark = edit("b", "Mine");
    transport->handler = [&](const SyncRequest& request) {
        SyncResponse response = answerFrom(request, 2, false);
        // answerFrom has acknowledged every change, and a change must not be both accepted and
        // rejected in one answer.
        response.accepted.clear();
        for (const auto& change : request.changes)
            response.rejected.push_back(SyncRejection{change.domain, change.id, change.mutationId, "refused",
                                                      row(change.id, 2, tooLong)});
        // A refused copy of a row already mirrored, a refused row that is new, and an ordinary
        // one: the mirror keeps a at version 1, gets no c, and takes d.
        response.rows = {row("a", 2, tooLong), row("c", 1, tooLong), row("d", 1, "D")};
        return response;
    };
    engine->requestPass();
    waitForReports(2);

    ASSERT_EQ(transport->requests.back().changes.size(), 1u);
    EXPECT_EQ(transport->requests.back().changes.front().mutationId, mark);
    EXPECT_EQ(read([](sql::Connection& db) {
                  return db.fetchValues<QString>("SELECT id || ':' || version FROM ydSyncServerRow ORDER BY id");
              }),
              (std::vector<QString>{"a:1", "b:1", "d:1"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM ydSyncServerRow WHERE length(payload) > 1000"), 0);
    // The domain had every row: this one takes long titles into its table, and put the
    // set-aside row back as the mirror held it.
    EXPECT_EQ(read([](sql::Connection& db) { return note(db, "c"); })->title.size(), tooLong.size());
    // The title comes from the mirror's version 1; the long copy sent with the rejection did not
    // replace it.
    EXPECT_EQ(read([](sql::Connection& db) { return note(db, "b"); })->title, "B");
}

// A page whose write fails half way (its rows already in the mirror and handed to the
// domain) leaves nothing of itself behind; the next pass asks for it again and gets all.
TEST_F(SyncEngineTest, AFailedPageWriteIsPulledAgainWhole)
{
    service.seed("note", 250);
    service.pageSize = 100;
    int applies = 0;
    notes->onApply = [&applies](sql::Connection&) {
        // onApply runs inside the answer's write transaction, so throwing here rolls the whole
        // second page back while the first stays committed.
        if (++applies == 2)
            throw std::runtime_error("the disk is full");
    };
    startAndWaitForReports(1);
    EXPECT_EQ(reports[0].outcome, SyncPassOutcome::failed);
    EXPECT_EQ(count("SELECT COUNT(*) FROM note"), 100);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ydSyncServerRow"), 100);
    // The cursor is rolled back with the rows. Had it moved to 200, the rows 101 to 200 would
    // never be asked for again.
    EXPECT_EQ(read([](sql::Connection& db) { return SyncCursorStore::feedCursor(db); }), 100);

    notes->onApply = nullptr;
    engine->requestPass();
    waitForReports(2);
    EXPECT_EQ(reports[1].outcome, SyncPassOutcome::idle);
    EXPECT_EQ(count("SELECT COUNT(*) FROM note"), 250);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ydSyncServerRow"), 250);
    // The new pass went on from 100, and its last request, from 200, fetched the remaining 50
    // rows.
    EXPECT_EQ(transport->requests.back().cursor, 200);
}

// A page's rows, once applied, are let go by a worker beside the commit, not by the
// writer inside the page's transaction: a big page's take a while to free.
TEST_F(SyncEngineTest, APagesRowsAreFreedOffTheWriterOnceApplied)
{
    // Shared between the test, the writer and whichever thread frees the rows, hence the mutex.
    // Each mark holds a reference, so the record lives at least as long as the last mark.
    struct Freed {
        std::mutex mutex;
        std::vector<std::thread::id> threads;
        std::optional<std::thread::id> writer;
        bool applied = false;
        int beforeApplied = 0;
    };
    const auto freed = std::make_shared<Freed>();
    // Rides with each row as a domain's screening would, and says where it went.
    struct Mark {
        std::shared_ptr<Freed> freed;
        // Runs on the thread that lets go of the last reference to the mark, which is the thread
        // that freed its row.
        ~Mark()
        {
            const std::lock_guard lock(freed->mutex);
            freed->threads.push_back(std::this_thread::get_id());
            if (!freed->applied)
                ++freed->beforeApplied;
        }
    };
    service.seed("note", 3);
    transport->handler = [this, freed](const SyncRequest& request) {
        SyncResponse response = service.answer(request);
        for (auto& row : response.rows) {
            auto mark = std::make_shared<Mark>();
            mark->freed = freed;
            // Moved, so that the row holds the only reference; one kept here would make this
            // thread take part in the release.
            row.screened = std::move(mark);
        }
        return response;
    };
    notes->onApply = [freed](sql::Connection&) {
        const std::lock_guard lock(freed->mutex);
        freed->writer = std::this_thread::get_id();
        // Set as the domain's apply begins, so beforeApplied counts marks released before the
        // domain was handed the rows.
        freed->applied = true;
    };
    startAndWaitForReports(1);
    // The rows may be freed after the pass has reported, so the three marks are waited for on
    // their own.
    ASSERT_TRUE(runUntil([&] {
        const std::lock_guard lock(freed->mutex);
        return freed->threads.size() == 3;
    }));
    const std::lock_guard lock(freed->mutex);
    EXPECT_EQ(freed->beforeApplied, 0);
    ASSERT_TRUE(freed->writer);
    for (const auto& thread : freed->threads) {
        // Neither the writer nor the thread the test runs on may have freed a row.
        EXPECT_NE(thread, *freed->writer);
        EXPECT_NE(thread, std::this_thread::get_id());
    }
}

// Only a page that pulls and has another behind it commits without syncing the log (the
// writer's synchronous level NORMAL, 1); an answer to local changes, and the pass's last
// page, sync it (FULL, 2) and take the earlier pages with them.
TEST_F(SyncEngineTest, OnlyPulledPagesWithMoreBehindThemDeferTheirSync)
{
    // levels lists the synchronous level seen at each apply, one for each answer of the pass.
    struct Case {
        const char* name;
        int seeded;
        int edits;
        std::vector<std::int64_t> levels;
    };
    // 350 rows make pages of 100, 100, 100 and 50, of which only the last syncs. With 250 rows and
    // two edits, the second request carries the edits, so its answer syncs although a third page
    // follows. A single page is also the last.
    for (const auto& c : {Case{"pulls alone", 350, 0, {1, 1, 1, 2}},
                          Case{"changes in the second page", 250, 2, {1, 2, 2}},
                          Case{"one page", 40, 0, {2}}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir scope;
        // Closes the pool of SetUp or of the previous round; every case gets a database file of
        // its own.
        pool->close();
        pool = openDatabase(QDir(scope.path()).filePath("library.sqlite"));
        service = FakeService{};
        service.seed("note", c.seeded);
        service.pageSize = 100;
        for (int i = 0; i < c.edits; ++i)
            edit(QStringLiteral("mine-%1").arg(i), "Mine");
        notes = std::make_shared<NoteDomain>("note");
        auto levels = std::make_shared<std::vector<std::int64_t>>();
        notes->onApply = [levels](sql::Connection& db) {
            // Asked on the connection that is writing, because the synchronous level belongs to a
            // connection and not to the file.
            levels->push_back(*db.fetchValue<std::int64_t>("PRAGMA synchronous"));
        };
        reports.clear();
        makeEngine();
        startAndWaitForReports(1);
        EXPECT_EQ(reports[0].outcome, SyncPassOutcome::idle);
        EXPECT_EQ(*levels, c.levels);
        // After the pass the writer is back at FULL, so other writes do not inherit the lower
        // level. It has to be asked on the writer's connection, outside a transaction.
        EXPECT_EQ(pool->writeWithoutTransactionSync(
                      [](sql::Connection& db) { return *db.fetchValue<std::int64_t>("PRAGMA synchronous"); }),
                  2);
        EXPECT_EQ(count("SELECT COUNT(*) FROM note"), c.seeded + c.edits);
        runtime::test::runTask([engine = engine]() { return engine->stop(); });
        // With no engine left, TearDown has nothing to stop after the last case.
        engine.reset();
        subscriptions.clear();
        pool->close();
    }
}

TEST_F(SyncEngineTest, StopAwaitsItsTasks)
{
    transport->clock = clock;
    // The clock is not advanced in this test, so the first send is still asleep when stop is
    // called; stop can return only by cancelling it.
    transport->delay = 10s;
    makeEngine();
    engine->start();
    waitForRequests(1);
    EXPECT_TRUE(engine->passTask());
    auto stopped = engine;
    runtime::test::runTask([stopped]() { return stopped->stop(); });
    EXPECT_FALSE(engine->passTask());
    EXPECT_FALSE(engine->reportingTask());
    EXPECT_EQ(engine->status(), SyncStatus::idle);
    drainEvents();
    // A pass cut off by stop delivers no report.
    EXPECT_TRUE(reports.empty());
    // Asking now changes nothing; starting again subscribes anew and syncs.
    const auto requested = engine->requestedPasses();
    engine->requestPass();
    // A stopped engine does not even count the request, so no pass is owed when it starts again.
    EXPECT_EQ(engine->requestedPasses(), requested);
    // A zero delay lets sends through without the clock, so the restarted engine can finish its
    // pass.
    transport->delay = {};
    engine->start();
    waitForReports(1);
    EXPECT_EQ(reports[0].outcome, SyncPassOutcome::idle);
}
