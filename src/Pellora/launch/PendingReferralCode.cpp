/*
 * Publishes an invite code through subject while the onboarding is unfinished: offer() checks the
 * status when a code arrives, and the subscription made in start() clears the code once done is
 * reported.
 */
#include "Pellora/launch/PendingReferralCode.h"

#include "platform/runtime/Logger.h"

namespace Pellora {

using PelloraCore::OnboardingStatus;

PendingReferralCode::PendingReferralCode(std::shared_ptr<PelloraCore::OnboardingClientProtocol> onboarding)
    : onboarding(std::move(onboarding))
{
}

void PendingReferralCode::start()
{
    // This object owns the subscription, so a strong pointer in it would keep the object alive. A
    // shared_ptr must already own the object here.
    std::weak_ptr<PendingReferralCode> weak = weak_from_this();
    subscription_ = onboarding->statusPublisher().receiveOnMain().sink([weak](const OnboardingStatus& status) {
        auto self = weak.lock();
        if (self && status.kind() == OnboardingStatus::Kind::done)
            self->subject.send(std::nullopt);
    });
}

void PendingReferralCode::offer(QString code)
{
    if (onboarding->status().kind() == OnboardingStatus::Kind::done) {
        static const runtime::Logger log(QStringLiteral("com.yarrowdune.vovuzu"), QStringLiteral("invite-link"));
        log.notice("An invite link came after the onboarding, so its code is let go");
        return;
    }
    subject.send(std::move(code));
}

} // namespace Pellora
