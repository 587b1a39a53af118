// The coding of every schema in AffiliateSchemas.h, instantiated once for every file that uses it.

#include "service-contract/PelloraAPIContract/AffiliateSchemas.h"

SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::Referral);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ReferralClickScreen);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ReferralClickClaim);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ReferralClickClaimResult);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::AffiliateCommissionRow);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::AffiliateClawbackRow);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::AffiliateEarningRow);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::AffiliateSummaryRequest);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::AffiliateTotals);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::AffiliateCounts);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::AffiliateBank);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::AffiliateSignupsActivity);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::AffiliateActivity);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::AffiliateScript);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::AffiliatePromoScript);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::AffiliateSummary);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::AffiliateCodeRequest);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::AffiliateEarningsCursor);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::AffiliateEarningsRequest);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::AffiliateEarningsPage);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::AffiliatePayoutsCursor);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::AffiliatePayoutsRequest);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::AffiliatePayout);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::AffiliatePayoutsPage);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::AffiliateBankLink);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::AffiliateScriptUseRequest);
