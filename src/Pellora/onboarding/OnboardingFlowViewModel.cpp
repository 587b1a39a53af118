/*
 * Drives the onboarding flow through one state value: an action copies the current state, tests
 * the phase and step, edits the copy and publishes it whole, so observers get related changes
 * together. Control runs from advance() to the next step or, at the end, through an optional code
 * check into saveFrom(). Async results come back the same way, re-reading the state after the
 * wait. The phase serves as the lock between these paths, which is why the methods that start work
 * rely on their callers having tested it.
 */
#include "Pellora/onboarding/OnboardingFlowViewModel.h"

#include "Pellora/onboarding/OnboardingSlider.h"
#include "PelloraCore/values/FailureTexts.h"
#include "RUZadedaDUR/APIFailure.h"
#include "platform/runtime/Logger.h"
#include "platform/runtime/Task.h"

#include <algorithm>
#include <cmath>

namespace Pellora {

using RUZadedaDUR::APIFailure;
using Kind = OnboardingFlowViewModel::Phase::Kind;

namespace {

const runtime::Logger& onboardingLog()
{
    static const runtime::Logger log(QStringLiteral("com.yarrowdune.vovuzu"), QStringLiteral("onboarding"));
    return log;
}

// A slider question seen for the first time starts on the slider's start answer.
void chooseSliderStart(OnboardingFlowViewModel::State& state)
{
    // The answer is filled in only while the question has none, so going back to a slider keeps
    // what the user set. Without a start answer canContinue() would stay false until the slider
    // was moved.
    const auto step = state.currentStep();
    if (!step || step->isReferral())
        return;
    const auto slider = OnboardingSlider::forQuestion(step->question);
    if (slider && state.answers.chosen(step->question).empty())
        state.answers.choose(slider->start);
}

// Awaits a service call; its failure, if any, as a value.
runtime::Task<std::optional<APIFailure>> failureOf(runtime::Task<void> call)
{
    // Turning the exception into a value lets the callers handle success and failure in one
    // straight run after the wait, with no try block of their own.
    std::optional<APIFailure> failure;
    try {
        co_await std::move(call);
    } catch (...) {
        failure = APIFailure::from(std::current_exception());
    }
    co_return failure;
}

} // namespace

std::optional<OnboardingStep> OnboardingFlowViewModel::State::currentStep() const
{
    // The index is stored unchecked, so an empty step list or a start outside the list ends here
    // as nullopt, which callers must test before using the step.
    if (index < 0 || index >= int(steps.size()))
        return std::nullopt;
    return steps[std::size_t(index)];
}

bool OnboardingFlowViewModel::State::hasCode() const { return !referralCode.trimmed().isEmpty(); }

std::shared_ptr<OnboardingFlowViewModel> OnboardingFlowViewModel::make(Inputs inputs)
{
    // The constructor is private, so std::make_shared can't reach it. The model must be owned by a
    // shared_ptr because its tasks get their weak pointers from weak_from_this().
    return std::shared_ptr<OnboardingFlowViewModel>(new OnboardingFlowViewModel(std::move(inputs)));
}

OnboardingFlowViewModel::OnboardingFlowViewModel(Inputs inputs)
    : order_(OnboardingChoiceOrder::shared())
    , firstName_(std::move(inputs.firstName))
    , state_(State{})
    , save_(std::move(inputs.save))
    , exit_(std::move(inputs.exit))
    , kept_(std::move(inputs.kept))
    , referralLinks_(std::move(inputs.referralLinks))
    , links_(std::move(inputs.links))
{
    // The first state is built apart and sent once complete. Only members not moved from in the
    // initializer list are read from inputs here.
    State first;
    first.steps = OnboardingStep::all();
    if (!inputs.asksReferralCode)
        std::erase_if(first.steps, [](const OnboardingStep& step) { return step.isReferral(); });
    first.index = inputs.start;
    first.referralCode = inputs.referralCode;
    chooseSliderStart(first);
    publish(std::move(first));
}

void OnboardingFlowViewModel::start()
{
    std::weak_ptr<OnboardingFlowViewModel> weak = weak_from_this();
    // The task holds the service strongly and the model weakly, so the read can finish after the
    // screen has gone. A failed read is only logged and leaves the account unreferred.
    runtime::spawnOnMain([weak, save = save_]() -> runtime::Task<void> {
        try {
            const bool referred = co_await save->isReferred();
            if (auto self = weak.lock(); self && referred)
                self->markReferred();
        } catch (...) {
            const auto failure = APIFailure::from(std::current_exception());
            onboardingLog().error("Couldn't read whether a code refers the account: {}",
                                  runtime::pub(PelloraCore::message(failure)));
        }
    });
    referralLinksSubscription_ =
        referralLinks_.dropFirst().receiveOnMain().sink([weak](const std::optional<QString>& code) {
            if (auto self = weak.lock())
                self->linkCode(code);
        });
}

bool OnboardingFlowViewModel::canContinue() const
{
    const State now = state();
    if (now.isSaving() || now.isChecking())
        return false;
    const auto step = now.currentStep();
    if (!step)
        return false;
    // A failed save must stay retryable even with an empty code: skip() clears the code, and if
    // its save fails, this lets Continue try again.
    if (step->isReferral())
        return now.phase.kind == Kind::failed || now.referred || now.hasCode();
    return !now.answers.chosen(step->question).empty();
}

double OnboardingFlowViewModel::progress() const
{
    const State now = state();
    const int steps = int(now.steps.size());
    if (steps == 0)
        return 1.0;
    const int reached = std::clamp(now.isSaving() ? steps : now.index, 0, steps);
    // Each step fills 0.78 times as much as the one before, scaled so the last lands on 1. With
    // nine steps, index 0 gives 0.06, index 1 about 0.29 and index 8 about 0.97; saving counts as
    // all nine and gives 1. Zero steps return early, as the divisor would be 0.
    return 0.06 + 0.94 * (1 - std::pow(0.78, reached)) / (1 - std::pow(0.78, steps));
}

void OnboardingFlowViewModel::advance()
{
    if (!canContinue())
        return;
    const State now = state();
    if (now.index + 1 >= int(now.steps.size())) {
        // canContinue() has already proved that a current step exists, so the dereference holds. A
        // retry after a failed save checks the code again if it is still there and not accepted;
        // otherwise it goes straight to saving.
        if (now.currentStep()->isReferral() && !now.referred && now.hasCode())
            checkCode();
        else
            save();
        return;
    }
    goTo(now.index + 1);
}

void OnboardingFlowViewModel::back()
{
    const State now = state();
    if (now.index < 1 || now.isSaving() || now.isChecking())
        return;
    goTo(now.index - 1);
}

void OnboardingFlowViewModel::skip()
{
    State now = state();
    const auto step = now.currentStep();
    if (!step || !step->isReferral() || now.referred || now.isSaving() || now.isChecking())
        return;
    // The code is cleared in the local copy, so the empty field and the saving phase are published
    // as one state.
    now.referralCode.clear();
    saveFrom(std::move(now));
}

void OnboardingFlowViewModel::close()
{
    if (!exit_.closes)
        return;
    if (auto router = exit_.router.lock())
        router->close();
}

void OnboardingFlowViewModel::choose(const OnboardingAnswer& answer)
{
    State now = state();
    if (now.isSaving() || now.isChecking())
        return;
    const auto step = now.currentStep();
    // An answer counts only for the question now showing; one from a page already left is dropped.
    if (!step || step->isReferral() || step->question != answer.question())
        return;
    now.answers.choose(answer);
    if (now.phase.kind == Kind::failed)
        now.phase = Phase::answering();
    publish(std::move(now));
}

void OnboardingFlowViewModel::enterCode(const QString& text)
{
    const State now = state();
    const auto step = now.currentStep();
    if (!step || !step->isReferral() || now.isSaving() || now.isChecking() || now.referred)
        return;
    // Text that holds no referral link is kept exactly as entered, so partial typing isn't
    // altered.
    setCode(links_.referralCode(text).value_or(text));
}

void OnboardingFlowViewModel::setCode(const QString& text)
{
    State now = state();
    now.referralCode = text;
    // A rejection or failure belongs to the old text, so a new code withdraws it.
    if (now.phase.kind == Kind::failed || now.phase.kind == Kind::codeRejected)
        now.phase = Phase::answering();
    publish(std::move(now));
}

void OnboardingFlowViewModel::linkCode(const std::optional<QString>& code)
{
    const State now = state();
    // Unlike enterCode(), this accepts a code on a question step too, so it is already filled in
    // when the referral step is reached.
    if (!code || now.isSaving() || now.isChecking() || now.referred)
        return;
    setCode(*code);
}

void OnboardingFlowViewModel::goTo(int index)
{
    State now = state();
    now.index = index;
    // Resetting the phase keeps a failure or rejection from following the user to another step.
    // The index isn't checked here: advance() and back() pass only values inside the list.
    now.phase = Phase::answering();
    chooseSliderStart(now);
    publish(std::move(now));
}

void OnboardingFlowViewModel::markReferred()
{
    State now = state();
    if (now.isSaving() || now.isChecking() || now.referred)
        return;
    now.referred = true;
    now.referralCode.clear();
    // A rejection loses its meaning once the account is referred, but a failed save stays failed
    // so its message and retry remain.
    if (now.phase.kind == Kind::codeRejected)
        now.phase = Phase::answering();
    publish(std::move(now));
}

void OnboardingFlowViewModel::checkCode()
{
    State now = state();
    // Text that can't be a code is rejected at once, without a service call.
    if (!ContentLink::normalizedReferralCode(now.referralCode)) {
        now.phase = Phase::codeRejected();
        publish(std::move(now));
        return;
    }
    now.phase = Phase::checkingCode();
    const QString code = now.referralCode;
    publish(std::move(now));
    std::weak_ptr<OnboardingFlowViewModel> weak = weak_from_this();
    runtime::spawnOnMain([weak, save = save_, code]() -> runtime::Task<void> {
        const auto failure = co_await failureOf(save->refer(code));
        auto self = weak.lock();
        if (!self)
            co_return;
        State after = self->state();
        if (!failure) {
            after.referred = true;
        } else if (failure->code() == QLatin1String("referral_code_unknown")) {
            after.phase = Phase::codeRejected();
            self->publish(std::move(after));
            co_return;
        } else {
            onboardingLog().error("The referral code didn't go: {}", runtime::pub(QString::fromUtf8(failure->what())));
        }
        // The phase is still checkingCode here, so input stays locked until saveFrom() publishes
        // saving, with no gap between the two.
        self->saveFrom(std::move(after));
    });
}

void OnboardingFlowViewModel::save() { saveFrom(state()); }

void OnboardingFlowViewModel::saveFrom(State now)
{
    now.phase = Phase::saving();
    // The answers are copied before the state is moved into publish(), and the task sends that
    // copy.
    const OnboardingAnswers answers = now.answers;
    publish(std::move(now));
    std::weak_ptr<OnboardingFlowViewModel> weak = weak_from_this();
    runtime::spawnOnMain([weak, save = save_, answers]() -> runtime::Task<void> {
        const auto failure = co_await failureOf(save->save(answers));
        auto self = weak.lock();
        if (!self)
            co_return;
        State after = self->state();
        if (failure) {
            // Step and answers are left as they were, so Continue can send them again.
            after.phase = Phase::failed(PelloraCore::message(*failure));
            self->publish(std::move(after));
            co_return;
        }
        if (self->kept_)
            self->kept_();
        // Saved also counts as isSaving(), so the model stays locked and progress stays full while
        // the flow is being closed. The local strong pointer keeps the model alive through the
        // router call, even if closing releases the screen.
        after.phase = Phase::saved();
        self->publish(std::move(after));
        if (self->exit_.closes)
            if (auto router = self->exit_.router.lock())
                router->close();
    });
}

void OnboardingFlowViewModel::applyReferralStep(bool asks, const std::function<void()>& claim)
{
    State now = state();
    const auto step = now.currentStep();
    if (now.isSaving() || now.isChecking() || !step || step->isReferral())
        return;
    const bool has = std::ranges::any_of(now.steps, [](const OnboardingStep& s) { return s.isReferral(); });
    // A repeated gate value changes nothing, so the step is never added twice and claim doesn't
    // run again.
    if (asks == has)
        return;
    if (!asks) {
        std::erase_if(now.steps, [](const OnboardingStep& s) { return s.isReferral(); });
        publish(std::move(now));
        return;
    }
    // Appending leaves the current index valid. On the last of eight questions, index 7, Continue
    // would have saved; with nine steps it now leads to the referral step.
    now.steps.push_back(OnboardingStep::referral());
    publish(std::move(now));
    if (claim)
        claim();
}

} // namespace Pellora
