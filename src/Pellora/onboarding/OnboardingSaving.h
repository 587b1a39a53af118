#pragma once
// OnboardingSaving: what the onboarding flow asks of the service: save the answers, read
// whether a creator already refers the account, refer it with a code. OnboardingAccountSave
// is the one implementation, over the onboarding client (which marks onboarding done once
// the answers are kept) and the account client (the account's traits).
//
//   auto save = std::make_shared<OnboardingAccountSave>(services->onboarding, services->account);
//   co_await save->save(answers);   // incomplete answers throw invalidResponse, sending nothing
//
// Main thread; every operation throws APIFailure only.

#include "Pellora/onboarding/OnboardingQuestions.h"
#include "PelloraCore/account/AccountAPI.h"
#include "PelloraCore/account/OnboardingClient.h"
#include "platform/runtime/Task.h"

#include <memory>

namespace Pellora {

class OnboardingSaving {
public:
    virtual ~OnboardingSaving() = default;
    virtual runtime::Task<void> save(OnboardingAnswers answers) = 0;
    virtual runtime::Task<bool> isReferred() = 0;
    virtual runtime::Task<void> refer(QString code) = 0;
};

class OnboardingAccountSave final : public OnboardingSaving {
public:
    OnboardingAccountSave(std::shared_ptr<PelloraCore::OnboardingClientProtocol> onboarding,
                          std::shared_ptr<PelloraCore::AccountAPIProtocol> account)
        : onboarding(std::move(onboarding)), account(std::move(account))
    {
    }

    runtime::Task<void> save(OnboardingAnswers answers) override;
    runtime::Task<bool> isReferred() override;
    runtime::Task<void> refer(QString code) override;

    const std::shared_ptr<PelloraCore::OnboardingClientProtocol> onboarding;
    const std::shared_ptr<PelloraCore::AccountAPIProtocol> account;
};

} // namespace Pellora
