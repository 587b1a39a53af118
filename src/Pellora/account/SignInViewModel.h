#pragma once
// SignInViewModel: the model behind the sign-in screens. It runs the whole road of
// signing in (Apple's authorization, the exchange with the service, the account's
// onboarding status, keeping the session) and publishes what the screen draws: a phase
// for the button and one error line (at first the reason the service ended the last
// session, when it did). It never navigates: once the session is kept the
// root follows the session and replaces the screen, so success leaves the state alone.
//
//   auto model = std::make_shared<SignInViewModel>(apple, account, onboarding, session);
//   auto sub = model->statePublisher().receiveOnMain().removeDuplicates().sink(render);
//   model->signIn();   // from the button; ignored while a sign-in runs
//
// Main thread only.

#include "PelloraCore/account/AccountAPI.h"
#include "PelloraCore/account/AppleAuthorizing.h"
#include "PelloraCore/account/OnboardingClient.h"
#include "PelloraCore/session/SessionClient.h"
#include "platform/runtime/Subject.h"

#include <QString>

#include <memory>
#include <optional>

namespace Pellora {

class SignInViewModel : public std::enable_shared_from_this<SignInViewModel> {
public:
    enum class Phase { idle, authorizing, signingIn };

    struct State {
        Phase phase = Phase::idle;
        // Set only together with `idle`.
        std::optional<QString> error;
        bool operator==(const State&) const = default;
    };

    SignInViewModel(std::shared_ptr<PelloraCore::AppleAuthorizing> apple,
                    std::shared_ptr<PelloraCore::AccountAPIProtocol> account,
                    std::shared_ptr<PelloraCore::OnboardingClientProtocol> onboarding,
                    std::shared_ptr<PelloraCore::SessionClientProtocol> session);

    State state() const { return state_.value(); }
    // Every assignment, equal ones included; the current state first.
    runtime::Publisher<State> statePublisher() const { return state_.publisher(); }

    void signIn();

    static QString didNotGoThroughText();
    static QString didNotFinishText();
    static QString notKeptText();

private:
    runtime::Task<void> run();
    void set(State state) { state_.send(std::move(state)); }

    std::shared_ptr<PelloraCore::AppleAuthorizing> apple_;
    std::shared_ptr<PelloraCore::AccountAPIProtocol> account_;
    std::shared_ptr<PelloraCore::OnboardingClientProtocol> onboarding_;
    std::shared_ptr<PelloraCore::SessionClientProtocol> session_;
    runtime::CurrentValueSubject<State> state_{State{}};
};

} // namespace Pellora
