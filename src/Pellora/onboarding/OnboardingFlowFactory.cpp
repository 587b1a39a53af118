/*
 * Builds the onboarding model from the factory's fields, starts it, and wraps it in its screen.
 * The invite tap is claimed at once if the started flow has a referral step; otherwise the claim
 * is handed to the model with each change of the gate.
 */
#include "Pellora/onboarding/OnboardingFlowFactory.h"

#include "Pellora/onboarding/OnboardingFlowViewController.h"
#include "PelloraUI/haptics/PelloraHaptics.h"

#include <algorithm>

namespace Pellora {

OnboardingFlowViewController* OnboardingFlowFactory::make() const
{
    auto& haptics = PelloraUI::PelloraHaptics::shared();
    // A gate without a read function counts as false.
    auto model = OnboardingFlowViewModel::make({
        .firstName = firstName,
        .start = start,
        .save = save,
        .exit = exit,
        .referralCode = referralCode,
        .referralLinks = referralLinks,
        .asksReferralCode = asksReferralCode.read ? asksReferralCode.read() : false,
        .links = links,
        .kept = [&haptics] { haptics.play(PelloraUI::PelloraHaptic::celebrate); },
    });
    model->start();
    const auto steps = model->state().steps;
    if (claimReferralClick && std::ranges::any_of(steps, [](const OnboardingStep& step) { return step.isReferral(); }))
        claimReferralClick();
    // The model stores this subscription itself, so a strong capture would be a cycle that keeps
    // the model alive.
    std::weak_ptr<OnboardingFlowViewModel> weak = model;
    model->referralStepSubscription = asksReferralCode.changes.sink([weak, claim = claimReferralClick](const bool& asks) {
        if (auto held = weak.lock())
            held->applyReferralStep(asks, claim);
    });
    return new OnboardingFlowViewController(model, theme, haptics, links);
}

} // namespace Pellora
