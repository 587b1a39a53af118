/*
 * Signs in without asking anyone: authorize() finishes with a web-ticket credential built from a
 * fixed ticket, a verifier and a nonce, and no given name.
 */
#include "Pellora/basics/StandInAppleSignIn.h"

#include "PelloraCore/AppleWebSignIn.h"

namespace Pellora {

// The 20 letters are padded on the right with 23 zeros.
QString StandInAppleSignIn::ticket() { return QStringLiteral("StandInServiceTicket").leftJustified(43, QLatin1Char('0')); }

runtime::Task<std::optional<PelloraCore::AppleCredential>> StandInAppleSignIn::authorize()
{
    PelloraCore::AppleCredential credential{
        .proof = PelloraCore::AppleProof::webTicket({
            .ticket = ticket(),
            .verifier = PelloraCore::AppleWebSignIn::codeVerifier(),
            .nonce = PelloraCore::AppleNonce::random(),
        }),
        .givenName = std::nullopt,
    };
    co_return credential;
}

} // namespace Pellora
