#pragma once
// The sync engine keeps one scope's library database in step with the service, in
// passes. A pass sends the changes local writes left pending together with the
// engine's position in the service's change feed, applies each answer in one write
// transaction, and repeats until the service has nothing more and nothing local waits.
// Passes run when asked, when the network comes back, when the application returns to
// the front, and after a recovery delay that follows a failed pass. Passing transport
// trouble is retried with growing delays; a status, a feed-change signal and one report
// per pass are published.
//
// The engine lives on the main thread. Its tasks run on the main executor and suspend
// while the database toolkit works on its own threads, while the transport sends and
// while they sleep; domains are called only inside the toolkit's accesses. Work begun
// before a stop() is discarded by comparing a generation counter.

#include "YDSync/SyncDomain.h"
#include "foundation/YDPlatformInterface/YDPlatformInterface.h"
#include "foundation/YDLifecycle/YDLifecycle.h"
#include "YDSync/SyncStatus.h"
#include "YDSync/SyncTransportError.h"
#include "YDSync/SyncWire.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/runtime/Subject.h"
#include "platform/runtime/Task.h"
#include "platform/sql/DatabasePool.h"

#include <QDateTime>
#include <QSet>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace YDSync {

// Sends one request and returns the answer; failures of the kind SyncTransportError
// steer the engine, any other failure counts as unexpected. Called from one pass task
// at a time.
class SyncTransport {
public:
    virtual ~SyncTransport() = default;
    virtual runtime::Task<SyncResponse> send(SyncRequest request) = 0;
};

// What waits to be sent, read in one read access.
struct PendingBatch {
    std::int64_t cursor = 0;
    std::optional<QString> feed;
    std::optional<std::int64_t> floor;
    std::vector<SyncChange> changes;
};

class SyncEngine : public std::enable_shared_from_this<SyncEngine> {
public:
    struct Dependencies {
        std::shared_ptr<sql::DatabasePool> database;
        std::shared_ptr<SyncTransport> transport;
        SyncDomains domains;
        std::shared_ptr<YDPlatformInterface::NetworkReachabilityClientProtocol> reachability;
        std::shared_ptr<YDLifecycle::AppLifecyclePublisherProtocol> lifecycle;
        SyncRetryPolicy retryPolicy;
        std::int64_t maximumRequestBytes = 4'500'000;
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
    };

    // The state of one pass.
    struct PassState {
        bool pullDue = true;
        std::int64_t changeLimit = 50;
        QSet<QUuid> setAside;
        QSet<QUuid> answered;
        bool resetSeen = false;
    };

    static std::shared_ptr<SyncEngine> create(Dependencies dependencies);
    ~SyncEngine();
    SyncEngine(const SyncEngine&) = delete;
    SyncEngine& operator=(const SyncEngine&) = delete;

    const Dependencies& dependencies() const { return dependencies_; }

    // Follows reachability and lifecycle and asks for a first pass; nothing while
    // started.
    void start();
    // Asks for a pass; nothing unless started. Requests made while a pass runs are
    // taken in by it, so a burst costs at most one more pass.
    void requestPass();
    // Ends all work: returns once the pass task and the latest reporting task have
    // finished. No status, report or signal of the old work comes after it.
    runtime::Task<void> stop();

    SyncStatus status() const { return statusSubject_.value(); }
    // A new subscriber first receives the current value.
    runtime::Publisher<SyncStatus> statusPublisher() const { return statusSubject_.publisher(); }
    // Fires once for each pass that ended because the service's feed changed.
    runtime::Publisher<std::monostate> feedChanges() const { return feedChangeSubject_.publisher(); }
    // One report for each ended pass of the current generation, in the order passes ended.
    runtime::Publisher<SyncPassReport> reports() const { return reportSubject_.publisher(); }

    bool isStarted() const { return isStarted_; }
    std::int64_t requestedPasses() const { return requestedPasses_; }
    std::int64_t coveredPasses() const { return coveredPasses_; }
    std::int64_t recoveryAttempts() const { return recoveryAttempts_; }
    // The mutation ids of the changes in the request the transport holds now, whose
    // answer has not come: empty between exchanges. The service may already hold them.
    const QSet<QUuid>& changesInFlight() const { return inFlight_; }
    const std::optional<runtime::TaskHandle<void>>& passTask() const { return task_; }
    const std::optional<runtime::TaskHandle<void>>& reportingTask() const { return reporting_; }
    const std::optional<runtime::TaskHandle<void>>& recoveryTask() const { return recovery_; }

    // What waits to be sent in the served domains, merged in edit order, at most `limit`.
    static PendingBatch readPendingBatch(sql::Connection& db, const SyncDomains& domains, std::int64_t limit);
    // Verifies an answer against its request and the pass so far: the feed, that every
    // sent change was answered, resets and progress. Adds the answered mutation ids to
    // the state; on a failure the state is left as it was.
    static void checkAnswer(const SyncResponse& answer, const SyncRequest& request, PassState& state);

private:
    enum class PassEnd { completed, unfinished };

    explicit SyncEngine(Dependencies dependencies);

    runtime::Task<void> passLoop(std::int64_t generation);
    runtime::Task<PassEnd> runPass(std::int64_t generation);
    runtime::Task<void> reconcileReaders(std::int64_t generation);
    runtime::Task<std::optional<SyncRequest>> nextRequest(PassState& state, std::int64_t generation);
    runtime::Task<SyncResponse> send(SyncRequest request);
    runtime::Task<std::optional<SyncResponse>> isolate(SyncRequest request, PassState& state, std::int64_t generation);
    // Applies the answer in one write. Its rows move out to the domains that take them,
    // so the answer keeps everything but its rows.
    runtime::Task<void> applyAnswer(std::shared_ptr<SyncResponse> answer, bool deferSync);
    runtime::Task<void> setAsideChange(SyncChange change, PassState& state, std::int64_t generation);

    // Throws runtime::CancellationError when the pass task is cancelled, the engine
    // stopped or a stop() came since `generation`.
    void checkEngine(std::int64_t generation) const;
    bool isCurrent(std::int64_t generation) const;
    std::vector<QString> domainNames() const;
    void endPass(SyncPassOutcome outcome, std::optional<SyncPassFailure> failure);
    void scheduleRecovery();
    void cancelRecovery();

    const Dependencies dependencies_;
    runtime::CurrentValueSubject<SyncStatus> statusSubject_{SyncStatus::idle};
    runtime::PassthroughSubject<std::monostate> feedChangeSubject_;
    runtime::PassthroughSubject<SyncPassReport> reportSubject_;
    SyncPassTally tally_;
    std::optional<runtime::TaskHandle<void>> reporting_;
    std::vector<runtime::AnyCancellable> subscriptions_;
    std::optional<runtime::TaskHandle<void>> task_;
    std::optional<runtime::TaskHandle<void>> recovery_;
    std::int64_t recoveryAttempts_ = 0;
    std::int64_t generation_ = 0;
    std::int64_t requestedPasses_ = 0;
    std::int64_t coveredPasses_ = 0;
    bool isStarted_ = false;
    bool hasReconciledReaders_ = false;
    std::optional<QString> appliedHorizon_;
    QSet<QUuid> inFlight_;
};

} // namespace YDSync
