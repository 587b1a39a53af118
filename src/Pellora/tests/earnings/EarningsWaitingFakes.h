#pragma once
// An affiliate client whose every call waits until the test answers it, so a test sees
// what went out, in what order, and what was in flight at each moment.

#include "PelloraCore/AffiliateClient.h"
#include "PelloraCore/FailureTexts.h"
#include "platform/runtime/Continuation.h"

#include <deque>
#include <optional>
#include <utility>
#include <vector>

namespace Pellora::testing {

namespace Schemas = PelloraAPIContract::Components::Schemas;

class WaitingAffiliateClient final : public PelloraCore::AffiliateClientProtocol {
public:
    template <class T>
    struct Call {
        runtime::Continuation<T> answer;
        void succeed(T value) const { answer.resume(std::move(value)); }
        void fail(RUZadedaDUR::APIFailure failure) const { answer.resumeThrowing(failure); }
    };

    struct EarningsCall : Call<Schemas::AffiliateEarningsPage> {
        EarningsState state;
        std::optional<Schemas::AffiliateEarningsCursor> cursor;
    };
    struct PayoutsCall : Call<Schemas::AffiliatePayoutsPage> {
        std::optional<Schemas::AffiliatePayoutsCursor> cursor;
    };
    struct CreateCall : Call<PelloraCore::Affiliate> {
        QString code;
    };

    std::deque<CreateCall> creates;
    std::deque<Call<std::optional<PelloraCore::Affiliate>>> summaries;
    std::deque<EarningsCall> earningCalls;
    std::deque<PayoutsCall> payoutCalls;
    int createCount = 0;
    int summaryCount = 0;
    int earningsCount = 0;
    int payoutsCount = 0;

    runtime::Task<std::optional<PelloraCore::Affiliate>> summary() override
    {
        ++summaryCount;
        co_return co_await runtime::withContinuation<std::optional<PelloraCore::Affiliate>>(
            [this](runtime::Continuation<std::optional<PelloraCore::Affiliate>> c) { summaries.push_back({c}); });
    }
    runtime::Task<std::int64_t> unpaidEarningsCents() override { co_return 0; }
    runtime::Task<PelloraCore::Affiliate> createCode(QString code) override
    {
        ++createCount;
        co_return co_await runtime::withContinuation<PelloraCore::Affiliate>(
            [this, code](runtime::Continuation<PelloraCore::Affiliate> c) { creates.push_back({{c}, code}); });
    }
    runtime::Task<Schemas::AffiliateEarningsPage> earnings(EarningsState state,
                                                           std::optional<Schemas::AffiliateEarningsCursor> cursor) override
    {
        ++earningsCount;
        co_return co_await runtime::withContinuation<Schemas::AffiliateEarningsPage>(
            [this, state, cursor](runtime::Continuation<Schemas::AffiliateEarningsPage> c) {
                earningCalls.push_back({{c}, state, cursor});
            });
    }
    runtime::Task<Schemas::AffiliatePayoutsPage> payouts(std::optional<Schemas::AffiliatePayoutsCursor> cursor) override
    {
        ++payoutsCount;
        co_return co_await runtime::withContinuation<Schemas::AffiliatePayoutsPage>(
            [this, cursor](runtime::Continuation<Schemas::AffiliatePayoutsPage> c) { payoutCalls.push_back({{c}, cursor}); });
    }
    runtime::Task<QUrl> bankLink() override { co_return QUrl(); }
    // Script uses are answered at once and kept in order.
    std::vector<std::pair<QString, ScriptAction>> uses;
    runtime::Task<void> useScript(QString id, ScriptAction action) override
    {
        uses.emplace_back(std::move(id), action);
        co_return;
    }

    // Answers every call still waiting with a failure, so no continuation is dropped.
    void failAll()
    {
        const auto gone = RUZadedaDUR::APIFailure::offline();
        for (auto& call : std::exchange(creates, {}))
            call.fail(gone);
        for (auto& call : std::exchange(summaries, {}))
            call.fail(gone);
        for (auto& call : std::exchange(earningCalls, {}))
            call.fail(gone);
        for (auto& call : std::exchange(payoutCalls, {}))
            call.fail(gone);
    }
};

inline Schemas::AffiliateSummary summaryWithCode(std::optional<QString> code)
{
    Schemas::AffiliateSummary summary;
    summary.code = std::move(code);
    summary.referredFirstMonthBonusPercent = 20;
    summary.holdingDays = 7;
    summary.minimumPayoutAmountCents = 2500;
    return summary;
}

// A holding commission of `cents`, earned on Dec 20.
inline Schemas::AffiliateEarningRow holdingCommission(const QString& id, std::int64_t cents = 500)
{
    Schemas::AffiliateCommissionRow row;
    row.id = id;
    row.state = Schemas::AffiliateCommissionRow::StatePayload::holding;
    row.storeProductId = QStringLiteral("pro.monthly");
    row.earnedAt = QStringLiteral("2026-12-20T10:00:00Z");
    row.holdingUntil = QStringLiteral("2027-01-03T10:00:00Z");
    row.commissionAmountCents = cents;
    Schemas::AffiliateEarningRow earning;
    earning.value = row;
    return earning;
}

inline PelloraCore::Affiliate affiliateWithCode(const QString& code)
{
    return *PelloraCore::Affiliate::make(summaryWithCode(code));
}

} // namespace Pellora::testing
