#pragma once
// OnboardingFlowFactory: makes the onboarding screen and its model. The screens hub fills
// it for the root's onboarding screen: the application theme, the account's first name,
// start 0, the account save, the root exit, the pending referral code and its publisher,
// the referral-step gate and the invite-tap claim.
//
//   auto* screen = screens.onboarding(firstName).make();
//
// Main thread only.

#include "Pellora/onboarding/OnboardingFlowViewModel.h"
#include "Pellora/basics/RemoteSetting.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"

#include <functional>
#include <memory>
#include <optional>

namespace Pellora {

class OnboardingFlowViewController;

struct OnboardingFlowFactory {
    YDDesignSystem::ComponentTheme theme;
    std::optional<QString> firstName;
    int start = 0;
    std::shared_ptr<OnboardingSaving> save;
    OnboardingFlowExit exit;
    QString referralCode;
    runtime::Publisher<std::optional<QString>> referralLinks;
    RemoteSetting<bool> asksReferralCode;
    std::function<void()> claimReferralClick;
    // Reads the code out of a referral link the user types or pastes.
    ContentLink links;

    // The model (started, following the gate) inside its screen; the caller owns the screen.
    OnboardingFlowViewController* make() const;
};

} // namespace Pellora
