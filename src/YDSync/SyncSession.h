#pragma once
// The sync session runs the engine for one scope (for the application: the signed-in
// account). It opens the scope's database through its SyncSessionDatabases, makes an
// engine over it with a transport that refuses to talk for any other scope, passes the
// engine's feed-change signals and reports on to its owner, and keeps the date of the
// last completed pass as the kept document "sync_activity" / "last_synced". Stopping
// the session stops the engine and erases the scope's database, reporting how many
// local edits went with it.
//
// Everything runs on the main thread; work begun before a stop() takes no effect
// (a generation counter), and the owner's callbacks are always called on the main
// thread.

#include "YDSync/SyncEngine.h"
#include "YDSync/SyncKeptDocuments.h"
#include "YDSync/SyncScopeDatabases.h"

#include <QDateTime>
#include <QUuid>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace YDSync {

// Sends only while the current scope is still the one the engine was made for.
class ScopeBoundTransport final : public SyncTransport {
public:
    ScopeBoundTransport(QUuid scopeID, std::function<runtime::Task<QUuid>()> currentScopeID,
                        std::function<std::exception_ptr(std::exception_ptr)> transportError,
                        std::shared_ptr<SyncTransport> transport);

    runtime::Task<SyncResponse> send(SyncRequest request) override;

    const QUuid scopeID;
    const std::function<runtime::Task<QUuid>()> currentScopeID;
    const std::function<std::exception_ptr(std::exception_ptr)> transportError;
    const std::shared_ptr<SyncTransport> transport;
};

class SyncSession : public std::enable_shared_from_this<SyncSession> {
public:
    struct Dependencies {
        QString environment;
        // The scope to use now; fails when there is none (nobody signed in).
        std::function<runtime::Task<QUuid>()> scopeID;
        // The scope currently stored, if any.
        std::function<runtime::Task<std::optional<QUuid>>()> storedScopeID;
        std::shared_ptr<SyncSessionDatabases> databases;
        std::shared_ptr<SyncTransport> transport;
        // Turns a failure of `scopeID` during a send into the error the engine sees.
        std::function<std::exception_ptr(std::exception_ptr)> transportError;
        SyncDomains domains;
        std::shared_ptr<YDPlatformInterface::NetworkReachabilityClientProtocol> reachability;
        std::shared_ptr<YDLifecycle::AppLifecyclePublisherProtocol> lifecycle;
        SyncRetryPolicy retryPolicy;
        std::int64_t maximumRequestBytes = 4'500'000;
        // Counts the local edits not yet acknowledged; runs in a read access.
        std::function<std::int64_t(sql::Connection&)> pendingEditCount;
        std::function<void()> onFeedChanged;
        std::function<void(std::int64_t)> onEditsDiscarded;
        std::function<void(const SyncPassReport&)> onPassReport;
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
    };

    struct Opened {
        QUuid scopeID;
        std::shared_ptr<sql::DatabasePool> database;
    };

    // A session whose last-synced date is kept with the kept-document record `Document`.
    template <SyncKeptDocumentRecord Document>
    static std::shared_ptr<SyncSession> create(Dependencies dependencies)
    {
        return std::shared_ptr<SyncSession>(
            new SyncSession(std::move(dependencies), &readLastSynced<Document>, &keepLastSynced<Document>));
    }

    const Dependencies& dependencies() const { return dependencies_; }

    // The engine's status while one runs; otherwise offline or idle after reachability.
    SyncStatus status() const;
    runtime::Publisher<SyncStatus> statusPublisher() const;
    std::optional<QDateTime> lastSynced() const { return lastSyncedSubject_.value(); }
    runtime::Publisher<std::optional<QDateTime>> lastSyncedPublisher() const;

    void requestPass();
    // Asks the running engine for a pass, or starts the session.
    runtime::Task<void> syncNow();
    // Opens the scope and starts its engine (once); returns the scope's database.
    runtime::Task<std::shared_ptr<sql::DatabasePool>> start();
    // Syncs and waits until the engine has no pass task and its last report is out;
    // returns the status then. Without `force`, returns none at once when the stored
    // feed cursor is already at `cursor` or beyond.
    runtime::Task<std::optional<SyncStatus>> syncAndWait(std::int64_t cursor, bool force);
    // Closes the session at once; a teardown task stops the engine and erases the
    // scope's files.
    void stop();
    // Erases the files of one scope that need not be the one stored (an account this
    // computer keeps nothing of any more), after a teardown in progress; an opening that
    // starts later waits for it. The open scope is stopped as `stop()` does.
    void eraseScope(QUuid scope);
    runtime::Task<void> waitForTeardown();

    // The running engine, if any.
    const std::shared_ptr<SyncEngine>& engine() const { return engine_; }
    // The running engine's changes in flight (SyncEngine::changesInFlight); none without one.
    QSet<QUuid> changesInFlight() const { return engine_ ? engine_->changesInFlight() : QSet<QUuid>(); }

    static inline const QString activityKind = QStringLiteral("sync_activity");
    static inline const QString lastSyncedKey = QStringLiteral("last_synced");

private:
    using ReadLastSynced = runtime::Task<std::optional<QDateTime>> (*)(std::shared_ptr<sql::DatabasePool>);
    using KeepLastSynced = runtime::Task<void> (*)(std::shared_ptr<sql::DatabasePool>, QDateTime);

    SyncSession(Dependencies dependencies, ReadLastSynced read, KeepLastSynced keep);

    template <SyncKeptDocumentRecord Document>
    static runtime::Task<std::optional<QDateTime>> readLastSynced(std::shared_ptr<sql::DatabasePool> database)
    {
        const auto seconds =
            co_await SyncKeptDocuments<Document>{database}.template read<double>(activityKind, lastSyncedKey);
        if (!seconds)
            co_return std::nullopt;
        co_return dateFromReferenceSeconds(*seconds);
    }

    template <SyncKeptDocumentRecord Document>
    static runtime::Task<void> keepLastSynced(std::shared_ptr<sql::DatabasePool> database, QDateTime date)
    {
        co_await SyncKeptDocuments<Document>{database}.keep(referenceSeconds(date), activityKind, lastSyncedKey);
    }

    runtime::Task<Opened> openScope();
    void recordPass(const SyncPassReport& report, const std::shared_ptr<sql::DatabasePool>& database);

    const Dependencies dependencies_;
    const ReadLastSynced readLastSynced_;
    const KeepLastSynced keepLastSynced_;
    std::optional<Opened> opened_;
    std::shared_ptr<SyncEngine> engine_;
    runtime::CurrentValueSubject<std::shared_ptr<SyncEngine>> engineSubject_{nullptr};
    std::int64_t generation_ = 0;
    std::vector<runtime::AnyCancellable> engineSubscriptions_;
    std::optional<runtime::TaskHandle<void>> teardown_;
    runtime::CurrentValueSubject<std::optional<QDateTime>> lastSyncedSubject_{std::nullopt};
};

} // namespace YDSync
