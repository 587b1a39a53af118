// The calls of the account, support, feedback, referral and affiliate operations.

#include "service-contract/PelloraAPIContract/client/Client.h"

namespace PelloraAPIContract {

// Each method in this file forwards to call, whose type argument selects the operation. The plain
// return hands on the Task that call made, so no coroutine frame is added here. The parameter
// input does not outlive this function, even if the Task is still unfinished, so the Task must not
// depend on a reference to it.
runtime::Task<Operations::SubmitSupportMessage::Output> Client::submitSupportMessage(Operations::SubmitSupportMessage::Input input)
{
    // The input is moved because nothing reads it afterwards; client is the member that the
    // methods here share.
    return call<Operations::SubmitSupportMessage>(client, std::move(input));
}

runtime::Task<Operations::SendBetaFeedback::Output> Client::sendBetaFeedback(Operations::SendBetaFeedback::Input input)
{
    return call<Operations::SendBetaFeedback>(client, std::move(input));
}

runtime::Task<Operations::GetAccount::Output> Client::getAccount(Operations::GetAccount::Input input)
{
    return call<Operations::GetAccount>(client, std::move(input));
}

runtime::Task<Operations::ReadAccountTraits::Output> Client::readAccountTraits(Operations::ReadAccountTraits::Input input)
{
    return call<Operations::ReadAccountTraits>(client, std::move(input));
}

runtime::Task<Operations::SaveOnboarding::Output> Client::saveOnboarding(Operations::SaveOnboarding::Input input)
{
    // Nothing is caught or translated here: the caller gets the Output, or the failure, just as
    // the Task delivers it.
    return call<Operations::SaveOnboarding>(client, std::move(input));
}

runtime::Task<Operations::ReferAccount::Output> Client::referAccount(Operations::ReferAccount::Input input)
{
    return call<Operations::ReferAccount>(client, std::move(input));
}

runtime::Task<Operations::ClaimReferralClick::Output> Client::claimReferralClick(Operations::ClaimReferralClick::Input input)
{
    return call<Operations::ClaimReferralClick>(client, std::move(input));
}

runtime::Task<Operations::GetAffiliateSummary::Output> Client::getAffiliateSummary(Operations::GetAffiliateSummary::Input input)
{
    return call<Operations::GetAffiliateSummary>(client, std::move(input));
}

runtime::Task<Operations::CreateAffiliateCode::Output> Client::createAffiliateCode(Operations::CreateAffiliateCode::Input input)
{
    return call<Operations::CreateAffiliateCode>(client, std::move(input));
}

runtime::Task<Operations::ListAffiliateEarnings::Output> Client::listAffiliateEarnings(Operations::ListAffiliateEarnings::Input input)
{
    // Keep the type argument in step with the signature. Where two operations alias the same Input
    // and Output types, as the alias style of SyncOperations.h permits, naming the wrong one still
    // compiles and uses the other operation's path.
    return call<Operations::ListAffiliateEarnings>(client, std::move(input));
}

runtime::Task<Operations::ListAffiliatePayouts::Output> Client::listAffiliatePayouts(Operations::ListAffiliatePayouts::Input input)
{
    return call<Operations::ListAffiliatePayouts>(client, std::move(input));
}

runtime::Task<Operations::LinkAffiliateBank::Output> Client::linkAffiliateBank(Operations::LinkAffiliateBank::Input input)
{
    // A repeated invocation is passed on again, as no record of earlier ones is kept here.
    return call<Operations::LinkAffiliateBank>(client, std::move(input));
}

runtime::Task<Operations::RecordAffiliateScriptUse::Output> Client::recordAffiliateScriptUse(Operations::RecordAffiliateScriptUse::Input input)
{
    return call<Operations::RecordAffiliateScriptUse>(client, std::move(input));
}

runtime::Task<Operations::SetCaptionLook::Output> Client::setCaptionLook(Operations::SetCaptionLook::Input input)
{
    return call<Operations::SetCaptionLook>(client, std::move(input));
}

runtime::Task<Operations::SetVisualSearch::Output> Client::setVisualSearch(Operations::SetVisualSearch::Input input)
{
    // The new setting travels only in input; this body stores no copy in the Client.
    return call<Operations::SetVisualSearch>(client, std::move(input));
}

} // namespace PelloraAPIContract
