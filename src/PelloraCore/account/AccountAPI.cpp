#include "PelloraCore/account/AccountAPI.h"

#include "PelloraCore/answers/AnswerTexts.h"
#include "PelloraCore/answers/ServiceAnswers.h"

namespace PelloraCore {

namespace Schemas = PelloraAPIContract::Components::Schemas;
namespace Operations = PelloraAPIContract::Operations;

namespace {

// The value of the operation's one success case, or the failure of its answer.
template <typename Success, typename Output>
const Success& successOr(const Output& output)
{
    if (const auto* success = std::get_if<Success>(&output.value()))
        return *success;
    throw answerFailure(output);
}

// A sign-in answer whose account's texts are within their limits; its session is the
// session store's to keep and is not looked at here.
Schemas::SignedIn withAccountTexts(Schemas::SignedIn signedIn, std::string_view operation)
{
    checkAnswerTexts(signedIn.account, operation, AnswerTexts::account());
    return signedIn;
}

Schemas::AppleTicket ticketBody(const AppleWebTicket& ticket)
{
    return Schemas::AppleTicket{.ticket = ticket.ticket, .verifier = ticket.verifier, .nonce = ticket.nonce.raw};
}

} // namespace

runtime::Task<Schemas::SignedIn> LiveAccountAPI::signIn(AppleCredential credential)
{
    auto api = client;
    if (const auto* sheet = std::get_if<AppleProof::Sheet>(&credential.proof.value)) {
        const Schemas::SignInWithApple body{
            .identityToken = sheet->identityToken, .nonce = sheet->nonce.raw, .givenName = credential.givenName};
        const auto output = co_await serviceCall([api, body] { return api->signInWithApple({body}); });
        co_return withAccountTexts(successOr<Operations::SignInWithApple::Output::Ok>(output).body.json(),
                                   Operations::SignInWithApple::id);
    }
    const auto body = ticketBody(std::get<AppleWebTicket>(credential.proof.value));
    const auto output = co_await serviceCall([api, body] { return api->signInWithAppleTicket({body}); });
    co_return withAccountTexts(successOr<Operations::SignInWithAppleTicket::Output::Ok>(output).body.json(),
                               Operations::SignInWithAppleTicket::id);
}

runtime::Task<Schemas::Account> LiveAccountAPI::read()
{
    auto api = client;
    const auto output = co_await serviceCall([api] { return api->getAccount({Schemas::Empty{}}); });
    co_return withinTextLimits(successOr<Operations::GetAccount::Output::Ok>(output).body.json(),
                               Operations::GetAccount::id, AnswerTexts::account());
}

runtime::Task<Schemas::AccountTraits> LiveAccountAPI::readTraits()
{
    auto api = client;
    const auto output = co_await serviceCall([api] { return api->readAccountTraits({Schemas::Empty{}}); });
    co_return withinTextLimits(successOr<Operations::ReadAccountTraits::Output::Ok>(output).body.json(),
                               Operations::ReadAccountTraits::id, AnswerTexts::account());
}

runtime::Task<Schemas::Account> LiveAccountAPI::saveOnboarding(Schemas::Onboarding answers)
{
    auto api = client;
    // The input built directly, with the operation's default headers.
    Operations::SaveOnboarding::Input input{.body = {std::move(answers)}};
    const auto output = co_await serviceCall([api, input] { return api->saveOnboarding(input); });
    co_return withinTextLimits(successOr<Operations::SaveOnboarding::Output::Ok>(output).body.json(),
                               Operations::SaveOnboarding::id, AnswerTexts::account());
}

runtime::Task<void> LiveAccountAPI::refer(QString code)
{
    auto api = client;
    const Schemas::Referral body{.code = std::move(code)};
    const auto output = co_await serviceCall([api, body] { return api->referAccount({body}); });
    (void)successOr<PelloraAPIContract::NoContent>(output);
}

runtime::Task<std::optional<QString>> LiveAccountAPI::claimReferralClick(Schemas::ReferralClickClaim claim)
{
    auto api = client;
    const auto output = co_await serviceCall([api, claim] { return api->claimReferralClick({claim}); });
    co_return withinTextLimits(successOr<Operations::ClaimReferralClick::Output::Ok>(output).body.json(),
                               Operations::ClaimReferralClick::id, AnswerTexts::account())
        .code;
}

runtime::Task<void> LiveAccountAPI::signOut()
{
    auto api = client;
    const auto output = co_await serviceCall([api] { return api->signOut({Schemas::Empty{}}); });
    (void)successOr<PelloraAPIContract::NoContent>(output);
}

runtime::Task<void> LiveAccountAPI::setPushDevice(QString token, bool sandbox)
{
    auto api = client;
    const Schemas::PushDevice body{.token = std::move(token), .sandbox = sandbox};
    const auto output = co_await serviceCall([api, body] { return api->setPushDevice({body}); });
    (void)successOr<PelloraAPIContract::NoContent>(output);
}

runtime::Task<Schemas::Account> LiveAccountAPI::setVisualSearch(bool onUpload)
{
    auto api = client;
    const Schemas::SetVisualSearch body{.onUpload = onUpload};
    const auto output = co_await serviceCall([api, body] { return api->setVisualSearch({body}); });
    co_return withinTextLimits(successOr<Operations::SetVisualSearch::Output::Ok>(output).body.json(),
                               Operations::SetVisualSearch::id, AnswerTexts::account());
}

runtime::Task<void> LiveAccountAPI::delete_(AppleDeletionProof proof)
{
    auto api = client;
    Schemas::DeleteAccount body;
    if (const auto* code = std::get_if<AppleAuthorizationCode>(&proof.value))
        body.authorizationCode = code->value;
    else
        body.appleTicket = ticketBody(std::get<AppleWebTicket>(proof.value));
    const auto output = co_await serviceCall([api, body] { return api->deleteAccount({body}); });
    (void)successOr<PelloraAPIContract::NoContent>(output);
}

} // namespace PelloraCore
