/*
 * Computes the waits between sync passes and turns what happened in a pass into values that can be
 * reported. Answers are added to a SyncPassTally one by one; at the end, SyncPassReport::make
 * copies the tally next to an outcome, an optional failure and an optional backlog. A caught
 * exception becomes a failure through syncPassFailure. The text forms of both enums come from
 * tables indexed by enum value, so table order and enum order must change together.
 */
#include "YDSync/SyncStatus.h"

#include "YDSync/SyncTransportError.h"
#include "platform/runtime/OutOfSpace.h"
#include "platform/runtime/Sleep.h"
#include "platform/sql/DatabaseError.h"

#include <QRandomGenerator>

#include <array>
#include <limits>

namespace YDSync {

const SyncRetryPolicy& SyncRetryPolicy::standard()
{
    static const SyncRetryPolicy policy;
    return policy;
}

SyncRetryPolicy::Sleep SyncRetryPolicy::sleepingOn(std::shared_ptr<runtime::Clock> clock)
{
    // The lambda holds its own reference to the clock, so the clock lives as long as any copy of
    // this function.
    return [clock](SyncDuration duration) { return runtime::sleepFor(duration, clock); };
}

SyncDuration SyncRetryPolicy::retryDelay(std::int64_t attempt) const
{
    // Beyond 2^62 the multiplier stays there; only a policy with 63 or more retries
    // gets that far.
    const std::int64_t exponent = std::clamp<std::int64_t>(attempt - 1, 0, 62);
    const std::int64_t multiplier = std::int64_t(1) << exponent;
    std::int64_t base = baseDelay.count();
    // Dividing first detects an overflow before it happens, and base > 0 keeps zero out of the
    // divisor. With the default 2 s, attempt 3 gives 2 s × 4 = 8 s; attempt 33 (× 2^32) still fits
    // in 64-bit nanoseconds, and attempt 34 is held at the maximum.
    if (base > 0 && multiplier > std::numeric_limits<std::int64_t>::max() / base)
        base = std::numeric_limits<std::int64_t>::max();
    else
        base *= multiplier;
    // The bound is exclusive, so 501 makes 500 ms possible.
    const auto jitter = std::chrono::milliseconds(QRandomGenerator::system()->bounded(501));
    const auto jitterNanos = std::chrono::duration_cast<SyncDuration>(jitter).count();
    // Compared by subtraction because base may already be at the maximum, where adding jitter
    // would overflow.
    if (base > std::numeric_limits<std::int64_t>::max() - jitterNanos)
        return SyncDuration(std::numeric_limits<std::int64_t>::max());
    return SyncDuration(base + jitterNanos);
}

std::optional<SyncDuration> SyncRetryPolicy::recoveryDelay(std::int64_t usedRecoveries) const
{
    if (recoveryDelays.empty())
        return std::nullopt;
    // Without this, the cast below would turn a negative count into a huge index and pick the last
    // delay instead of the first.
    if (usedRecoveries < 0)
        usedRecoveries = 0;
    // With the four default delays, 0 used recoveries give 60 s, and 3 or more give 3600 s.
    const auto index = std::min<std::size_t>(static_cast<std::size_t>(usedRecoveries), recoveryDelays.size() - 1);
    return recoveryDelays[index];
}

namespace {

constexpr std::array<const char16_t*, 3> outcomeTexts{u"idle", u"failed", u"offline"};
// Entry i is the text of the enumerator with value i. A new enumerator needs its text at the same
// position and a larger array size.
constexpr std::array<const char16_t*, 10> failureTexts{
    u"network_lost", u"server_unreachable", u"unavailable", u"refused", u"invalid", u"feed_changed",
    u"answered_change_still_pending", u"server_made_no_progress", u"storage_full", u"unexpected",
};

template <class E, std::size_t N>
std::optional<E> fromTexts(const std::array<const char16_t*, N>& texts, const QString& raw)
{
    // The match is exact and case-sensitive; a text not in the table gives no value rather than a
    // default.
    for (std::size_t i = 0; i < N; ++i)
        if (raw == QStringView(texts[i]))
            return static_cast<E>(i);
    return std::nullopt;
}

} // namespace

QString toRaw(SyncPassOutcome outcome)
{
    return QString::fromUtf16(outcomeTexts[static_cast<std::size_t>(outcome)]);
}

std::optional<SyncPassOutcome> syncPassOutcomeFromRaw(const QString& raw)
{
    return fromTexts<SyncPassOutcome>(outcomeTexts, raw);
}

QString toRaw(SyncPassFailure failure)
{
    return QString::fromUtf16(failureTexts[static_cast<std::size_t>(failure)]);
}

std::optional<SyncPassFailure> syncPassFailureFromRaw(const QString& raw)
{
    return fromTexts<SyncPassFailure>(failureTexts, raw);
}

const char* SyncPassError::what() const noexcept
{
    return code_ == Code::answeredChangeStillPending ? "SyncPassError.answeredChangeStillPending"
                                                     : "SyncPassError.serverMadeNoProgress";
}

SyncBatchError SyncBatchError::changeTooLarge(SyncChange change)
{
    return SyncBatchError(Code::changeTooLarge, std::move(change));
}

SyncBatchError SyncBatchError::limitBelowEmptyRequest()
{
    return SyncBatchError(Code::limitBelowEmptyRequest, std::nullopt);
}

const char* SyncBatchError::what() const noexcept
{
    return code_ == Code::changeTooLarge ? "SyncBatchError.changeTooLarge" : "SyncBatchError.limitBelowEmptyRequest";
}

void SyncPassTally::add(const SyncResponse& answer)
{
    accepted += static_cast<std::int64_t>(answer.accepted.size());
    for (const auto& rejection : answer.rejected)
        ++rejected[rejection.reason];
    // Exchanges, retries and rows set aside are not counted here.
    if (answer.reset)
        ++resets;
    // The lag is replaced, not summed: newest 120 with cursor 100 gives 20, a cursor past newest
    // gives 0, and an answer without newest clears the earlier lag.
    if (answer.newest)
        cursorLag = std::max<std::int64_t>(*answer.newest - answer.cursor, 0);
    else
        cursorLag.reset();
}

SyncPassReport SyncPassReport::make(SyncPassOutcome outcome, std::optional<SyncPassFailure> failure,
                                    const SyncPassTally& tally, std::optional<SyncBacklog> backlog)
{
    SyncPassReport report;
    report.outcome = outcome;
    report.failure = failure;
    report.exchanges = tally.exchanges;
    report.retries = tally.retries;
    report.accepted = tally.accepted;
    report.rejected = tally.rejected;
    report.setAside = tally.setAside;
    report.resets = tally.resets;
    report.cursorLag = tally.cursorLag;
    report.backlog = backlog;
    return report;
}

SyncPassFailure syncPassFailure(std::exception_ptr error)
{
    // Rethrowing is how the type held by the pointer is found, so error must not be null. Types
    // not caught by name are swallowed by the last handler and go on to the storage checks, which
    // take the same pointer. A transport or pass error recognised here returns before those
    // checks.
    try {
        std::rethrow_exception(error);
    } catch (const SyncTransportError& transport) {
        switch (transport.code()) {
        case SyncTransportError::Code::offline:
            return SyncPassFailure::networkLost;
        case SyncTransportError::Code::serverUnreachable:
            return SyncPassFailure::serverUnreachable;
        case SyncTransportError::Code::unavailable:
            return SyncPassFailure::unavailable;
        case SyncTransportError::Code::refused:
            return SyncPassFailure::refused;
        case SyncTransportError::Code::invalid:
            return SyncPassFailure::invalid;
        case SyncTransportError::Code::feedChanged:
            return SyncPassFailure::feedChanged;
        }
    } catch (const SyncPassError& pass) {
        return pass.code() == SyncPassError::Code::answeredChangeStillPending
                   ? SyncPassFailure::answeredChangeStillPending
                   : SyncPassFailure::serverMadeNoProgress;
    } catch (...) {
    }
    // A write of the pass that found the disk full: the user can do something about it.
    if (sql::isOutOfSpace(error) || runtime::isOutOfSpace(error))
        return SyncPassFailure::storageFull;
    return SyncPassFailure::unexpected;
}

} // namespace YDSync
