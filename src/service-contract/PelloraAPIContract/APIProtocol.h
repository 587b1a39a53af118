#pragma once
// The one interface through which the application reaches the service's API: one
// asynchronous requirement per operation, in the contract's order, and a convenience
// call per operation that takes the parts of its input (headers defaulted). `Client` is
// the implementation; every consumer holds it as an APIProtocol, so tests can give
// another. Each endpoint family adds its requirements here as it is built.

#include "platform/runtime/Task.h"
#include "service-contract/PelloraAPIContract/EditsAndSyncAPI.h"
#include "service-contract/PelloraAPIContract/FootageAPI.h"
#include "service-contract/PelloraAPIContract/ScriptEndpointsAPI.h"
#include "service-contract/PelloraAPIContract/OverlayAPI.h"
#include "service-contract/PelloraAPIContract/ReferenceAPI.h"
#include "service-contract/PelloraAPIContract/Operations.h"
#include "service-contract/PelloraAPIContract/AccountOperations.h"
#include "service-contract/PelloraAPIContract/AffiliateOperations.h"

#include <utility>

namespace PelloraAPIContract {

class APIProtocol : public FootageAPI,
                    public OverlayAPI,
                    public ReferenceAPI,
                    public EditsAndSyncAPI,
                    public ScriptEndpointsAPI {
public:
    virtual ~APIProtocol() = default;

    // MARK: Requirements

    virtual runtime::Task<Operations::GetHealth::Output> getHealth(Operations::GetHealth::Input input) = 0;
    virtual runtime::Task<Operations::GetBootstrap::Output> getBootstrap(Operations::GetBootstrap::Input input) = 0;
    virtual runtime::Task<Operations::SignInWithApple::Output> signInWithApple(Operations::SignInWithApple::Input input) = 0;
    virtual runtime::Task<Operations::SignInWithAppleTicket::Output> signInWithAppleTicket(Operations::SignInWithAppleTicket::Input input) = 0;
    virtual runtime::Task<Operations::SignOut::Output> signOut(Operations::SignOut::Input input) = 0;
    virtual runtime::Task<Operations::Impersonate::Output> impersonate(Operations::Impersonate::Input input) = 0;
    virtual runtime::Task<Operations::SetPushDevice::Output> setPushDevice(Operations::SetPushDevice::Input input) = 0;
    virtual runtime::Task<Operations::DeleteAccount::Output> deleteAccount(Operations::DeleteAccount::Input input) = 0;

    // Account, support and feedback; referrals and the affiliate programme.
    virtual runtime::Task<Operations::SubmitSupportMessage::Output> submitSupportMessage(Operations::SubmitSupportMessage::Input input) = 0;
    virtual runtime::Task<Operations::SendBetaFeedback::Output> sendBetaFeedback(Operations::SendBetaFeedback::Input input) = 0;
    virtual runtime::Task<Operations::GetAccount::Output> getAccount(Operations::GetAccount::Input input) = 0;
    virtual runtime::Task<Operations::ReadAccountTraits::Output> readAccountTraits(Operations::ReadAccountTraits::Input input) = 0;
    virtual runtime::Task<Operations::SaveOnboarding::Output> saveOnboarding(Operations::SaveOnboarding::Input input) = 0;
    virtual runtime::Task<Operations::ReferAccount::Output> referAccount(Operations::ReferAccount::Input input) = 0;
    virtual runtime::Task<Operations::ClaimReferralClick::Output> claimReferralClick(Operations::ClaimReferralClick::Input input) = 0;
    virtual runtime::Task<Operations::GetAffiliateSummary::Output> getAffiliateSummary(Operations::GetAffiliateSummary::Input input) = 0;
    virtual runtime::Task<Operations::CreateAffiliateCode::Output> createAffiliateCode(Operations::CreateAffiliateCode::Input input) = 0;
    virtual runtime::Task<Operations::ListAffiliateEarnings::Output> listAffiliateEarnings(Operations::ListAffiliateEarnings::Input input) = 0;
    virtual runtime::Task<Operations::ListAffiliatePayouts::Output> listAffiliatePayouts(Operations::ListAffiliatePayouts::Input input) = 0;
    virtual runtime::Task<Operations::LinkAffiliateBank::Output> linkAffiliateBank(Operations::LinkAffiliateBank::Input input) = 0;
    virtual runtime::Task<Operations::RecordAffiliateScriptUse::Output> recordAffiliateScriptUse(Operations::RecordAffiliateScriptUse::Input input) = 0;
    virtual runtime::Task<Operations::SetCaptionLook::Output> setCaptionLook(Operations::SetCaptionLook::Input input) = 0;
    virtual runtime::Task<Operations::SetVisualSearch::Output> setVisualSearch(Operations::SetVisualSearch::Input input) = 0;

    // MARK: Convenience calls

    runtime::Task<Operations::GetHealth::Output> getHealth(Operations::GetHealth::Input::Headers headers = {})
    {
        return getHealth(Operations::GetHealth::Input{std::move(headers)});
    }
    runtime::Task<Operations::GetBootstrap::Output> getBootstrap(Operations::GetBootstrap::Input::Headers headers = {})
    {
        return getBootstrap(Operations::GetBootstrap::Input{std::move(headers)});
    }
    runtime::Task<Operations::SignInWithApple::Output> signInWithApple(Operations::SignInWithApple::Input::Headers headers, Operations::SignInWithApple::Input::Body body)
    {
        return signInWithApple(Operations::SignInWithApple::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::SignInWithApple::Output> signInWithApple(Operations::SignInWithApple::Input::Body body) { return signInWithApple(Operations::SignInWithApple::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::SignInWithAppleTicket::Output> signInWithAppleTicket(Operations::SignInWithAppleTicket::Input::Headers headers, Operations::SignInWithAppleTicket::Input::Body body)
    {
        return signInWithAppleTicket(Operations::SignInWithAppleTicket::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::SignInWithAppleTicket::Output> signInWithAppleTicket(Operations::SignInWithAppleTicket::Input::Body body) { return signInWithAppleTicket(Operations::SignInWithAppleTicket::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::SignOut::Output> signOut(Operations::SignOut::Input::Headers headers, Operations::SignOut::Input::Body body)
    {
        return signOut(Operations::SignOut::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::SignOut::Output> signOut(Operations::SignOut::Input::Body body) { return signOut(Operations::SignOut::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::Impersonate::Output> impersonate(Operations::Impersonate::Input::Headers headers, Operations::Impersonate::Input::Body body)
    {
        return impersonate(Operations::Impersonate::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::Impersonate::Output> impersonate(Operations::Impersonate::Input::Body body) { return impersonate(Operations::Impersonate::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::SetPushDevice::Output> setPushDevice(Operations::SetPushDevice::Input::Headers headers, Operations::SetPushDevice::Input::Body body)
    {
        return setPushDevice(Operations::SetPushDevice::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::SetPushDevice::Output> setPushDevice(Operations::SetPushDevice::Input::Body body) { return setPushDevice(Operations::SetPushDevice::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::DeleteAccount::Output> deleteAccount(Operations::DeleteAccount::Input::Headers headers, Operations::DeleteAccount::Input::Body body)
    {
        return deleteAccount(Operations::DeleteAccount::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::DeleteAccount::Output> deleteAccount(Operations::DeleteAccount::Input::Body body) { return deleteAccount(Operations::DeleteAccount::Input::Headers{}, std::move(body)); }

    // Account, support and feedback; referrals and the affiliate programme.
    runtime::Task<Operations::SubmitSupportMessage::Output> submitSupportMessage(Operations::SubmitSupportMessage::Input::Headers headers, Operations::SubmitSupportMessage::Input::Body body)
    {
        return submitSupportMessage(Operations::SubmitSupportMessage::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::SubmitSupportMessage::Output> submitSupportMessage(Operations::SubmitSupportMessage::Input::Body body) { return submitSupportMessage(Operations::SubmitSupportMessage::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::SendBetaFeedback::Output> sendBetaFeedback(Operations::SendBetaFeedback::Input::Headers headers, Operations::SendBetaFeedback::Input::Body body)
    {
        return sendBetaFeedback(Operations::SendBetaFeedback::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::SendBetaFeedback::Output> sendBetaFeedback(Operations::SendBetaFeedback::Input::Body body) { return sendBetaFeedback(Operations::SendBetaFeedback::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::GetAccount::Output> getAccount(Operations::GetAccount::Input::Headers headers, Operations::GetAccount::Input::Body body)
    {
        return getAccount(Operations::GetAccount::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::GetAccount::Output> getAccount(Operations::GetAccount::Input::Body body) { return getAccount(Operations::GetAccount::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::ReadAccountTraits::Output> readAccountTraits(Operations::ReadAccountTraits::Input::Headers headers, Operations::ReadAccountTraits::Input::Body body)
    {
        return readAccountTraits(Operations::ReadAccountTraits::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::ReadAccountTraits::Output> readAccountTraits(Operations::ReadAccountTraits::Input::Body body) { return readAccountTraits(Operations::ReadAccountTraits::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::SaveOnboarding::Output> saveOnboarding(Operations::SaveOnboarding::Input::Headers headers, Operations::SaveOnboarding::Input::Body body)
    {
        return saveOnboarding(Operations::SaveOnboarding::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::SaveOnboarding::Output> saveOnboarding(Operations::SaveOnboarding::Input::Body body) { return saveOnboarding(Operations::SaveOnboarding::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::ReferAccount::Output> referAccount(Operations::ReferAccount::Input::Headers headers, Operations::ReferAccount::Input::Body body)
    {
        return referAccount(Operations::ReferAccount::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::ReferAccount::Output> referAccount(Operations::ReferAccount::Input::Body body) { return referAccount(Operations::ReferAccount::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::ClaimReferralClick::Output> claimReferralClick(Operations::ClaimReferralClick::Input::Headers headers, Operations::ClaimReferralClick::Input::Body body)
    {
        return claimReferralClick(Operations::ClaimReferralClick::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::ClaimReferralClick::Output> claimReferralClick(Operations::ClaimReferralClick::Input::Body body) { return claimReferralClick(Operations::ClaimReferralClick::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::GetAffiliateSummary::Output> getAffiliateSummary(Operations::GetAffiliateSummary::Input::Headers headers, Operations::GetAffiliateSummary::Input::Body body)
    {
        return getAffiliateSummary(Operations::GetAffiliateSummary::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::GetAffiliateSummary::Output> getAffiliateSummary(Operations::GetAffiliateSummary::Input::Body body) { return getAffiliateSummary(Operations::GetAffiliateSummary::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::CreateAffiliateCode::Output> createAffiliateCode(Operations::CreateAffiliateCode::Input::Headers headers, Operations::CreateAffiliateCode::Input::Body body)
    {
        return createAffiliateCode(Operations::CreateAffiliateCode::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::CreateAffiliateCode::Output> createAffiliateCode(Operations::CreateAffiliateCode::Input::Body body) { return createAffiliateCode(Operations::CreateAffiliateCode::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::ListAffiliateEarnings::Output> listAffiliateEarnings(Operations::ListAffiliateEarnings::Input::Headers headers, Operations::ListAffiliateEarnings::Input::Body body)
    {
        return listAffiliateEarnings(Operations::ListAffiliateEarnings::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::ListAffiliateEarnings::Output> listAffiliateEarnings(Operations::ListAffiliateEarnings::Input::Body body) { return listAffiliateEarnings(Operations::ListAffiliateEarnings::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::ListAffiliatePayouts::Output> listAffiliatePayouts(Operations::ListAffiliatePayouts::Input::Headers headers, Operations::ListAffiliatePayouts::Input::Body body)
    {
        return listAffiliatePayouts(Operations::ListAffiliatePayouts::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::ListAffiliatePayouts::Output> listAffiliatePayouts(Operations::ListAffiliatePayouts::Input::Body body) { return listAffiliatePayouts(Operations::ListAffiliatePayouts::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::LinkAffiliateBank::Output> linkAffiliateBank(Operations::LinkAffiliateBank::Input::Headers headers, Operations::LinkAffiliateBank::Input::Body body)
    {
        return linkAffiliateBank(Operations::LinkAffiliateBank::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::LinkAffiliateBank::Output> linkAffiliateBank(Operations::LinkAffiliateBank::Input::Body body) { return linkAffiliateBank(Operations::LinkAffiliateBank::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::RecordAffiliateScriptUse::Output> recordAffiliateScriptUse(Operations::RecordAffiliateScriptUse::Input::Headers headers, Operations::RecordAffiliateScriptUse::Input::Body body)
    {
        return recordAffiliateScriptUse(Operations::RecordAffiliateScriptUse::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::RecordAffiliateScriptUse::Output> recordAffiliateScriptUse(Operations::RecordAffiliateScriptUse::Input::Body body) { return recordAffiliateScriptUse(Operations::RecordAffiliateScriptUse::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::SetCaptionLook::Output> setCaptionLook(Operations::SetCaptionLook::Input::Headers headers, Operations::SetCaptionLook::Input::Body body)
    {
        return setCaptionLook(Operations::SetCaptionLook::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::SetCaptionLook::Output> setCaptionLook(Operations::SetCaptionLook::Input::Body body) { return setCaptionLook(Operations::SetCaptionLook::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::SetVisualSearch::Output> setVisualSearch(Operations::SetVisualSearch::Input::Headers headers, Operations::SetVisualSearch::Input::Body body)
    {
        return setVisualSearch(Operations::SetVisualSearch::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::SetVisualSearch::Output> setVisualSearch(Operations::SetVisualSearch::Input::Body body) { return setVisualSearch(Operations::SetVisualSearch::Input::Headers{}, std::move(body)); }
};

} // namespace PelloraAPIContract
