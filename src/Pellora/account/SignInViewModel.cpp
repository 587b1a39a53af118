#include "Pellora/account/SignInViewModel.h"

#include "PelloraCore/values/FailureTexts.h"
#include "RUZadedaDUR/APIFailure.h"
#include "platform/runtime/Task.h"

#include <QObject>

namespace Pellora {

SignInViewModel::SignInViewModel(std::shared_ptr<PelloraCore::AppleAuthorizing> apple,
                                 std::shared_ptr<PelloraCore::AccountAPIProtocol> account,
                                 std::shared_ptr<PelloraCore::OnboardingClientProtocol> onboarding,
                                 std::shared_ptr<PelloraCore::SessionClientProtocol> session)
    : apple_(std::move(apple)), account_(std::move(account)), onboarding_(std::move(onboarding)),
      session_(std::move(session))
{
    // The service ended the last session: the screen says so until the next attempt.
    if (session_ && session_->endedByService())
        set(State{Phase::idle, PelloraCore::message(RUZadedaDUR::APIFailure::signedOut())});
}

QString SignInViewModel::didNotGoThroughText() { return QObject::tr("Sign in with Apple didn’t go through. Try again."); }
QString SignInViewModel::didNotFinishText() { return QObject::tr("Sign-in didn’t finish. Try again."); }
QString SignInViewModel::notKeptText() { return QObject::tr("Couldn’t keep you signed in on this Mac. Try again."); }

void SignInViewModel::signIn()
{
    if (state().phase != Phase::idle)
        return;
    // Synchronously, so a second click before anything is awaited is already ignored;
    // this also clears the previous attempt's error line.
    set(State{Phase::authorizing, std::nullopt});
    std::weak_ptr<SignInViewModel> weak = weak_from_this();
    runtime::spawnOnMain([weak]() -> runtime::Task<void> {
        // A model gone before the task begins leaves nothing to do; once begun, the task
        // holds it so a sign-in under way still keeps its session.
        auto self = weak.lock();
        if (!self)
            co_return;
        co_await self->run();
    });
}

runtime::Task<void> SignInViewModel::run()
{
    std::optional<PelloraCore::AppleCredential> credential;
    try {
        credential = co_await apple_->authorize();
    } catch (const PelloraCore::AppleSignInFailure& failure) {
        set(State{Phase::idle, failure.kind() == PelloraCore::AppleSignInFailure::Case::failed ? didNotGoThroughText()
                                                                                              : didNotFinishText()});
        co_return;
    } catch (...) {
        set(State{Phase::idle, didNotGoThroughText()});
        co_return;
    }
    if (!credential) {
        set(State{Phase::idle, std::nullopt});
        co_return;
    }
    set(State{Phase::signingIn, std::nullopt});

    std::optional<PelloraAPIContract::Components::Schemas::SignedIn> signedIn;
    std::optional<QString> failureText;
    try {
        // The credential goes once and is dropped with this frame either way.
        signedIn = co_await account_->signIn(std::move(*credential));
    } catch (...) {
        failureText = PelloraCore::message(RUZadedaDUR::APIFailure::from(std::current_exception()));
    }
    credential.reset();
    if (!signedIn) {
        set(State{Phase::idle, failureText});
        co_return;
    }

    // The status first, so the root can choose between onboarding and the main window
    // the moment the session turns signed in.
    onboarding_->learn(signedIn->account);
    try {
        session_->keep(*signedIn);
    } catch (...) {
        set(State{Phase::idle, notKeptText()});
        co_return;
    }
    // Success: the state stays signingIn until the root replaces the screen.
}

} // namespace Pellora
