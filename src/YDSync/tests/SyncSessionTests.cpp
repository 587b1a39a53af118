// The session: one engine per opened scope, the scope-bound transport, last-synced
// dates, and stopping that erases the scope's database.

#include "YDSync/SyncSession.h"
#include "YDSync/SyncStores.h"
#include "YDSync/testing/SyncTesting.h"
#include "platform/runtime/testing/RunTask.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace YDSync;
using namespace YDSync::testing;
using namespace std::chrono_literals;
using runtime::test::drainEvents;
using runtime::test::runTask;
using runtime::test::runUntil;

namespace {

// A type of its own lets the last test tell the scope lookup's own error from any other
// runtime_error that start() might throw.
class NobodySignedIn : public std::runtime_error {
public:
    NobodySignedIn() : std::runtime_error("nobody is signed in") {}
};

// The scope is taken by value, so the coroutine holds its own copy and a test may change
// currentScope while a lookup is under way. An empty scope is an error here, raised inside the
// coroutine.
runtime::Task<QUuid> scopeTask(std::optional<QUuid> scope)
{
    if (!scope)
        throw NobodySignedIn();
    co_return *scope;
}

// Unlike scopeTask, an empty scope is an ordinary result here and not an error.
runtime::Task<std::optional<QUuid>> storedTask(std::optional<QUuid> scope)
{
    co_return scope;
}

class SyncSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here leaves SetUp early and skips the test body, but TearDown still
        // runs, with session still null.
        ASSERT_TRUE(root.isValid());
        transport->handler = [this](const SyncRequest& request) { return service.answer(request); };
        // The migrator runs as part of opening a database, so a test that opens a pool straight
        // through scopes, with no session started, also finds the note table.
        scopes = SyncScopeDatabases::create(root.path(), "accounts", "library.sqlite",
                                            [](const std::shared_ptr<sql::DatabasePool>& pool) {
                                                makeMigrator().migrate(*pool);
                                            });
        session = makeSession();
    }

    void TearDown() override
    {
        if (session) {
            // stop() only begins the teardown. Waiting for it matters because the session's
            // callbacks capture this fixture and write to its members, which are destroyed soon
            // after.
            session->stop();
            runTask([session = session]() { return session->waitForTeardown(); });
        }
    }

    std::shared_ptr<SyncSession> makeSession()
    {
        SyncSession::Dependencies dependencies;
        dependencies.environment = "production";
        // Both lookups read currentScope when called, not when the session is made, so a test can
        // switch accounts or sign out midway.
        dependencies.scopeID = [this]() { return scopeTask(currentScope); };
        dependencies.storedScopeID = [this]() { return storedTask(currentScope); };
        dependencies.databases = scopes;
        dependencies.transport = transport;
        dependencies.transportError = [](std::exception_ptr error) { return error; };
        dependencies.domains = {notes};
        dependencies.reachability = reachability;
        dependencies.lifecycle = lifecycle;
        dependencies.retryPolicy.sleep = SyncRetryPolicy::sleepingOn(clock);
        // With no retries, one scripted failure ends its pass as failed, so a test can count one
        // report for each pass it asks for.
        dependencies.retryPolicy.maximumRetries = 0;
        // Counts notes with a pending mutation, so two edited notes give 2. COUNT(*) yields a row
        // even for an empty table, which is why the result is dereferenced unchecked.
        dependencies.pendingEditCount = [](sql::Connection& db) {
            return *db.fetchValue<std::int64_t>("SELECT COUNT(*) FROM note WHERE pendingMutationId IS NOT NULL");
        };
        dependencies.onFeedChanged = [this] { ++feedChanges; };
        dependencies.onEditsDiscarded = [this](std::int64_t count) { discarded.push_back(count); };
        // Tests wait on the size of reports to know that a pass has ended.
        dependencies.onPassReport = [this](const SyncPassReport& report) { reports.push_back(report); };
        dependencies.now = [this] { return now; };
        return SyncSession::create<KeptDocument>(dependencies);
    }

    // Runs the start to its end and hands back the opened pool; an error from the start is thrown
    // to the caller.
    std::shared_ptr<sql::DatabasePool> start()
    {
        return runTask([session = session]() { return session->start(); });
    }

    // Needs a current scope: after currentScope.reset() the dereference would be undefined
    // behaviour.
    QString scopeFolder() const { return scopes->scopeFolder("production", *currentScope); }

    QTemporaryDir root;
    std::optional<QUuid> currentScope = QUuid::createUuid();
    std::shared_ptr<runtime::ManualClock> clock = std::make_shared<runtime::ManualClock>();
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    FakeService service;
    std::shared_ptr<NoteDomain> notes = std::make_shared<NoteDomain>("note");
    std::shared_ptr<FakeReachability> reachability = std::make_shared<FakeReachability>();
    std::shared_ptr<FakeLifecycle> lifecycle = std::make_shared<FakeLifecycle>();
    std::shared_ptr<SyncScopeDatabases> scopes;
    std::shared_ptr<SyncSession> session;
    // A whole number of seconds, so the date survives being kept as a double and can be compared
    // exactly. The session reads it through a lambda, so moving it changes the date of later
    // passes.
    QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    std::vector<SyncPassReport> reports;
    std::vector<std::int64_t> discarded;
    int feedChanges = 0;
};

} // namespace

