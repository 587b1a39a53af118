#pragma once
// Sign in with Apple against the stand-in service: no Apple page, just the stand-in's
// own ticket, which only the stand-in service redeems (a real service refuses it). Used
// only when the application runs against a stand-in on this machine. Main thread.

#include "PelloraCore/account/AppleAuthorizing.h"

namespace Pellora {

class StandInAppleSignIn final : public PelloraCore::AppleAuthorizing {
public:
    // The ticket the stand-in redeems (standInAppleTicket).
    static QString ticket();

    runtime::Task<std::optional<PelloraCore::AppleCredential>> authorize() override;
};

} // namespace Pellora
