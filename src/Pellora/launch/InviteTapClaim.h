#pragma once
// InviteTapClaim: asks the service once per user of this computer whether a tap on an
// invite page matches this computer (its screen, time zone and language); a code in the
// answer goes to the pending referral code unless one from a link already waits. The
// once-only flag ("referral.inviteTapClaimed", standard defaults) is set before the
// request, so a failed claim is not repeated.
//
//   auto claim = std::make_shared<InviteTapClaim>(account, pending, InviteTapClaim::currentSignals, defaults);
//   claim->claim();   // the onboarding's referral step asks for it
//
// Main thread only.

#include "Pellora/launch/PendingReferralCode.h"
#include "PelloraCore/account/AccountAPI.h"
#include "platform/defaults/Defaults.h"
#include "platform/runtime/Task.h"

#include <functional>
#include <memory>
#include <optional>

namespace Pellora {

class InviteTapClaim : public std::enable_shared_from_this<InviteTapClaim> {
public:
    using Claim = PelloraAPIContract::Components::Schemas::ReferralClickClaim;
    using Signals = std::function<std::optional<Claim>()>;

    static inline const QString claimedKey = QStringLiteral("referral.inviteTapClaimed");

    InviteTapClaim(std::shared_ptr<PelloraCore::AccountAPIProtocol> account, std::shared_ptr<PendingReferralCode> pending,
                   Signals signals, std::shared_ptr<defaults::Store> defaults);

    void claim();
    // The primary screen's size in points (rounded) and scale, the time zone and the first
    // preferred language; none without a screen or a language.
    static std::optional<Claim> currentSignals();

    // The claim in flight, for callers that wait for it.
    const std::optional<runtime::TaskHandle<void>>& task() const { return task_; }

private:
    std::shared_ptr<PelloraCore::AccountAPIProtocol> account_;
    std::shared_ptr<PendingReferralCode> pending_;
    Signals signals_;
    std::shared_ptr<defaults::Store> defaults_;
    std::optional<runtime::TaskHandle<void>> task_;
};

} // namespace Pellora
