/*
 * Creates the sign-in nonce and its hash, and derives from a credential the proof that account
 * deletion needs and from a failure its user text.
 */
#include "PelloraCore/account/AppleAuthorizing.h"

#include "platform/crypto/Crypto.h"

namespace PelloraCore {

AppleNonce AppleNonce::random()
{
    return {QString::fromLatin1(crypto::hex(crypto::secureRandomBytes(32)))};
}

QString AppleNonce::hashed() const
{
    // Hashes the 64 characters of `raw` as text, not the 32 bytes they spell; whoever recomputes
    // the digest must do the same.
    return QString::fromLatin1(crypto::hex(crypto::sha256(raw.toUtf8())));
}

std::optional<AppleAuthorizationCode> AppleAuthorizationCode::make(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    return AppleAuthorizationCode{text};
}

std::optional<AppleDeletionProof> AppleCredential::deletionProof() const
{
    if (const auto* sheet = std::get_if<AppleProof::Sheet>(&proof.value)) {
        if (sheet->authorizationCode)
            return AppleDeletionProof{*sheet->authorizationCode};
        return std::nullopt;
    }
    // The variant has just two alternatives and the sheet has returned above, so this get finds
    // the ticket.
    return AppleDeletionProof{std::get<AppleWebTicket>(proof.value)};
}

QString AppleSignInFailure::message() const
{
    switch (case_) {
    case Case::failed:
        return QStringLiteral("Sign in with Apple didn\u2019t go through. Try again.");
    case Case::unfinished:
        return QStringLiteral("Sign-in didn\u2019t finish. Try again.");
    }
    return {};
}

} // namespace PelloraCore
