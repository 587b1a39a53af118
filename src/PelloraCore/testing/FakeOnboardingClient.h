#pragma once
// The onboarding client of a test: it publishes the status the test sends (`subject`,
// unknown at first), saves and refers without a call to the service, and counts the
// saves.
//
//   auto onboarding = std::make_shared<PelloraCore::testing::FakeOnboardingClient>();
//   onboarding->subject.send(PelloraCore::OnboardingStatus::done());
//
// Main thread only, as the interface.

#include "PelloraCore/account/OnboardingClient.h"
#include "platform/runtime/Subject.h"

namespace PelloraCore::testing {

class FakeOnboardingClient final : public OnboardingClientProtocol {
public:
    OnboardingStatus status() const override { return subject.value(); }
    runtime::Publisher<OnboardingStatus> statusPublisher() const override { return subject.publisher(); }
    void start() override {}
    void learn(const PelloraAPIContract::Components::Schemas::Account&) override {}
    runtime::Task<void> save(PelloraAPIContract::Components::Schemas::Onboarding) override
    {
        ++saves;
        co_return;
    }
    runtime::Task<void> refer(QString) override { co_return; }

    runtime::CurrentValueSubject<OnboardingStatus> subject{OnboardingStatus::unknown()};
    int saves = 0;
};

} // namespace PelloraCore::testing