TEST_F(SyncSessionTest, StartingOpensOneScopeAndOneEngine)
{
    EXPECT_EQ(session->status(), SyncStatus::idle);
    // No engine exists yet, so the status here follows reachability alone.
    reachability->set(YDPlatformInterface::NetworkReachabilityState::offline);
    EXPECT_EQ(session->status(), SyncStatus::offline);
    reachability->set(YDPlatformInterface::NetworkReachabilityState::online);

    // Two overlapping starts share one opening and one engine.
    auto first = runtime::spawnOnMain([session = session]() { return session->start(); });
    auto second = runtime::spawnOnMain([session = session]() { return session->start(); });
    const auto a = runtime::test::runUntilDone(first);
    const auto b = runtime::test::runUntilDone(second);
    EXPECT_EQ(a, b);
    const auto engine = session->engine();
    ASSERT_TRUE(engine);
    // A start after the opening has finished returns the same pool and keeps the same engine.
    EXPECT_EQ(start(), a);
    EXPECT_EQ(session->engine(), engine);
    // Nothing has asked for a pass, so this report comes from the start itself.
    ASSERT_TRUE(runUntil([&] { return reports.size() == 1; }));
    EXPECT_TRUE(QFileInfo::exists(scopeFolder() + "/library.sqlite"));
}

TEST_F(SyncSessionTest, SyncNowStartsOrAsks)
{
    runTask([session = session]() { return session->syncNow(); });
    ASSERT_TRUE(session->engine());
    // The first pass must end before the second syncNow(), so that the second call finds an idle
    // engine and leads to a pass of its own.
    ASSERT_TRUE(runUntil([&] { return reports.size() == 1; }));
    runTask([session = session]() { return session->syncNow(); });
    ASSERT_TRUE(runUntil([&] { return reports.size() == 2; }));
    // Two requests for two calls: the first syncNow() did not add a pass on top of the one that
    // starting brings.
    EXPECT_EQ(transport->requests.size(), 2u);
}

