#pragma once
// The account client: the one place the application calls the service's account
// operations (sign-in with an Apple credential, reading the account and its traits,
// saving the onboarding answers, referral, sign-out, the push device, visual search,
// deletion). It builds each request from the caller's values and turns every answer into
// a result or one APIFailure by the rule of ServiceAnswers.h.
//
// An account, its traits or a claimed code with a text past its limit (AnswerTexts.h: a
// first name of 100 characters, a code of 20) is refused as invalidResponse; of a sign-in
// answer only the account is looked at.
//
// Main thread. Throws only APIFailure. Keeps no state, retries nothing, logs nothing but
// a refused text's place.
// A 401 reaches a caller as server(401) only from the two sign-in operations, which
// carry no token; for every other operation the bearer middleware turns it into
// signedOut.
//
//   LiveAccountAPI account(api);
//   const auto signedIn = co_await account.signIn(credential);

#include "PelloraCore/account/AppleAuthorizing.h"
#include "RUZadedaDUR/APIFailure.h"
#include "platform/runtime/Task.h"
#include "service-contract/PelloraAPIContract/AccountAPI.h"

#include <memory>
#include <optional>

#include <QString>

namespace PelloraCore {

class AccountAPIProtocol {
public:
    virtual ~AccountAPIProtocol() = default;

    // A sheet proof signs in with the identity token and nonce (never the authorization
    // code); a web ticket with the ticket (never the given name).
    virtual runtime::Task<PelloraAPIContract::Components::Schemas::SignedIn> signIn(AppleCredential credential) = 0;
    virtual runtime::Task<PelloraAPIContract::Components::Schemas::Account> read() = 0;
    virtual runtime::Task<PelloraAPIContract::Components::Schemas::AccountTraits> readTraits() = 0;
    // The updated account.
    virtual runtime::Task<PelloraAPIContract::Components::Schemas::Account> saveOnboarding(
        PelloraAPIContract::Components::Schemas::Onboarding answers) = 0;
    virtual runtime::Task<void> refer(QString code) = 0;
    // The code of the claimed tap; none when the service has none.
    virtual runtime::Task<std::optional<QString>> claimReferralClick(
        PelloraAPIContract::Components::Schemas::ReferralClickClaim claim) = 0;
    virtual runtime::Task<void> signOut() = 0;
    virtual runtime::Task<void> setPushDevice(QString token, bool sandbox) = 0;
    // The updated account.
    virtual runtime::Task<PelloraAPIContract::Components::Schemas::Account> setVisualSearch(bool onUpload) = 0;
    // `delete` is a C++ keyword. Sends exactly one proof member.
    virtual runtime::Task<void> delete_(AppleDeletionProof proof) = 0;
};

class LiveAccountAPI final : public AccountAPIProtocol {
public:
    explicit LiveAccountAPI(std::shared_ptr<PelloraAPIContract::AccountAPI> client) : client(std::move(client)) {}

    runtime::Task<PelloraAPIContract::Components::Schemas::SignedIn> signIn(AppleCredential credential) override;
    runtime::Task<PelloraAPIContract::Components::Schemas::Account> read() override;
    runtime::Task<PelloraAPIContract::Components::Schemas::AccountTraits> readTraits() override;
    runtime::Task<PelloraAPIContract::Components::Schemas::Account> saveOnboarding(
        PelloraAPIContract::Components::Schemas::Onboarding answers) override;
    runtime::Task<void> refer(QString code) override;
    runtime::Task<std::optional<QString>> claimReferralClick(
        PelloraAPIContract::Components::Schemas::ReferralClickClaim claim) override;
    runtime::Task<void> signOut() override;
    runtime::Task<void> setPushDevice(QString token, bool sandbox) override;
    runtime::Task<PelloraAPIContract::Components::Schemas::Account> setVisualSearch(bool onUpload) override;
    runtime::Task<void> delete_(AppleDeletionProof proof) override;

    std::shared_ptr<PelloraAPIContract::AccountAPI> client;
};

} // namespace PelloraCore
