#pragma once
// The account family of the API interface (APIProtocol derives from it): the service's
// health and bootstrap, signing in and out, the push device, the account and its traits,
// onboarding and the referral it names, the caption look and visual search settings,
// support, feedback and deleting the account. One asynchronous requirement per
// operation, and a convenience call per operation that takes the parts of its input
// (headers defaulted).

#include "platform/runtime/Task.h"
#include "service-contract/PelloraAPIContract/AccountOperations.h"
#include "service-contract/PelloraAPIContract/AffiliateOperations.h"
#include "service-contract/PelloraAPIContract/Operations.h"

#include <utility>

namespace PelloraAPIContract {

class AccountAPI {
public:
    virtual ~AccountAPI() = default;

    // MARK: Requirements

    virtual runtime::Task<Operations::GetHealth::Output> getHealth(Operations::GetHealth::Input input) = 0;
    virtual runtime::Task<Operations::GetBootstrap::Output> getBootstrap(Operations::GetBootstrap::Input input) = 0;
    virtual runtime::Task<Operations::SignInWithApple::Output> signInWithApple(Operations::SignInWithApple::Input input) = 0;
    virtual runtime::Task<Operations::SignInWithAppleTicket::Output> signInWithAppleTicket(Operations::SignInWithAppleTicket::Input input) = 0;
    virtual runtime::Task<Operations::SignOut::Output> signOut(Operations::SignOut::Input input) = 0;
    virtual runtime::Task<Operations::Impersonate::Output> impersonate(Operations::Impersonate::Input input) = 0;
    virtual runtime::Task<Operations::SetPushDevice::Output> setPushDevice(Operations::SetPushDevice::Input input) = 0;
    virtual runtime::Task<Operations::DeleteAccount::Output> deleteAccount(Operations::DeleteAccount::Input input) = 0;
    virtual runtime::Task<Operations::SubmitSupportMessage::Output> submitSupportMessage(Operations::SubmitSupportMessage::Input input) = 0;
    virtual runtime::Task<Operations::SendBetaFeedback::Output> sendBetaFeedback(Operations::SendBetaFeedback::Input input) = 0;
    virtual runtime::Task<Operations::GetAccount::Output> getAccount(Operations::GetAccount::Input input) = 0;
    virtual runtime::Task<Operations::ReadAccountTraits::Output> readAccountTraits(Operations::ReadAccountTraits::Input input) = 0;
    virtual runtime::Task<Operations::SaveOnboarding::Output> saveOnboarding(Operations::SaveOnboarding::Input input) = 0;
    virtual runtime::Task<Operations::ReferAccount::Output> referAccount(Operations::ReferAccount::Input input) = 0;
    virtual runtime::Task<Operations::ClaimReferralClick::Output> claimReferralClick(Operations::ClaimReferralClick::Input input) = 0;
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
