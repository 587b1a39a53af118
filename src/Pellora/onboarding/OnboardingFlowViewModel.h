#pragma once
// OnboardingFlowViewModel: the onboarding screen's model. It decides which steps exist
// (the eight questions, and the referral-code step while the remote gate asks for it),
// when Continue is allowed, how a typed, pasted or linked code is checked and applied,
// and saves the answers once; the screen renders `state()` and forwards what the user does.
//
//   auto model = OnboardingFlowViewModel::make({.save = save, .asksReferralCode = true, ...});
//   model->start();                 // the referred read and the referral links
//   model->choose(OnboardingAnswer(Onboarding::UgcExperiencePayload::notStarted));
//   model->advance();
//
// Main thread only. Service calls run in tasks that hold the model weakly and are never
// cancelled; a result after the model is gone is dropped. The phase guards against
// overlapping work: nothing new starts while a code is checked or the answers are saved.
// Logs under "com.yarrowdune.vovuzu" / "onboarding".

#include "Pellora/onboarding/OnboardingQuestions.h"
#include "Pellora/onboarding/OnboardingSaving.h"
#include "Pellora/basics/ContentLink.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/runtime/Publisher.h"
#include "platform/runtime/Sources.h"
#include "platform/runtime/Subject.h"

#include <functional>
#include <memory>
#include <optional>

namespace Pellora {

// Ends the flow when it was opened with a way to close it.
class OnboardingFlowRouting {
public:
    virtual ~OnboardingFlowRouting() = default;
    virtual void close() = 0;
};

// How the flow ends: `root` leaves it to the application root (which follows the
// account's onboarding status); `close` asks the router.
struct OnboardingFlowExit {
    std::weak_ptr<OnboardingFlowRouting> router; // close only
    bool closes = false;

    static OnboardingFlowExit root() { return {}; }
    static OnboardingFlowExit close(std::weak_ptr<OnboardingFlowRouting> router) { return {std::move(router), true}; }
};

class OnboardingFlowViewModel : public std::enable_shared_from_this<OnboardingFlowViewModel> {
public:
    struct Phase {
        enum class Kind { failed, answering, checkingCode, codeRejected, saving, saved };
        Kind kind = Kind::answering;
        QString message; // failed: the failure's user text

        static Phase failed(QString message) { return {Kind::failed, std::move(message)}; }
        static Phase answering() { return {Kind::answering, {}}; }
        static Phase checkingCode() { return {Kind::checkingCode, {}}; }
        static Phase codeRejected() { return {Kind::codeRejected, {}}; }
        static Phase saving() { return {Kind::saving, {}}; }
        static Phase saved() { return {Kind::saved, {}}; }

        bool operator==(const Phase&) const = default;
    };

    struct State {
        std::vector<OnboardingStep> steps;
        int index = 0;
        OnboardingAnswers answers;
        // As typed, pasted or received; may be empty.
        QString referralCode;
        // A creator refers the account (read from the service, or accepted now).
        bool referred = false;
        Phase phase;

        std::optional<OnboardingStep> currentStep() const;
        bool isSaving() const { return phase.kind == Phase::Kind::saving || phase.kind == Phase::Kind::saved; }
        bool isChecking() const { return phase.kind == Phase::Kind::checkingCode; }
        // The code without white space is not empty.
        bool hasCode() const;

        bool operator==(const State&) const = default;
    };

    struct Inputs {
        std::optional<QString> firstName;
        int start = 0;
        std::shared_ptr<OnboardingSaving> save;
        OnboardingFlowExit exit;
        QString referralCode;
        // The pending referral code: its current value first, then each later one.
        runtime::Publisher<std::optional<QString>> referralLinks = runtime::just(std::optional<QString>());
        // The referral-step gate's value at creation.
        bool asksReferralCode = false;
        // Reads the code out of a pasted or typed referral link.
        ContentLink links{QString()};
        // Runs once when the answers are kept (the screen's celebrate haptic).
        std::function<void()> kept;
    };

    static std::shared_ptr<OnboardingFlowViewModel> make(Inputs inputs);

    // The referred read and the link codes after the first. Call once.
    void start();

    const OnboardingChoiceOrder& order() const { return order_; }
    const std::optional<QString>& firstName() const { return firstName_; }
    const OnboardingFlowExit& exit() const { return exit_; }

    State state() const { return state_.value(); }
    // The current state first, then every change.
    runtime::Publisher<State> statePublisher() const { return state_.publisher(); }

    std::optional<OnboardingStep> currentStep() const { return state().currentStep(); }
    bool isSaving() const { return state().isSaving(); }
    bool canContinue() const;
    // 0.06 on the first step, filling fast then slowly, 1 while saving.
    double progress() const;

    void advance();
    void back();
    void skip();
    void close();
    void choose(const OnboardingAnswer& answer);
    // An edit of the code field or a pasted code; a referral link gives its code.
    void enterCode(const QString& text);
    void setCode(const QString& text);

    void goTo(int index);
    void save();
    void checkCode();
    void markReferred();
    // A value of the referral-step gate: the step is added or dropped only while the user
    // is on a question; `claim` runs when it is added.
    void applyReferralStep(bool asks, const std::function<void()>& claim);

    // The subscription to the gate's changes, kept by the model (the factory makes it).
    runtime::AnyCancellable referralStepSubscription;

private:
    explicit OnboardingFlowViewModel(Inputs inputs);
    void publish(State state) { state_.send(std::move(state)); }
    void linkCode(const std::optional<QString>& code);
    // Publishes `now` as saving, then saves its answers.
    void saveFrom(State now);

    OnboardingChoiceOrder order_;
    std::optional<QString> firstName_;
    runtime::CurrentValueSubject<State> state_;
    std::shared_ptr<OnboardingSaving> save_;
    OnboardingFlowExit exit_;
    std::function<void()> kept_;
    runtime::Publisher<std::optional<QString>> referralLinks_;
    ContentLink links_;
    runtime::AnyCancellable referralLinksSubscription_;
};

} // namespace Pellora
