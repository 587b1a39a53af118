#pragma once
// What the engine is doing and how its passes fare: the status, the retry policy, the
// errors a pass raises of its own, the tally of the pass under way and the report
// published when a pass ends.

#include "YDSync/SyncWire.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Task.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace YDSync {

enum class SyncStatus { idle, syncing, offline, failed };

using SyncDuration = std::chrono::nanoseconds;

// How often a pass is retried, how long it waits, and when a failed pass is followed
// by a recovery. Every wait of the engine goes through `sleep`.
struct SyncRetryPolicy {
    using Sleep = std::function<runtime::Task<void>(SyncDuration)>;

    std::int64_t maximumRetries = 3;
    SyncDuration baseDelay = std::chrono::seconds(2);
    std::vector<SyncDuration> recoveryDelays{std::chrono::seconds(60), std::chrono::seconds(300),
                                             std::chrono::seconds(900), std::chrono::seconds(3600)};
    // Sleeps on the continuous clock (it counts machine sleep); a cancelled wait throws
    // runtime::CancellationError.
    Sleep sleep = sleepingOn(runtime::continuousClock());

    // The shared default, made on first use.
    static const SyncRetryPolicy& standard();
    // A sleep on `clock` (tests pass a runtime::ManualClock).
    static Sleep sleepingOn(std::shared_ptr<runtime::Clock> clock);

    // `baseDelay` × 2^(attempt − 1) plus 0 to 500 whole milliseconds of jitter, drawn
    // uniformly; an attempt below 1 counts as 1.
    SyncDuration retryDelay(std::int64_t attempt) const;
    // The delay after `usedRecoveries` recoveries since the last good pass: the entry at
    // that index, or the last one; none for an empty list.
    std::optional<SyncDuration> recoveryDelay(std::int64_t usedRecoveries) const;
};

enum class SyncPassOutcome { idle, failed, offline };
QString toRaw(SyncPassOutcome outcome);
std::optional<SyncPassOutcome> syncPassOutcomeFromRaw(const QString& raw);

enum class SyncPassFailure {
    networkLost,
    serverUnreachable,
    unavailable,
    refused,
    invalid,
    feedChanged,
    answeredChangeStillPending,
    serverMadeNoProgress,
    // The library's disk had no room for what the pass wrote.
    storageFull,
    unexpected,
};
QString toRaw(SyncPassFailure failure);
std::optional<SyncPassFailure> syncPassFailureFromRaw(const QString& raw);

// The errors a pass raises of its own.
class SyncPassError : public std::exception {
public:
    enum class Code { answeredChangeStillPending, serverMadeNoProgress };
    explicit SyncPassError(Code code) : code_(code) {}
    Code code() const { return code_; }
    const char* what() const noexcept override;
    friend bool operator==(const SyncPassError& a, const SyncPassError& b) { return a.code_ == b.code_; }

private:
    Code code_;
};

// The errors of the request builder.
class SyncBatchError : public std::exception {
public:
    enum class Code { changeTooLarge, limitBelowEmptyRequest };
    static SyncBatchError changeTooLarge(SyncChange change);
    static SyncBatchError limitBelowEmptyRequest();

    Code code() const { return code_; }
    // The change that does not fit even alone (changeTooLarge only).
    const std::optional<SyncChange>& change() const { return change_; }
    const char* what() const noexcept override;
    friend bool operator==(const SyncBatchError& a, const SyncBatchError& b)
    {
        return a.code_ == b.code_ && a.change_ == b.change_;
    }

private:
    SyncBatchError(Code code, std::optional<SyncChange> change) : code_(code), change_(std::move(change)) {}
    Code code_;
    std::optional<SyncChange> change_;
};

// The counts of the pass under way.
struct SyncPassTally {
    std::int64_t exchanges = 0;
    std::int64_t retries = 0;
    std::int64_t accepted = 0;
    std::map<QString, std::int64_t> rejected;
    std::int64_t setAside = 0;
    std::int64_t resets = 0;
    std::optional<std::int64_t> cursorLag;

    // Adds an applied answer: accepted and rejected counts, resets, cursor lag.
    void add(const SyncResponse& answer);

    friend bool operator==(const SyncPassTally&, const SyncPassTally&) = default;
};

// What a pass left behind.
struct SyncBacklog {
    std::int64_t pendingEdits = 0;
    std::optional<std::chrono::duration<double>> oldestPendingAge;
    std::int64_t unreadableRows = 0;

    friend bool operator==(const SyncBacklog&, const SyncBacklog&) = default;
};

struct SyncPassReport {
    SyncPassOutcome outcome = SyncPassOutcome::idle;
    std::optional<SyncPassFailure> failure;
    std::int64_t exchanges = 0;
    std::int64_t retries = 0;
    std::int64_t accepted = 0;
    std::map<QString, std::int64_t> rejected;
    std::int64_t setAside = 0;
    std::int64_t resets = 0;
    std::optional<std::int64_t> cursorLag;
    std::optional<SyncBacklog> backlog;

    static SyncPassReport make(SyncPassOutcome outcome, std::optional<SyncPassFailure> failure,
                               const SyncPassTally& tally, std::optional<SyncBacklog> backlog);

    friend bool operator==(const SyncPassReport&, const SyncPassReport&) = default;
};

// The failure a pass that ended with `error` reports.
SyncPassFailure syncPassFailure(std::exception_ptr error);

} // namespace YDSync