TEST_F(SyncSessionTest, SyncAndWaitReturnsTheStatusAfterThePass)
{
    service.seed("note", 5);
    // With false as the second argument, the first decides whether a pass runs: 0 gives no status
    // and does not even create an engine, 3 then runs one pass, and 5 after that pass gives
    // nothing again.
    const auto none = runTask([session = session]() { return session->syncAndWait(0, false); });
    EXPECT_FALSE(none);
    EXPECT_TRUE(transport->requests.empty());
    EXPECT_FALSE(session->engine());

    const auto synced = runTask([session = session]() { return session->syncAndWait(3, false); });
    EXPECT_EQ(synced, SyncStatus::idle);
    EXPECT_EQ(reports.size(), 1u);
    // The pass task is already cleared, so the returned status belongs to a finished pass.
    EXPECT_FALSE(session->engine()->passTask());
    EXPECT_FALSE(runTask([session = session]() { return session->syncAndWait(5, false); }));

    transport->script = {failWith(SyncTransportError::Code::refused)};
    // True forces a pass even for 0, and its failure comes back as a status, not as an exception.
    EXPECT_EQ(runTask([session = session]() { return session->syncAndWait(0, true); }), SyncStatus::failed);
}

TEST_F(SyncSessionTest, LastSyncedIsKeptForCompletedPasses)
{
    // Declared before the token, so it is destroyed after it; the sink writes to it by reference.
    std::vector<std::optional<QDateTime>> dates;
    auto token = session->lastSyncedPublisher().sink([&](const std::optional<QDateTime>& date) { dates.push_back(date); });
    start();
    ASSERT_TRUE(runUntil([&] { return session->lastSynced() == now; }));
    const QDateTime first = now;

    // A failed pass leaves it as it was.
    now = now.addSecs(60);
    transport->script = {failWith(SyncTransportError::Code::refused)};
    session->requestPass();
    ASSERT_TRUE(runUntil([&] { return reports.size() == 2; }));
    // Lets queued events run first, so a wrong late update of the date would show in the next
    // check.
    drainEvents();
    EXPECT_EQ(session->lastSynced(), first);

    // A new session of the same scope starts with the kept date.
    runTask([session = session]() { return session->engine()->stop(); });
    drainEvents();
    auto pool = runTask([scopes = scopes, scope = *currentScope]() { return scopes->open("production", scope); });
    const auto kept = runTask([pool]() {
        return SyncKeptDocuments<KeptDocument>{pool}.read<double>(SyncSession::activityKind, SyncSession::lastSyncedKey);
    });
    ASSERT_TRUE(kept);
    EXPECT_EQ(dateFromReferenceSeconds(*kept), first);
    // Its own first pass fails, so that whether that pass has ended yet cannot change the date.
    transport->script = {failWith(SyncTransportError::Code::refused)};
    auto other = makeSession();
    runTask([other]() { return other->start(); });
    EXPECT_EQ(other->lastSynced(), first);
    // TearDown knows only the fixture's session, so this second engine has to be stopped here.
    runTask([other]() { return other->engine()->stop(); });
    EXPECT_EQ(dates.front(), std::nullopt);
    // The failed passes published no newer date, although now had moved on by 60 seconds.
    EXPECT_EQ(dates.back(), first);
}

TEST_F(SyncSessionTest, StoppingErasesTheScopeAndCountsLostEdits)
{
    // The delay runs on the manual clock, which this test never advances, so the first request
    // stays in flight and stop() lands in the middle of a pass.
    transport->clock = clock;
    transport->delay = 5s;
    std::vector<SyncStatus> statuses;
    auto token = session->statusPublisher().sink([&](const SyncStatus& status) { statuses.push_back(status); });
    auto pool = start();
    pool->writeSync([](sql::Connection& db) {
        editNote(db, "a", "A");
        editNote(db, "b", "B");
    });
    ASSERT_TRUE(runUntil([&] { return transport->requests.size() == 1; }));
    EXPECT_EQ(session->status(), SyncStatus::syncing);
    // Going offline makes the status after the stop distinct: it must fall from syncing to
    // offline, where an online session would show idle.
    reachability->set(YDPlatformInterface::NetworkReachabilityState::offline);

    session->stop();
    EXPECT_FALSE(session->engine());
    EXPECT_EQ(session->status(), SyncStatus::offline);
    EXPECT_EQ(statuses.back(), SyncStatus::offline);
    EXPECT_EQ(session->lastSynced(), std::nullopt);
    runTask([session = session]() { return session->waitForTeardown(); });
    // Notes a and b were edited and never sent, so the count is 2. The interrupted pass leaves no
    // report.
    EXPECT_EQ(discarded, std::vector<std::int64_t>{2});
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(QFileInfo::exists(scopeFolder()));
    // The pool is closed even though this test still holds a pointer to it.
    EXPECT_TRUE(pool->isClosed());

    // Starting again waits for the teardown and opens a fresh database.
    reachability->set(YDPlatformInterface::NetworkReachabilityState::online);
    // Without this the new session's first request would wait on the clock as well.
    transport->delay = {};
    session->stop();
    auto fresh = start();
    EXPECT_EQ(fresh->readSync([](sql::Connection& db) { return *db.fetchValue<std::int64_t>("SELECT COUNT(*) FROM note"); }),
              0);
}

