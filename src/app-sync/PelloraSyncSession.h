#pragma once
// The application's sync session for one account's library: the engine's session over
// PelloraKeptDocument, filled in with where the account's database lives
// (root / sha256(environment) / "accounts" / <account id> / "library.sqlite") and how it
// is migrated, the library's domains in their order, the transport to the service, the
// largest request (4,500,000 bytes, below the operation's 5,000,000-byte limit) and the
// count of unsent local edits. After construction it only forwards to the engine's
// session.
//
// Main thread only, as are the owner's callbacks. `stop()` erases the account's
// database; the local edits lost with it are logged and reported through
// `onEditsDiscarded`.
//
//   auto session = std::make_shared<AppSync::PelloraSyncSession>(dependencies);
//   auto database = co_await session->start();
//   AppSync::PelloraLibraryStore store(database);
//   ...
//   session->stop();
//   co_await session->waitForTeardown();

#include "YDSync/SyncSession.h"
#include "app-sync/PelloraSyncAnswers.h"
#include "service-contract/PelloraAPIContract/SyncAPI.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace AppSync {

// The session was asked for its account while nobody is signed in.
class PelloraSyncSessionError : public std::exception {
public:
    enum class Code { signedOut };
    explicit PelloraSyncSessionError(Code code) : code_(code) {}
    Code code() const { return code_; }
    const char* what() const noexcept override { return "PelloraSyncSessionError.signedOut"; }

private:
    Code code_;
};

class PelloraSyncSession {
public:
    struct Dependencies {
        QString environment;
        // The root folder of all account databases.
        QString root;
        // The signed-in account, none when nobody is; callable from any thread.
        std::function<runtime::Task<std::optional<QUuid>>()> accountID;
        std::shared_ptr<PelloraAPIContract::SyncAPI> client;
        std::shared_ptr<YDPlatformInterface::NetworkReachabilityClientProtocol> reachability;
        std::shared_ptr<YDLifecycle::AppLifecyclePublisherProtocol> lifecycle;
        YDSync::SyncRetryPolicy retryPolicy;
        std::function<void()> onFeedChanged;
        std::function<void(std::int64_t)> onEditsDiscarded;
        std::function<void(const YDSync::SyncPassReport&)> onPassReport;
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
    };

    static constexpr std::int64_t maximumRequestBytes = 4'500'000;
    static inline const QString directoryName = QStringLiteral("accounts");
    static inline const QString fileName = QStringLiteral("library.sqlite");

    // Does no input or output.
    explicit PelloraSyncSession(Dependencies dependencies);

    YDSync::SyncStatus status() const { return session->status(); }
    runtime::Publisher<YDSync::SyncStatus> statusPublisher() const { return session->statusPublisher(); }
    std::optional<QDateTime> lastSynced() const { return session->lastSynced(); }
    runtime::Publisher<std::optional<QDateTime>> lastSyncedPublisher() const { return session->lastSyncedPublisher(); }
    void requestPass() { session->requestPass(); }
    // The mutation ids of the changes out with the service in the exchange under way.
    QSet<QUuid> changesInFlight() const { return session->changesInFlight(); }
    runtime::Task<void> syncNow() { return session->syncNow(); }
    runtime::Task<std::shared_ptr<sql::DatabasePool>> start() { return session->start(); }
    // With a feed position: none at once when the stored one is not below it.
    runtime::Task<std::optional<YDSync::SyncStatus>> syncAndWait(std::optional<std::int64_t> position = std::nullopt);
    // Opens the account's database (after a teardown in progress) without an engine.
    runtime::Task<void> prepare();
    void stop() { session->stop(); }
    // Erases one account's database, whoever is signed in (YDSync::SyncSession::eraseScope).
    void eraseAccount(QUuid account) { session->eraseScope(account); }
    runtime::Task<void> waitForTeardown() { return session->waitForTeardown(); }

    const std::shared_ptr<PelloraSyncAnswers> answers;
    const std::shared_ptr<YDSync::SyncSession> session;

private:
    static std::shared_ptr<YDSync::SyncSession> makeSession(Dependencies dependencies,
                                                            const std::shared_ptr<PelloraSyncAnswers>& answers);
};

} // namespace AppSync
