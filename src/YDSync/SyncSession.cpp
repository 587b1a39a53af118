/*
 * Runs one sync engine for the open scope and takes both down when the session stops. start() goes
 * through openScope(), which waits for teardowns and opens the database, then creates the engine
 * with a transport that checks the scope before each send. stop() clears the session's state at
 * once and leaves the slow work to a teardown task; each such task first waits for the one before
 * it. stop() also raises generation_, by which openScope() and syncAndWait() notice that they were
 * overtaken and end in cancellation.
 */
#include "YDSync/SyncSession.h"

#include "YDSync/SyncStores.h"

namespace YDSync {

namespace {

SyncStatus statusFor(YDPlatformInterface::NetworkReachabilityState state)
{
    return state == YDPlatformInterface::NetworkReachabilityState::offline ? SyncStatus::offline : SyncStatus::idle;
}

} // namespace

// MARK: ScopeBoundTransport

ScopeBoundTransport::ScopeBoundTransport(QUuid scopeID, std::function<runtime::Task<QUuid>()> currentScopeID,
                                         std::function<std::exception_ptr(std::exception_ptr)> transportError,
                                         std::shared_ptr<SyncTransport> transport)
    : scopeID(scopeID),
      currentScopeID(std::move(currentScopeID)),
      transportError(std::move(transportError)),
      transport(std::move(transport))
{
}

runtime::Task<SyncResponse> ScopeBoundTransport::send(SyncRequest request)
{
    std::optional<QUuid> current;
    std::exception_ptr failure;
    try {
        current = co_await currentScopeID();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Without a mapping function the lookup's own error is used. A mapping function must
        // return a non-null pointer, as rethrow_exception requires one.
        std::exception_ptr mapped = transportError ? transportError(failure) : failure;
        try {
            std::rethrow_exception(mapped);
        } catch (const SyncTransportError& error) {
            // A failed scope lookup never surfaces as invalid: that code becomes refused. Other
            // errors, including those that are not a SyncTransportError, leave unchanged.
            if (error.code() == SyncTransportError::Code::invalid)
                throw SyncTransportError(SyncTransportError::Code::refused);
            throw;
        }
    }
    // The current scope may have changed since this transport was created, and one scope's request
    // must not go out under another. The value is set here, because the failure branch always
    // throws.
    if (*current != scopeID)
        throw SyncTransportError(SyncTransportError::Code::refused);
    co_return co_await transport->send(std::move(request));
}

// MARK: SyncSession

SyncSession::SyncSession(Dependencies dependencies, ReadLastSynced read, KeepLastSynced keep)
    : dependencies_(std::move(dependencies)), readLastSynced_(read), keepLastSynced_(keep)
{
}

SyncStatus SyncSession::status() const
{
    if (engine_)
        return engine_->status();
    return statusFor(dependencies_.reachability->state());
}

runtime::Publisher<SyncStatus> SyncSession::statusPublisher() const
{
    auto reachability = dependencies_.reachability;
    // Each engine change, including the null sent by stop(), switches the inner publisher, so
    // subscribers keep one stream across starts and stops. Idle from reachability followed by idle
    // from a new engine reaches them once.
    return engineSubject_.publisher()
        .map([reachability](const std::shared_ptr<SyncEngine>& engine) -> runtime::Publisher<SyncStatus> {
            if (engine)
                return engine->statusPublisher();
            return reachability->statePublisher().map(
                [](const YDPlatformInterface::NetworkReachabilityState& state) { return statusFor(state); });
        })
        .switchToLatest()
        .removeDuplicates();
}

runtime::Publisher<std::optional<QDateTime>> SyncSession::lastSyncedPublisher() const
{
    return lastSyncedSubject_.publisher().removeDuplicates();
}

void SyncSession::requestPass()
{
    // Without an engine the request is dropped; syncNow() is the call that starts one.
    if (engine_)
        engine_->requestPass();
}

runtime::Task<void> SyncSession::syncNow()
{
    auto self = shared_from_this();
    if (engine_) {
        engine_->requestPass();
        co_return;
    }
    (void)co_await start();
}

runtime::Task<SyncSession::Opened> SyncSession::openScope()
{
    auto self = shared_from_this();
    if (opened_)
        co_return *opened_;
    // A scope must not be opened while a teardown may still be erasing it. stop() or eraseScope()
    // can replace teardown_ during the wait, so the loop goes on until the task just awaited is
    // still the latest.
    if (teardown_) {
        auto awaited = *teardown_;
        co_await awaited.value();
        while (teardown_ && !(*teardown_ == awaited)) {
            awaited = *teardown_;
            co_await awaited.value();
        }
    }
    // Read after the wait, so a stop() during the wait does not cancel this call, while one during
    // the awaits below does.
    const std::int64_t generation = generation_;
    std::optional<QUuid> scope = co_await dependencies_.storedScopeID();
    if (!scope)
        scope = co_await dependencies_.scopeID();
    auto database = co_await dependencies_.databases->open(dependencies_.environment, *scope);
    std::optional<QDateTime> lastSynced;
    try {
        lastSynced = co_await readLastSynced_(database);
    } catch (...) {
        lastSynced.reset();
    }
    // After a stop() its teardown may already be erasing this folder, so the pool must not become
    // the session's open scope.
    if (generation_ != generation)
        throw runtime::CancellationError();
    // Overlapping calls can both get this far. The first sets opened_, and the others return that
    // same value.
    if (!opened_) {
        opened_ = Opened{*scope, database};
        lastSyncedSubject_.send(lastSynced);
    }
    co_return *opened_;
}

runtime::Task<std::shared_ptr<sql::DatabasePool>> SyncSession::start()
{
    auto self = shared_from_this();
    const Opened opened = co_await openScope();
    // No co_await stands between this test and the assignment of engine_, so overlapping starts
    // create a single engine.
    if (!engine_) {
        auto transport = std::make_shared<ScopeBoundTransport>(opened.scopeID, dependencies_.scopeID,
                                                               dependencies_.transportError, dependencies_.transport);
        SyncEngine::Dependencies engineDependencies;
        engineDependencies.database = opened.database;
        engineDependencies.transport = transport;
        engineDependencies.domains = dependencies_.domains;
        engineDependencies.reachability = dependencies_.reachability;
        engineDependencies.lifecycle = dependencies_.lifecycle;
        engineDependencies.retryPolicy = dependencies_.retryPolicy;
        engineDependencies.maximumRequestBytes = dependencies_.maximumRequestBytes;
        engineDependencies.now = dependencies_.now;
        auto engine = SyncEngine::create(std::move(engineDependencies));
        engine_ = engine;
        engineSubject_.send(engine);

        // The session owns the subscriptions, so a strong reference in the sink would form a cycle
        // and keep the session alive.
        std::weak_ptr<SyncSession> weak = weak_from_this();
        auto onFeedChanged = dependencies_.onFeedChanged;
        auto onPassReport = dependencies_.onPassReport;
        auto database = opened.database;
        engineSubscriptions_.push_back(engine->feedChanges().receiveOnMain().sink([onFeedChanged](const std::monostate&) {
            if (onFeedChanged)
                onFeedChanged();
        }));
        engineSubscriptions_.push_back(
            engine->reports().receiveOnMain().sink([weak, onPassReport, database](const SyncPassReport& report) {
                if (onPassReport)
                    onPassReport(report);
                if (auto session = weak.lock())
                    session->recordPass(report, database);
            }));
        // Started last, so the subscriptions are in place before the first pass can report.
        engine->start();
    }
    co_return opened.database;
}

void SyncSession::recordPass(const SyncPassReport& report, const std::shared_ptr<sql::DatabasePool>& database)
{
    // Any other outcome leaves the previous date showing.
    if (report.outcome != SyncPassOutcome::idle)
        return;
    const QDateTime date = dependencies_.now();
    lastSyncedSubject_.send(date);
    // The task captures copies instead of the session, and it writes to the database the report
    // came from, even if another scope has been opened since.
    auto keep = keepLastSynced_;
    runtime::spawnOnMain([keep, database, date]() -> runtime::Task<void> {
        try {
            co_await keep(database, date);
        } catch (...) {
            // The date is only a convenience; the next completed pass writes it again.
        }
    });
}

runtime::Task<std::optional<SyncStatus>> SyncSession::syncAndWait(std::int64_t cursor, bool force)
{
    auto self = shared_from_this();
    if (!force) {
        const Opened opened = co_await openScope();
        const std::int64_t stored =
            co_await opened.database->read([](sql::Connection& db) { return SyncCursorStore::feedCursor(db); });
        // With a stored cursor of 12 and a requested 10 there is nothing to fetch, and the empty
        // result says that no pass was requested.
        if (stored >= cursor)
            co_return std::nullopt;
    }
    const std::int64_t generation = generation_;
    co_await syncNow();
    if (auto engine = engine_) {
        // One pass may be followed by another, so the engine is asked again until it has no task.
        // The local pointer keeps the engine alive if stop() clears engine_ meanwhile. A pass's
        // exception is dropped, since the caller gets the status instead.
        while (auto task = engine->passTask()) {
            try {
                co_await task->value();
            } catch (...) {
            }
        }
        if (auto reporting = engine->reportingTask()) {
            try {
                co_await reporting->value();
            } catch (...) {
            }
        }
    }
    // After a stop(), status() would describe reachability or a newer engine, not the pass awaited
    // here.
    if (generation_ != generation)
        throw runtime::CancellationError();
    co_return status();
}

void SyncSession::stop()
{
    ++generation_;
    auto opened = std::exchange(opened_, std::nullopt);
    auto engine = std::exchange(engine_, nullptr);
    engineSubject_.send(nullptr);
    // Cut before the date is cleared, so a late report cannot bring back the old scope's date.
    engineSubscriptions_.clear();
    lastSyncedSubject_.send(std::nullopt);

    auto previous = teardown_;
    auto storedScopeID = dependencies_.storedScopeID;
    auto databases = dependencies_.databases;
    auto environment = dependencies_.environment;
    auto pendingEditCount = dependencies_.pendingEditCount;
    auto onEditsDiscarded = dependencies_.onEditsDiscarded;
    teardown_ = runtime::spawnOnMain([previous, engine, opened, storedScopeID, databases, environment,
                                      pendingEditCount, onEditsDiscarded]() -> runtime::Task<void> {
        // Teardowns run one after another, and a failed one does not prevent the next.
        if (previous) {
            try {
                co_await previous->value();
            } catch (...) {
            }
        }
        // The engine has to be done with the database before the pending edits are counted and the
        // folder is erased.
        if (engine)
            co_await engine->stop();
        std::optional<QUuid> scope;
        if (opened) {
            scope = opened->scopeID;
        } else {
            // With nothing open, a stored scope may still have a database on disk. It is then
            // opened below just to count its pending edits before the erasure.
            try {
                scope = co_await storedScopeID();
            } catch (...) {
                scope.reset();
            }
        }
        if (!scope)
            co_return;
        std::shared_ptr<sql::DatabasePool> database;
        if (opened) {
            database = opened->database;
        } else {
            try {
                database = co_await databases->open(environment, *scope);
            } catch (...) {
                database.reset();
            }
        }
        // Counted before the erasure, while the rows still exist. If the count cannot be read it
        // stays 0 and onEditsDiscarded is not called.
        std::int64_t count = 0;
        if (database && pendingEditCount) {
            try {
                count = co_await database->read([pendingEditCount](sql::Connection& db) { return pendingEditCount(db); });
            } catch (...) {
                count = 0;
            }
        }
        try {
            co_await databases->erase(environment, *scope);
        } catch (...) {
            // The erasure is owed and done before the scope opens again.
        }
        if (count > 0 && onEditsDiscarded)
            onEditsDiscarded(count);
    });
}

void SyncSession::eraseScope(QUuid scope)
{
    // The open scope needs the full stop, engine included. For another scope the running engine
    // and generation_ stay untouched, and the erasure neither counts edits nor reports them.
    if (opened_ && opened_->scopeID == scope) {
        stop();
        return;
    }
    auto previous = teardown_;
    auto databases = dependencies_.databases;
    auto environment = dependencies_.environment;
    teardown_ = runtime::spawnOnMain([previous, databases, environment, scope]() -> runtime::Task<void> {
        if (previous) {
            try {
                co_await previous->value();
            } catch (...) {
            }
        }
        try {
            co_await databases->erase(environment, scope);
        } catch (...) {
            // An erasure that could not move the folder is owed and done before the scope opens.
        }
    });
}

runtime::Task<void> SyncSession::waitForTeardown()
{
    auto self = shared_from_this();
    // Waits just for the teardown that is current at the call; unlike openScope(), it does not
    // follow one added meanwhile.
    if (auto teardown = teardown_) {
        try {
            co_await teardown->value();
        } catch (...) {
        }
    }
}

} // namespace YDSync