TEST_F(SyncSessionTest, StoppingANeverOpenedSessionErasesTheStoredScope)
{
    // The pool is opened behind the session's back, so stop() can learn the scope only through
    // storedScopeID. The single edit in it must still be counted before the folder goes.
    auto pool = runTask([scopes = scopes, scope = *currentScope]() { return scopes->open("production", scope); });
    pool->writeSync([](sql::Connection& db) { editNote(db, "a", "A"); });
    session->stop();
    runTask([session = session]() { return session->waitForTeardown(); });
    EXPECT_EQ(discarded, std::vector<std::int64_t>{1});
    EXPECT_FALSE(QFileInfo::exists(scopeFolder()));
}

TEST_F(SyncSessionTest, ATransportBoundToItsScope)
{
    start();
    // The first pass has to finish under the old scope, so that the request count stays at 1 when
    // the next send is refused.
    ASSERT_TRUE(runUntil([&] { return reports.size() == 1; }));
    // Another account signs in: every later send is refused without being sent.
    currentScope = QUuid::createUuid();
    session->requestPass();
    ASSERT_TRUE(runUntil([&] { return reports.size() == 2; }));
    EXPECT_EQ(reports[1].failure, SyncPassFailure::refused);
    EXPECT_EQ(transport->requests.size(), 1u);
    // A failed lookup goes through transportError; invalid becomes refused.
    ScopeBoundTransport bound(QUuid::createUuid(), [] { return scopeTask(std::nullopt); },
                              [](std::exception_ptr) {
                                  return std::make_exception_ptr(SyncTransportError(SyncTransportError::Code::invalid));
                              },
                              transport);
    // The inner catch checks the code and throws again, so the outer macro still fails if send()
    // throws nothing, a case in which the code check would silently be skipped.
    EXPECT_THROW(
        try { runTask([&bound]() { return bound.send(SyncRequest()); }); } catch (const SyncTransportError& error) {
            EXPECT_EQ(error.code(), SyncTransportError::Code::refused);
            throw;
        },
        SyncTransportError);
    currentScope.reset();
}

TEST_F(SyncSessionTest, FeedChangesReachTheOwner)
{
    start();
    ASSERT_TRUE(runUntil([&] { return reports.size() == 1; }));
    transport->script = {failWith(SyncTransportError::Code::feedChanged)};
    session->requestPass();
    // The callback and the report are awaited separately, so the test does not depend on which
    // comes first.
    ASSERT_TRUE(runUntil([&] { return feedChanges == 1; }));
    ASSERT_TRUE(runUntil([&] { return reports.size() == 2; }));
    EXPECT_EQ(reports[1].failure, SyncPassFailure::feedChanged);
}

TEST_F(SyncSessionTest, NobodySignedInFailsTheStart)
{
    currentScope.reset();
    EXPECT_THROW(start(), NobodySignedIn);
    // The failed lookup leaves no half-started engine behind.
    EXPECT_FALSE(session->engine());
}
