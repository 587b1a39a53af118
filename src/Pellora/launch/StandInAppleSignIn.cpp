/*
 * Answers authorize() at once with a web-ticket credential built on the spot; nothing is awaited
 * and the result is never nullopt.
 */
#include "Pellora/launch/StandInAppleSignIn.h"

#include "Pellora/facts/launch/StandInTicket.h"
#include "PelloraCore/setup/AppleWebSignIn.h"

namespace Pellora {

QString StandInAppleSignIn::ticket() { return standInAppleTicket(); }

runtime::Task<std::optional<PelloraCore::AppleCredential>> StandInAppleSignIn::authorize()
{
    // Each call asks for its own verifier and nonce; no given name is supplied.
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
