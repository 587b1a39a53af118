#pragma once
// Summaries and rows shaped like the service's, for the earnings tests that answer each
// call of PelloraCore_testing's FakeAffiliateClient themselves, so that they see what
// went out, in what order, and what was in flight at each moment.

#include "PelloraCore/testing/FakeAffiliateClient.h"
#include "PelloraCore/values/FailureTexts.h"

#include <optional>
#include <utility>

namespace Pellora::testing {

namespace Schemas = PelloraAPIContract::Components::Schemas;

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
