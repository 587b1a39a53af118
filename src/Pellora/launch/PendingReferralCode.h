#pragma once
// PendingReferralCode: an invite code that waits for the onboarding's referral step. A
// code from a referral link (or from the invite tap claim) is kept while the signed-in
// account's onboarding is not done, replacing an older one; it is let go once the
// onboarding is done, and a code that arrives after that is dropped. Not written to disk.
//
//   auto pending = std::make_shared<PendingReferralCode>(onboarding);
//   pending->start();                 // empties the code whenever onboarding becomes done
//   pending->offer(QStringLiteral("ABC123"));
//   pending->subject.publisher()      // what the onboarding flow follows
//
// Main thread only.

#include "PelloraCore/account/OnboardingClient.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/runtime/Subject.h"

#include <QString>

#include <memory>
#include <optional>

namespace Pellora {

class PendingReferralCode : public std::enable_shared_from_this<PendingReferralCode> {
public:
    explicit PendingReferralCode(std::shared_ptr<PelloraCore::OnboardingClientProtocol> onboarding);

    // Follows the onboarding status; call once.
    void start();
    void offer(QString code);

    const std::shared_ptr<PelloraCore::OnboardingClientProtocol> onboarding;
    runtime::CurrentValueSubject<std::optional<QString>> subject{std::nullopt};

private:
    runtime::AnyCancellable subscription_;
};

} // namespace Pellora
