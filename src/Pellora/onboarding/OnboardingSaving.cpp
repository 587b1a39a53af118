/*
 * Turns each request of the onboarding flow into one awaited client call and lets the client's
 * failures pass through; save() first needs the answers to form a complete body.
 */
#include "Pellora/onboarding/OnboardingSaving.h"

#include "RUZadedaDUR/APIFailure.h"

namespace Pellora {

runtime::Task<void> OnboardingAccountSave::save(OnboardingAnswers answers)
{
    const auto body = answers.onboarding();
    if (!body)
        throw RUZadedaDUR::APIFailure::invalidResponse();
    co_await onboarding->save(*body);
}

runtime::Task<bool> OnboardingAccountSave::isReferred()
{
    const auto traits = co_await account->readTraits();
    co_return traits.referred;
}

runtime::Task<void> OnboardingAccountSave::refer(QString code)
{
    co_await onboarding->refer(std::move(code));
}

} // namespace Pellora
