/*
 * Runs sync passes: each turn reads a batch of pending changes, sends one request and stores the
 * answer in one write transaction, until there is nothing left to push or pull. Calls for a pass
 * are counted, not queued: requestPass raises requestedPasses_ and runPass copies it to
 * coveredPasses_, so calls made during a pass are folded into it. passLoop wraps runPass with
 * status, retries, the report and, after a failure, a timed recovery. Coroutines carry the
 * generation_ they began with; stop raises it, and a stale one drops out at its next check.
 */
#include "YDSync/SyncEngine.h"

#include "YDSync/SyncSchema.h"
#include "YDSync/SyncStores.h"
#include "platform/runtime/Executor.h"

#include <algorithm>
#include <limits>

namespace YDSync {

namespace {

// At this many turns runPass returns `unfinished`, and passLoop starts it again at once with a new
// PassState.
constexpr std::int64_t maximumTurns = 100;
constexpr std::int64_t defaultChangeLimit = 50;

// Holds the changes of one request as in flight for as long as the transport has it.
class InFlight {
public:
    InFlight(QSet<QUuid>& inFlight, const std::vector<SyncChange>& changes)
        : inFlight_(inFlight)
    {
        for (const auto& change : changes)
            inFlight_.insert(change.mutationId);
    }
    // Empties the whole set, not just this request's ids, so it relies on one send being under way
    // at a time. It also runs when the transport throws.
    ~InFlight() { inFlight_.clear(); }
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;

private:
    QSet<QUuid>& inFlight_;
};

// Rethrowing is how the type behind an exception_ptr is read. The pointer must not be null;
// passLoop calls this only after runPass has thrown.
bool isTransportError(std::exception_ptr error, SyncTransportError::Code code)
{
    try {
        std::rethrow_exception(error);
    } catch (const SyncTransportError& transport) {
        return transport.code() == code;
    } catch (...) {
        return false;
    }
}

// Each domain's share of an answer, every list in the answer's order. The rows move out
// of the answer rather than being copied: a page of thousands of rows is handed on
// whole to the domain that takes all of it. A row goes to every domain of its name (to
// each a copy, should two domains share one name); a row of no domain goes nowhere.
std::vector<SyncDomainResult> domainShares(SyncResponse& answer, const std::vector<QString>& names)
{
    const std::size_t count = names.size();
    std::vector<SyncDomainResult> shares(count);
    for (std::size_t i = 0; i < count; ++i) {
        for (const auto& acknowledgement : answer.accepted)
            if (acknowledgement.domain == names[i])
                shares[i].accepted.push_back(acknowledgement);
        for (const auto& rejection : answer.rejected)
            if (rejection.domain == names[i])
                shares[i].rejected.push_back(rejection);
    }
    if (answer.rows.empty() || count == 0)
        return shares;

    // A row can be moved to one taker only, so two domains with the same name force the copying
    // path.
    const bool namesUnique = [&] {
        for (std::size_t i = 0; i < count; ++i)
            for (std::size_t j = i + 1; j < count; ++j)
                if (names[i] == names[j])
                    return false;
        return true;
    }();
    // The answer holds no rows from here on; applyAnswer writes the mirror's copies before it
    // calls this.
    std::vector<SyncRow> rows = std::move(answer.rows);
    answer.rows.clear();
    if (!namesUnique) {
        for (std::size_t i = 0; i < count; ++i)
            for (const auto& row : rows)
                if (row.domain == names[i])
                    shares[i].rows.push_back(row);
        return shares;
    }
    constexpr std::size_t noDomain = std::numeric_limits<std::size_t>::max();
    std::vector<std::size_t> owners;
    owners.reserve(rows.size());
    std::vector<std::size_t> taken(count, 0);
    // Rows come in runs of one domain: the last match is tried first.
    std::size_t last = noDomain;
    // With names {a, b} and rows a, a, b, the first row is looked up, the second reuses the match
    // and the third is looked up again: owners is 0, 0, 1 and taken is 2, 1.
    for (const auto& row : rows) {
        if (last == noDomain || row.domain != names[last]) {
            const auto found = std::find(names.begin(), names.end(), row.domain);
            last = found == names.end() ? noDomain : static_cast<std::size_t>(found - names.begin());
        }
        owners.push_back(last);
        if (last != noDomain)
            ++taken[last];
    }
    for (std::size_t i = 0; i < count; ++i) {
        // One domain owns every row, so the vector changes hands without touching a row. A single
        // row of no domain keeps each count below the size, and the loop further down then drops
        // that row.
        if (taken[i] == rows.size()) {
            shares[i].rows = std::move(rows);
            return shares;
        }
    }
    for (std::size_t i = 0; i < count; ++i)
        shares[i].rows.reserve(taken[i]);
    // One walk in the answer's order keeps that order inside each share.
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (owners[r] != noDomain)
            shares[owners[r]].rows.push_back(std::move(rows[r]));
    return shares;
}

} // namespace

// The engine has to be owned by a shared_ptr: stop and passLoop call shared_from_this, which
// throws std::bad_weak_ptr without such an owner, and the callbacks reach the engine through
// weak_from_this.
std::shared_ptr<SyncEngine> SyncEngine::create(Dependencies dependencies)
{
    return std::shared_ptr<SyncEngine>(new SyncEngine(std::move(dependencies)));
}

SyncEngine::SyncEngine(Dependencies dependencies) : dependencies_(std::move(dependencies)) {}

// passLoop holds the engine while it runs, so no loop is under way here. A recovery holds it
// weakly and may still be asleep.
SyncEngine::~SyncEngine()
{
    if (recovery_)
        recovery_->cancel();
}

// MARK: Scheduling

void SyncEngine::start()
{
    runtime::assertMainThread("SyncEngine::start");
    if (isStarted_)
        return;
    // Set before the closing requestPass, which does nothing while this is false.
    isStarted_ = true;
    // The engine owns the subscriptions, so a strong pointer in their closures would keep it alive
    // in a cycle.
    std::weak_ptr<SyncEngine> weak = weak_from_this();
    auto reachability = dependencies_.reachability->statePublisher().removeDuplicates().receiveOnMain().sink(
        [weak](const YDPlatformInterface::NetworkReachabilityState& state) {
            auto self = weak.lock();
            if (!self)
                return;
            switch (state) {
            case YDPlatformInterface::NetworkReachabilityState::online:
                self->requestPass();
                break;
            case YDPlatformInterface::NetworkReachabilityState::offline:
                // A running pass sends its own status: it turns to offline when its request fails
                // for want of a network or when the loop next looks at the reachability.
                if (!self->task_)
                    self->statusSubject_.send(SyncStatus::offline);
                break;
            case YDPlatformInterface::NetworkReachabilityState::unknown:
                break;
            }
        });
    auto lifecycle = dependencies_.lifecycle->eventPublisher()
                         .filter([](const YDLifecycle::AppLifecycleEvent& event) {
                             return event == YDLifecycle::AppLifecycleEvent::willEnterForeground;
                         })
                         .receiveOnMain()
                         .sink([weak](const YDLifecycle::AppLifecycleEvent&) {
                             if (auto self = weak.lock())
                                 self->requestPass();
                         });
    subscriptions_.push_back(std::move(reachability));
    subscriptions_.push_back(std::move(lifecycle));
    requestPass();
}

void SyncEngine::requestPass()
{
    runtime::assertMainThread("SyncEngine::requestPass");
    if (!isStarted_)
        return;
    // Counted even while a pass runs. If the pass has covered call 1 and calls 2 and 3 arrive, its
    // next turn sees 1 < 3, sets the covered count to 3 and makes one pull serve both.
    ++requestedPasses_;
    if (task_)
        return;
    std::weak_ptr<SyncEngine> weak = weak_from_this();
    const std::int64_t generation = generation_;
    task_ = runtime::spawnOnMain([weak, generation]() -> runtime::Task<void> {
        auto self = weak.lock();
        if (!self)
            co_return;
        co_await self->passLoop(generation);
    });
}

runtime::Task<void> SyncEngine::stop()
{
    runtime::assertMainThread("SyncEngine::stop");
    auto self = shared_from_this();
    isStarted_ = false;
    // Raised before anything is cancelled or awaited, so that each coroutine that resumes during
    // the waits below finds itself stale and sends no status or report.
    ++generation_;
    subscriptions_.clear();
    cancelRecovery();
    // Cancelling alone is not enough: the loop may still add to tally_ until it has returned, and
    // tally_ is cleared below. Whatever error it ends with is dropped.
    if (auto task = std::exchange(task_, std::nullopt)) {
        task->cancel();
        try {
            co_await task->value();
        } catch (...) {
        }
    }
    // The report task is not cancelled, just waited for; it finds a newer generation and sends
    // nothing.
    if (auto reporting = std::exchange(reporting_, std::nullopt)) {
        try {
            co_await reporting->value();
        } catch (...) {
        }
    }
    tally_ = {};
    statusSubject_.send(SyncStatus::idle);
}

bool SyncEngine::isCurrent(std::int64_t generation) const
{
    // isStarted_ alone would not do: after a stop and a new start it is true again, and the
    // generation is what tells the old loop from the new one.
    return !runtime::isCancelled() && isStarted_ && generation_ == generation;
}

// Called after a wait and before work that must not happen once the engine is stopped. passLoop
// catches the error, sees that it is no longer current and leaves without a status or report.
void SyncEngine::checkEngine(std::int64_t generation) const
{
    if (!isCurrent(generation))
        throw runtime::CancellationError();
}

std::vector<QString> SyncEngine::domainNames() const
{
    std::vector<QString> names;
    names.reserve(dependencies_.domains.size());
    for (const auto& domain : dependencies_.domains)
        names.push_back(domain->name());
    return names;
}

runtime::Task<void> SyncEngine::passLoop(std::int64_t generation)
{
    auto self = shared_from_this();
    if (coveredPasses_ < requestedPasses_) {
        std::int64_t retries = 0;
        for (;;) {
            if (!isCurrent(generation))
                break;
            if (dependencies_.reachability->state() == YDPlatformInterface::NetworkReachabilityState::offline) {
                statusSubject_.send(SyncStatus::offline);
                endPass(SyncPassOutcome::offline, std::nullopt);
                break;
            }
            statusSubject_.send(SyncStatus::syncing);
            std::optional<PassEnd> end;
            std::exception_ptr error;
            try {
                end = co_await runPass(generation);
            } catch (...) {
                error = std::current_exception();
            }
            if (!isCurrent(generation))
                break;
            if (end) {
                // Not an end of the pass: no report goes out, the tally keeps growing and the next
                // round starts without a delay. The retry count starts over because the exchanges
                // did get through.
                if (*end == PassEnd::unfinished) {
                    retries = 0;
                    continue;
                }
                cancelRecovery();
                recoveryAttempts_ = 0;
                statusSubject_.send(SyncStatus::idle);
                endPass(SyncPassOutcome::idle, std::nullopt);
                // A call that came during runPass's last wait found task_ set and started nothing.
                // Without this check it would be lost until the next call.
                if (coveredPasses_ < requestedPasses_) {
                    retries = 0;
                    continue;
                }
                break;
            }

            bool retry = false;
            if (isTransportError(error, SyncTransportError::Code::offline) ||
                isTransportError(error, SyncTransportError::Code::serverUnreachable)) {
                // Retrying is pointless without a network. The subscription made in `start` asks
                // for a new pass when the state becomes online, so neither a retry nor a recovery
                // is set up.
                if (dependencies_.reachability->state() != YDPlatformInterface::NetworkReachabilityState::online) {
                    statusSubject_.send(SyncStatus::offline);
                    endPass(SyncPassOutcome::offline, std::nullopt);
                    break;
                }
                retry = true;
            } else if (isTransportError(error, SyncTransportError::Code::unavailable)) {
                retry = true;
            } else if (isTransportError(error, SyncTransportError::Code::feedChanged)) {
                // Neither retried nor recovered from. endPass sends this report at once, so
                // observers have it before the feed change is announced.
                statusSubject_.send(SyncStatus::failed);
                endPass(SyncPassOutcome::failed, SyncPassFailure::feedChanged);
                feedChangeSubject_.send(std::monostate{});
                break;
            }
            // With maximumRetries at 3, runPass is called up to four times, with delays 1, 2 and 3
            // in between; the next failure ends the pass. A completed or unfinished run in between
            // sets the count back to 0.
            if (retry && retries < dependencies_.retryPolicy.maximumRetries) {
                ++tally_.retries;
                bool slept = true;
                try {
                    co_await dependencies_.retryPolicy.sleep(dependencies_.retryPolicy.retryDelay(retries + 1));
                } catch (...) {
                    slept = false;
                }
                if (!slept)
                    break;
                ++retries;
                continue;
            }
            const SyncPassFailure failure = syncPassFailure(error);
            statusSubject_.send(SyncStatus::failed);
            endPass(SyncPassOutcome::failed, failure);
            scheduleRecovery();
            break;
        }
    }
    // After a stop and a new start, task_ may already hold the newer loop's task, which this one
    // must not clear.
    if (generation_ == generation)
        task_.reset();
}

void SyncEngine::endPass(SyncPassOutcome outcome, std::optional<SyncPassFailure> failure)
{
    // Taken out now because the report may go out later, when the next pass is already counting.
    const SyncPassTally tally = std::exchange(tally_, SyncPassTally{});
    // Reported without a backlog, and so without the wait for the database that would put the
    // report after the feed change signal.
    if (failure == SyncPassFailure::feedChanged) {
        reportSubject_.send(SyncPassReport::make(outcome, failure, tally, std::nullopt));
        return;
    }
    std::weak_ptr<SyncEngine> weak = weak_from_this();
    // Each report waits for the one before it, so reports arrive in the order the passes ended
    // even when a backlog takes long to compute.
    auto previous = reporting_;
    auto database = dependencies_.database;
    auto domains = dependencies_.domains;
    auto now = dependencies_.now;
    const std::int64_t generation = generation_;
    reporting_ = runtime::spawnOnMain(
        [weak, previous, database, domains, now, generation, tally, outcome, failure]() -> runtime::Task<void> {
            if (previous) {
                try {
                    co_await previous->value();
                } catch (...) {
                }
            }
            std::optional<SyncBacklog> backlog;
            try {
                const QDateTime date = now();
                backlog = co_await database->write(
                    [domains, date](sql::Connection& db) { return SyncPendingAges::backlog(domains, db, date); });
            } catch (...) {
                // The report still goes out, without a backlog.
                backlog.reset();
            }
            auto self = weak.lock();
            if (!self || self->generation_ != generation)
                co_return;
            self->reportSubject_.send(SyncPassReport::make(outcome, failure, tally, backlog));
        });
}

void SyncEngine::cancelRecovery()
{
    if (auto recovery = std::exchange(recovery_, std::nullopt))
        recovery->cancel();
}

void SyncEngine::scheduleRecovery()
{
    cancelRecovery();
    // The delay is looked up with the number of recoveries so far: 0 after the first failure, then
    // 1, and so on. No delay means no further recovery; a completed pass, or a recovery that finds
    // nothing pending, sets the number back to 0.
    const auto delay = dependencies_.retryPolicy.recoveryDelay(recoveryAttempts_);
    if (!delay)
        return;
    ++recoveryAttempts_;
    std::weak_ptr<SyncEngine> weak = weak_from_this();
    const std::int64_t generation = generation_;
    // Copied out of the engine, like the values below, so that the sleeping task does not keep the
    // engine alive.
    auto sleep = dependencies_.retryPolicy.sleep;
    auto database = dependencies_.database;
    auto domains = dependencies_.domains;
    auto lifecycle = dependencies_.lifecycle;
    const SyncDuration wait = *delay;
    recovery_ = runtime::spawnOnMain(
        [weak, generation, sleep, database, domains, lifecycle, wait]() -> runtime::Task<void> {
            try {
                co_await sleep(wait);
            } catch (...) {
                co_return;
            }
            // Asked again after each wait, since the engine may have been stopped, restarted or
            // destroyed meanwhile. The strong pointer lasts just for the call.
            auto live = [&] {
                auto self = weak.lock();
                return self && !runtime::isCancelled() && self->isStarted_ && self->generation_ == generation;
            };
            if (!live())
                co_return;
            // Gives up rather than sleeping again: the return to the foreground asks for a pass
            // through the subscription in `start`.
            if (lifecycle->currentEvent() == YDLifecycle::AppLifecycleEvent::background)
                co_return;
            // A recovery exists to push local changes. One pending change is enough to know, hence
            // the limit of 1, and a failed read counts as pending so that no change is left
            // waiting. With nothing pending no pass is made, so a pull that failed waits for the
            // next requestPass.
            bool pending = true;
            try {
                pending = co_await database->read([domains](sql::Connection& db) {
                    return !readPendingBatch(db, domains, 1).changes.empty();
                });
            } catch (...) {
                pending = true;
            }
            if (!live())
                co_return;
            auto self = weak.lock();
            if (pending)
                self->requestPass();
            else
                self->recoveryAttempts_ = 0;
        });
}

// MARK: One pass

runtime::Task<SyncEngine::PassEnd> SyncEngine::runPass(std::int64_t generation)
{
    co_await reconcileReaders(generation);
    PassState state;
    std::int64_t turns = 0;
    for (;;) {
        // Checked each turn, so a call made while an exchange was under way adds another pull to
        // this pass instead of starting a new one.
        if (coveredPasses_ < requestedPasses_) {
            coveredPasses_ = requestedPasses_;
            state.pullDue = true;
        }
        auto request = co_await nextRequest(state, generation);
        // No request means a change too large to send was set aside; the batch is read again
        // without it. This counts as a turn, which bounds the loop.
        if (!request) {
            if (++turns >= maximumTurns)
                co_return PassEnd::unfinished;
            continue;
        }
        // An empty request is worth sending when a pull is due; otherwise there is nothing left to
        // do.
        if (!state.pullDue && request->changes.empty())
            co_return PassEnd::completed;

        std::optional<SyncResponse> answer;
        bool isolating = false;
        try {
            answer = co_await send(*request);
        } catch (const SyncTransportError& error) {
            // `invalid` may be the fault of one change, which isolate looks for. A request without
            // changes has none to blame, so its error ends the run.
            if (error.code() != SyncTransportError::Code::invalid || request->changes.empty())
                throw;
            isolating = true;
        }
        if (isolating) {
            answer = co_await isolate(*request, state, generation);
            if (!answer) {
                if (++turns >= maximumTurns)
                    co_return PassEnd::unfinished;
                continue;
            }
        }
        // Both checks come before the write: an answer that arrives after a stop, or that fails
        // checkAnswer, leaves no trace in the database.
        checkEngine(generation);
        checkAnswer(*answer, *request, state);
        auto applied = std::make_shared<SyncResponse>(std::move(*answer));
        // A page that only pulls and has another behind it need not reach the disk on its
        // own: the pass's last page (or any later synced commit) takes it along. A power
        // loss before then rolls the library back to an earlier page with its cursor, and
        // the service sends the rows again. An answer to local changes is always synced.
        co_await applyAnswer(applied, applied->hasMore && request->changes.empty());
        tally_.add(*applied);
        // While the service has more pages, the next turn sends a request even without local
        // changes.
        state.pullDue = applied->hasMore;
        // A big page is many nodes to free: its last copy is let go of on the thread pool,
        // not in a turn of the thread the pass runs on.
        runtime::threadPoolExecutor()->enqueue([page = std::move(applied)]() mutable { page.reset(); });
        if (++turns >= maximumTurns)
            co_return PassEnd::unfinished;
    }
}

runtime::Task<void> SyncEngine::reconcileReaders(std::int64_t generation)
{
    if (hasReconciledReaders_)
        co_return;
    auto domains = dependencies_.domains;
    co_await dependencies_.database->write(
        [domains](sql::Connection& db) { SyncUnreadableRows::reconcileReaders(domains, db); });
    checkEngine(generation);
    // Set after the write has succeeded, so a failure is tried again by the next run; after that
    // the work is done once per engine.
    hasReconciledReaders_ = true;
}

runtime::Task<std::optional<SyncRequest>> SyncEngine::nextRequest(PassState& state, std::int64_t generation)
{
    auto domains = dependencies_.domains;
    const std::int64_t limit = state.changeLimit;
    const PendingBatch batch = co_await dependencies_.database->read(
        [domains, limit](sql::Connection& db) { return readPendingBatch(db, domains, limit); });
    // No change goes out before the service has named its feed.
    std::vector<SyncChange> changes;
    if (batch.feed)
        changes = batch.changes;
    // checkAnswer noted these ids as answered. One that is pending again would be sent and
    // answered over and over, so the pass fails instead.
    for (const auto& change : changes)
        if (state.answered.contains(change.mutationId))
            throw SyncPassError(SyncPassError::Code::answeredChangeStillPending);

    // C++ allows no co_await inside a catch handler, so the change is carried out of it and set
    // aside below. runPass and isolate use flags for the same reason.
    std::optional<SyncChange> tooLarge;
    try {
        co_return SyncRequest::fitting(batch.cursor, changes, domainNames(), batch.feed, batch.floor,
                                       dependencies_.maximumRequestBytes);
    } catch (const SyncBatchError& error) {
        // Even a request without changes is over the byte limit, so setting a change aside would
        // not help.
        if (error.code() == SyncBatchError::Code::limitBelowEmptyRequest)
            throw SyncTransportError(SyncTransportError::Code::refused);
        tooLarge = error.change();
    }
    co_await setAsideChange(*tooLarge, state, generation);
    co_return std::nullopt;
}

runtime::Task<SyncResponse> SyncEngine::send(SyncRequest request)
{
    // Each sending of changes takes its own number, written to the database before the request
    // leaves. A request that only pulls carries none.
    if (!request.changes.empty())
        request.sequence = co_await dependencies_.database->write(
            [](sql::Connection& db) { return SyncCursorStore::nextSequence(db); });
    ++tally_.exchanges;
    // Reads the ids before the request is moved into the transport, and lives in the coroutine's
    // frame until the answer or the error is there.
    InFlight inFlight(inFlight_, request.changes);
    co_return co_await dependencies_.transport->send(std::move(request));
}

// Finds the change that makes a request `invalid`. Returns an answer when sending the lone change
// again worked, and nothing when the batch must be read again, with a smaller limit or without the
// change that was set aside.
runtime::Task<std::optional<SyncResponse>> SyncEngine::isolate(SyncRequest request, PassState& state,
                                                              std::int64_t generation)
{
    const auto count = static_cast<std::int64_t>(request.changes.size());
    // Halving narrows the batch down: 50, 25, 12, 6, 3, 1. A smaller batch that is accepted goes
    // through as usual, and the limit stays low until the bad change is alone in its request.
    if (count > 1) {
        state.changeLimit = count / 2;
        co_return std::nullopt;
    }
    const SyncChange change = request.changes.front();
    checkEngine(generation);
    if (state.setAside.contains(change.mutationId))
        throw SyncTransportError(SyncTransportError::Code::refused);

    // The same request without the change. If this is `invalid` too, the change is not the cause
    // and is kept. The probe's answer is dropped and the cursor stays where it was, so the next
    // request asks from the same place.
    SyncRequest probe;
    probe.cursor = request.cursor;
    probe.domains = request.domains;
    probe.feed = request.feed;
    probe.floor = request.floor;
    ++tally_.exchanges;
    bool probeRefused = false;
    try {
        (void)co_await dependencies_.transport->send(probe);
    } catch (const SyncTransportError& error) {
        if (error.code() != SyncTransportError::Code::invalid)
            throw;
        probeRefused = true;
    }
    if (probeRefused)
        throw SyncTransportError(SyncTransportError::Code::refused);

    checkEngine(generation);
    request.sequence.reset();
    std::optional<SyncResponse> answer;
    try {
        // The change gets a second try alone after the probe has passed; a second `invalid` is
        // what condemns it. Other errors leave it pending.
        answer = co_await send(request);
    } catch (const SyncTransportError& error) {
        if (error.code() != SyncTransportError::Code::invalid)
            throw;
    }
    if (answer)
        co_return answer;
    co_await setAsideChange(change, state, generation);
    // The change in the way is gone, so full batches can go out again.
    state.changeLimit = defaultChangeLimit;
    co_return std::nullopt;
}

runtime::Task<void> SyncEngine::setAsideChange(SyncChange change, PassState& state, std::int64_t generation)
{
    checkEngine(generation);
    // The domain still offers a change it was told to give up. Doing it again would repeat without
    // end, so the pass fails.
    if (state.setAside.contains(change.mutationId))
        throw SyncTransportError(SyncTransportError::Code::refused);
    state.setAside.insert(change.mutationId);
    std::shared_ptr<const SyncDomain> domain;
    for (const auto& candidate : dependencies_.domains) {
        if (candidate->name() == change.domain) {
            domain = candidate;
            break;
        }
    }
    if (!domain)
        throw SyncTransportError(SyncTransportError::Code::refused);
    co_await dependencies_.database->write([domain, change](sql::Connection& db) { domain->setAside(change, db); });
    ++tally_.setAside;
}

runtime::Task<void> SyncEngine::applyAnswer(std::shared_ptr<SyncResponse> answer, bool deferSync)
{
    std::optional<QString> horizon;
    // The domains are asked what to forget just when the horizon differs from the last one
    // applied. That value is kept in memory, so a new engine asks once more.
    if (answer->horizon && (!appliedHorizon_ || *appliedHorizon_ != *answer->horizon))
        horizon = answer->horizon;
    auto domains = dependencies_.domains;
    const std::vector<QString> names = domainNames();
    // Everything in here is one transaction: rows, domain tables and cursors are kept or lost
    // together, so the stored cursor cannot run ahead of the rows it stands for.
    auto store = [answer, horizon, domains, names](sql::Connection& db) {
        // The domains go first, while the mirror still holds the old copies; the rows of this
        // answer then fill the emptied mirror.
        if (answer->reset) {
            for (const auto& domain : domains)
                domain->reset(db);
            SyncServerRows::removeAll(db);
            SyncUnreadableRows::removeAll(db);
        }
        // A row its domain refuses whatever the database holds leaves nothing in the
        // mirror, and one whose shown text its domain cuts is kept cut; a row of a domain
        // the engine does not have is kept as it came.
        const auto keeps = [&](SyncRow& row) {
            for (std::size_t i = 0; i < domains.size(); ++i)
                if (names[i] == row.domain)
                    return domains[i]->keepsServerCopy(row);
            return true;
        };
        // These point into answer->rows, so they must be used before domainShares moves the rows
        // out.
        std::vector<const SyncRow*> kept;
        kept.reserve(answer->rows.size());
        for (SyncRow& row : answer->rows)
            if (keeps(row))
                kept.push_back(&row);
        // Comes before the domains' `apply`: a row domain skips a row with a pending local change
        // and later, when acknowledging it or setting it aside, looks for the server's copy in the
        // mirror.
        SyncServerRows::store(kept, db);
        for (auto& rejection : answer->rejected) {
            // A rejection without a row takes the mirrored copy away; otherwise setting the change
            // aside would bring that old copy back.
            if (!rejection.row)
                SyncServerRows::remove(rejection.domain, rejection.id, db);
            else if (keeps(*rejection.row))
                SyncServerRows::store(*rejection.row, db);
        }
        // The mirror has the rows now: they move on to the domains that take them.
        std::vector<SyncDomainResult> shares = domainShares(*answer, names);
        for (std::size_t i = 0; i < domains.size(); ++i) {
            domains[i]->apply(shares[i], db);
        }
        // Asked after `apply`, so the domains answer with this page's rows already in their
        // tables.
        if (horizon) {
            for (std::size_t i = 0; i < domains.size(); ++i)
                for (const auto& id : domains[i]->serverRowsToForget(*horizon, db))
                    SyncServerRows::remove(names[i], id, db);
        }
        SyncCursorStore::advance(QStringLiteral("sequence"), answer->sequence, db);
        for (const auto& document : answer->documents)
            SyncDocumentStore::record(document.kind, document.key, document.version, db);
        // A reset may set the cursor lower than the stored one, and it is the one case where the
        // answer's floor is stored.
        if (answer->reset)
            SyncCursorStore::reset(answer->cursor, answer->floor, db);
        else
            SyncCursorStore::advance(QStringLiteral("feed"), answer->cursor, db);
        SyncFeedStore::adopt(answer->feed, db);
        // An answer that names no domains counts as serving all of the engine's. readPendingBatch
        // reads this list to choose whose changes go out.
        SyncServerDomainStore::replace(answer->domains ? *answer->domains : names, db);
        // A big page's rows take a while to free: a worker lets them go beside the
        // commit, not the writer before it (nor the main thread after it).
        runtime::threadPoolExecutor()->enqueue(
            [freed = std::make_shared<std::vector<SyncDomainResult>>(std::move(shares))] { freed->clear(); });
    };
    if (deferSync)
        co_await dependencies_.database->writeDeferringSync(std::move(store));
    else
        co_await dependencies_.database->write(std::move(store));
    // Remembered after the commit, so a failed write leaves the forgetting to be done with a later
    // answer.
    if (horizon)
        appliedHorizon_ = horizon;
}

// MARK: Batches and checks

PendingBatch SyncEngine::readPendingBatch(sql::Connection& db, const SyncDomains& domains, std::int64_t limit)
{
    const QSet<QString> served = SyncServerDomainStore::names(db);
    std::vector<SyncEditOrder::DomainChanges> pairs;
    for (const auto& domain : domains) {
        // Changes of a domain the service does not serve stay pending locally until an answer
        // lists that domain.
        if (!served.contains(domain->name()))
            continue;
        // Each domain is asked for up to `limit` changes because the whole batch could come from
        // one of them.
        pairs.push_back(SyncEditOrder::DomainChanges{domain->pendingChanges(db, limit),
                                                      domain->maximumChangesPerRequest()});
    }
    PendingBatch batch;
    batch.cursor = SyncCursorStore::feedCursor(db);
    batch.feed = SyncFeedStore::feed(db);
    batch.floor = SyncCursorStore::floor(db);
    // Without a change there is nothing to order.
    if (std::any_of(pairs.begin(), pairs.end(), [](const auto& pair) { return !pair.changes.empty(); }))
        batch.changes = SyncEditOrder::merge(pairs, SyncEditOrder::positions(db), limit);
    return batch;
}

void SyncEngine::checkAnswer(const SyncResponse& answer, const SyncRequest& request, PassState& state)
{
    // Compared without regard to case. The first request names no feed, so whichever feed its
    // answer names is adopted.
    if (request.feed && answer.feed.toLower() != request.feed->toLower())
        throw SyncTransportError(SyncTransportError::Code::feedChanged);
    QSet<QUuid> answered;
    for (const auto& acknowledgement : answer.accepted)
        answered.insert(acknowledgement.mutationId);
    for (const auto& rejection : answer.rejected)
        answered.insert(rejection.mutationId);
    // Each change sent must be accepted or rejected by name; one left without an answer would stay
    // pending and be sent again.
    for (const auto& change : request.changes)
        if (!answered.contains(change.mutationId))
            throw SyncTransportError(SyncTransportError::Code::refused);
    if (answer.reset) {
        // One reset per pass is allowed; a service that keeps asking for resets would hold the
        // pass forever. The cursor is not compared here, as a reset may move it back.
        if (state.resetSeen)
            throw SyncPassError(SyncPassError::Code::serverMadeNoProgress);
        state.resetSeen = true;
        state.answered.unite(answered);
    } else if (!answer.hasMore || answer.cursor > request.cursor) {
        state.answered.unite(answered);
    } else {
        throw SyncPassError(SyncPassError::Code::serverMadeNoProgress);
    }
}

} // namespace YDSync
