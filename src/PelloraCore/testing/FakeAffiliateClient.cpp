/*
 * Forwards the affiliate operations to their ScriptedCalls fields, except script use, which is
 * answered here by noting the id and action and finishing.
 */
#include "PelloraCore/testing/FakeAffiliateClient.h"

namespace PelloraCore::testing {

namespace Schemas = PelloraAPIContract::Components::Schemas;

runtime::Task<std::optional<Affiliate>> FakeAffiliateClient::summary() { return summaries.call(); }

runtime::Task<std::int64_t> FakeAffiliateClient::unpaidEarningsCents() { return unpaid.call(); }

runtime::Task<Affiliate> FakeAffiliateClient::createCode(QString code) { return creates.call(std::move(code)); }

runtime::Task<Schemas::AffiliateEarningsPage> FakeAffiliateClient::earnings(
    EarningsState state, std::optional<Schemas::AffiliateEarningsCursor> cursor)
{
    return earningPages.call({state, std::move(cursor)});
}

runtime::Task<Schemas::AffiliatePayoutsPage> FakeAffiliateClient::payouts(std::optional<Schemas::AffiliatePayoutsCursor> cursor)
{
    return payoutPages.call(std::move(cursor));
}

runtime::Task<QUrl> FakeAffiliateClient::bankLink() { return bankLinks.call(); }

runtime::Task<void> FakeAffiliateClient::useScript(QString id, ScriptAction action)
{
    // This is a plain list on which no call waits, so release() has no line for it.
    uses.emplace_back(std::move(id), action);
    co_return;
}

void FakeAffiliateClient::release()
{
    summaries.release();
    unpaid.release();
    creates.release();
    earningPages.release();
    payoutPages.release();
    bankLinks.release();
}

Affiliate FakeAffiliateClient::affiliate(QString code)
{
    Schemas::AffiliateSummary summary;
    summary.code = std::move(code);
    // The result is dereferenced without a check, which relies on make accepting a summary where
    // only the code was filled in.
    return *Affiliate::make(summary);
}

} // namespace PelloraCore::testing
