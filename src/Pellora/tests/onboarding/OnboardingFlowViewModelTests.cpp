// The onboarding flow model over a scripted service: which steps exist and when
// Continue, Back and Skip act; the slider's start answer; the referral code as typed,
// pasted or linked, checked and rejected; the referred read; the gate changing under
// the user; saving and its failure; and the progress.

#include "Pellora/onboarding/OnboardingFlowViewModel.h"
#include "Pellora/tests/onboarding/OnboardingFakes.h"
#include "PelloraCore/testing/FakeOnboardingClient.h"
#include "PelloraCore/values/FailureTexts.h"
#include "platform/runtime/Sources.h"
#include "platform/runtime/testing/EventLoop.h"

#include <gtest/gtest.h>

using namespace Pellora;
using namespace Pellora::testing;
using Body = OnboardingBody;
using Kind = OnboardingFlowViewModel::Phase::Kind;
using RUZadedaDUR::APIFailure;

namespace {

// Each test gets a fresh fixture, so the service, the links, the model and the count start anew. A
// test acts on the model, lets the event loop run so that its tasks reach the scripted service,
// and then answers the recorded calls by hand.
class FlowTest : public ::testing::Test {
protected:
    // The order matters: the model goes first, then the events run, then the calls still waiting
    // are ended, and the last drain lets the resumed coroutines finish while the fixture's members
    // still exist.
    void TearDown() override
    {
        // The model's kept callback captures the fixture, so the fixture gives up its hold on the
        // model before its own members go.
        model.reset();
        runtime::test::drainEvents(3);
        service->finishAll();
        runtime::test::drainEvents(3);
    }

    // Builds a flow over whichever service is current and starts it. Calling it again in one test
    // replaces the model, so a test that wants a new service has to assign that before this call.
    std::shared_ptr<OnboardingFlowViewModel> make(bool asksCode, int start = 0, QString code = {})
    {
        model = OnboardingFlowViewModel::make({.firstName = QStringLiteral("Maya"),
                                               .start = start,
                                               .save = service,
                                               .exit = OnboardingFlowExit::root(),
                                               .referralCode = std::move(code),
                                               .referralLinks = links.publisher(),
                                               .asksReferralCode = asksCode,
                                               .links = ContentLink(QStringLiteral("tovo.example")),
                                               .kept = [this] { ++kept; }});
        model->start();
        // Work begun by the start gets two turns of the event loop, so a test sees a flow that has
        // settled.
        runtime::test::drainEvents(2);
        return model;
    }
    // Answers every question on the way to `index`.
    void walkTo(int index)
    {
        // Stops on arriving at the index and leaves that step unanswered: walkTo(7) answers
        // questions 0 to 6. Use it while the flow is answering; during a save advance() is
        // ignored, so the index would not move and the loop would not end.
        while (model->state().index < index) {
            const auto step = model->currentStep();
            // A failed ASSERT returns from this helper and not from the test. The referral step
            // has no question to answer, so it can be the place where a walk ends but not one it
            // passes through.
            ASSERT_TRUE(step && !step->isReferral());
            // An answer already there is kept. Choosing the same platform again would take it
            // away, and a slider question arrives with its start answer.
            if (model->state().answers.chosen(step->question).empty())
                model->choose(OnboardingQuestions::choices(step->question).front().answer);
            model->advance();
        }
    }
    Kind phase() const { return model->state().phase.kind; }
    // Answers the oldest waiting save: with success when no failure is given, otherwise by
    // throwing it. It returns once the phase has left saving, so the caller can check the outcome
    // at once.
    void answerSave(std::optional<APIFailure> failure = std::nullopt)
    {
        // advance() sets the phase at once but the call reaches the service later, from the event
        // loop, so the continuation has to be waited for.
        ASSERT_TRUE(runtime::test::runUntil([&] { return !service->saves.empty(); }));
        auto c = service->saves.front();
        // Taken out before it is resumed, so finishAll() in TearDown does not resume the same
        // continuation a second time.
        service->saves.pop_front();
        if (failure)
            c.resumeThrowing(*failure);
        else
            c.resume();
        // Resuming does not promise that the model has already acted on the answer, so the loop
        // runs until the phase changes.
        ASSERT_TRUE(runtime::test::runUntil([&] { return phase() != Kind::saving; }));
    }
    // The same for a code check. An accepted code or an offline failure leads on to a save, which
    // is left waiting here; a test that needs its end calls answerSave() next.
    void answerRefer(std::optional<APIFailure> failure = std::nullopt)
    {
        ASSERT_TRUE(runtime::test::runUntil([&] { return !service->refers.empty(); }));
        auto c = service->refers.front();
        service->refers.pop_front();
        if (failure)
            c.resumeThrowing(*failure);
        else
            c.resume();
        ASSERT_TRUE(runtime::test::runUntil([&] { return phase() != Kind::checkingCode; }));
    }

    // Shared with the model under test. A test that swaps it ends the old one's waiting calls
    // first, because TearDown reaches just the service held here at the end.
    std::shared_ptr<ScriptedOnboardingSave> service = std::make_shared<ScriptedOnboardingSave>();
    // Stands for codes arriving from opened links. It begins with std::nullopt, meaning that no
    // link has come yet.
    runtime::CurrentValueSubject<std::optional<QString>> links{std::nullopt};
    // Lets the tasks the last action started reach the service.
    static void settle() { runtime::test::drainEvents(3); }

    std::shared_ptr<OnboardingFlowViewModel> model;
    // Counts the runs of the model's kept callback: 1 after a save that succeeded, still 0 after
    // one that failed.
    int kept = 0;

};

} // namespace

// Follows the whole path without the referral step: the first step's limits, the walk to the last
// question, the save, and the actions ignored while that save waits.
TEST_F(FlowTest, WithoutTheGateTheEightQuestionsEndInASaveOfEveryAnswer)
{
    make(false);
    // Eight steps give the indexes 0 to 7, so walkTo(7) below stands on the last question with the
    // first seven answered.
    EXPECT_EQ(model->state().steps.size(), 8u);
    EXPECT_FALSE(model->canContinue()) << "no answer on the first question";
    model->back();
    EXPECT_EQ(model->state().index, 0) << "Back on the first step does nothing";
    walkTo(7);
    model->choose(OnboardingAnswer(Body::DiscoverySourcePayload::friend_));
    model->advance();
    // Checked before any event runs: advance() itself enters saving, while the service sees the
    // call after settle().
    EXPECT_EQ(phase(), Kind::saving);
    settle();
    ASSERT_EQ(service->saved.size(), 1u);
    // onboarding() gives a body when the answers are complete and nothing otherwise, so a value
    // here proves that the eighth answer was in what was sent.
    EXPECT_TRUE(service->saved[0].onboarding()) << "every answer is there";
    EXPECT_TRUE(service->referred.empty());
    // While saving every action is ignored.
    model->back();
    model->choose(OnboardingAnswer(Body::DiscoverySourcePayload::agency));
    model->advance();
    // Without this drain a second save could still be on its way and the count below would pass
    // too early.
    settle();
    EXPECT_EQ(model->state().index, 7);
    EXPECT_EQ(service->saved.size(), 1u);
    answerSave();
    EXPECT_EQ(phase(), Kind::saved);
    EXPECT_EQ(kept, 1);
}

// Steps 3 and 4 are the two income sliders. The test follows one answer through the start value, a
// change, and a trip to the next step and back.
TEST_F(FlowTest, ASliderQuestionOpensOnItsStartAndKeepsWhatTheUserMovedTo)
{
    make(false);
    // walkTo(3) chooses nothing on step 3 itself, so the answer read next was put there by the
    // model.
    walkTo(3);
    EXPECT_EQ(model->state().answers.currentIncome, Body::CurrentMonthlyIncomePayload::_500To1k);
    EXPECT_TRUE(model->canContinue()) << "the start answer enables Continue at once";
    model->choose(OnboardingAnswer(Body::CurrentMonthlyIncomePayload::over100k));
    model->choose(OnboardingAnswer(Body::TargetMonthlyIncomePayload::over100k));
    // The current step asks for the current income, so an answer to the target question must
    // neither be stored nor move the flow. Step 4's start value would otherwise be hidden by it.
    EXPECT_FALSE(model->state().answers.targetIncome) << "an answer for another question is ignored";
    model->advance();
    EXPECT_EQ(model->state().answers.targetIncome, Body::TargetMonthlyIncomePayload::_5kTo10k);
    // Returning to step 3 shows it a second time. The start answer must fill an empty question
    // without replacing the over100k chosen before.
    model->back();
    model->advance();
    EXPECT_EQ(model->state().answers.currentIncome, Body::CurrentMonthlyIncomePayload::over100k);

    // A flow that starts on a slider question has its answer from creation.
    make(false, 4);
    EXPECT_EQ(model->state().answers.targetIncome, Body::TargetMonthlyIncomePayload::_5kTo10k);
}

// Eight answered questions lead to index 8, the referral step, where Continue depends on the text
// in the field.
TEST_F(FlowTest, TheReferralStepContinuesOnlyWithACodeAndSkipSavesWithout)
{
    make(true);
    walkTo(8);
    ASSERT_TRUE(model->currentStep()->isReferral());
    struct Case {
        QString typed;
        bool continues;
    };
    // Spaces alone count as no code. One letter is enough for Continue to be enabled, since the
    // form of a code is judged when Continue is pressed and not while it is typed.
    for (const Case& c : std::vector<Case>{{"", false}, {"   ", false}, {"x", true}}) {
        model->enterCode(c.typed);
        EXPECT_EQ(model->canContinue(), c.continues) << c.typed.toStdString();
    }
    model->skip();
    EXPECT_EQ(phase(), Kind::saving);
    // The last case left "x" in the field, so the empty code shows that Skip clears what was typed
    // before it saves.
    EXPECT_EQ(model->state().referralCode, "");
    settle();
    EXPECT_TRUE(service->referred.empty()) << "Skip never checks a code";
    EXPECT_EQ(service->saved.size(), 1u);
}

// Drives Continue on the referral step through its outcomes: refused without a call, accepted,
// unknown to the service, and not checkable because the device is offline.
TEST_F(FlowTest, CodesAreCheckedWhenWellFormedAndSentAsTyped)
{
    // One row is one attempt. sent says whether the service is asked at all, answer is what it
    // replies, and after and saved describe the flow once that reply has been handled.
    struct Case {
        const char* name;
        QString code;
        std::optional<APIFailure> answer; // none: accepted
        bool sent;
        Kind after;
        bool saved;
    };
    // The two failures differ: the 404 with referral_code_unknown keeps the user on the step,
    // while offline goes on to saving. "zz" is refused by the model itself, so its row has no
    // reply to give.
    const std::vector<Case> cases{
        {"two letters never leave", "zz", std::nullopt, false, Kind::codeRejected, false},
        {"lower case with a dash is sent so", "ab-c12", std::nullopt, true, Kind::saving, true},
        {"an unknown code stays", "NOPE1", APIFailure::server(404, QStringLiteral("referral_code_unknown")), true,
         Kind::codeRejected, false},
        {"offline saves anyway", "MAYA", APIFailure::offline(), true, Kind::saving, true},
    };
    for (const auto& c : cases) {
        // The previous row may have left a save waiting. It is allowed to reach its service and is
        // ended there before the service is replaced, or its continuation would stay unanswered.
        settle();
        service->finishAll();
        service = std::make_shared<ScriptedOnboardingSave>();
        make(true);
        walkTo(8);
        model->enterCode(c.code);
        model->advance();
        if (c.sent) {
            // Set by advance() at once, before the service has seen the code.
            EXPECT_EQ(phase(), Kind::checkingCode) << c.name;
            // Nothing else happens while the code is checked.
            model->enterCode(QStringLiteral("OTHER"));
            model->back();
            model->skip();
            // The attempts to edit, go back and skip all fall within the check, so an unchanged
            // code shows that the edit was dropped.
            EXPECT_EQ(model->state().referralCode, c.code) << c.name;
            EXPECT_FALSE(model->canContinue()) << c.name;
            answerRefer(c.answer);
            settle();
            // Compares the whole list, so it proves one call and the exact text: "ab-c12" goes out
            // with its lower case and its dash.
            ASSERT_EQ(service->referred, std::vector<QString>{c.code}) << c.name;
        } else {
            settle();
            EXPECT_TRUE(service->referred.empty()) << c.name;
        }
        EXPECT_EQ(phase(), c.after) << c.name;
        EXPECT_EQ(service->saved.size(), c.saved ? 1u : 0u) << c.name;
        // Referred needs a code that was sent and accepted. The offline row is sent and saved too,
        // yet stays unreferred because its answer is a failure.
        EXPECT_EQ(model->state().referred, c.sent && !c.answer) << c.name;
        if (c.after == Kind::codeRejected) {
            // Adds a character, as a user correcting the code would: "zz" becomes "zz2", and the
            // phase is answering again before Continue is pressed.
            model->enterCode(c.code + QStringLiteral("2"));
            EXPECT_EQ(phase(), Kind::answering) << c.name << ": the next edit clears the rejection";
        }
    }
}

// Covers the ways a code gets into the field other than plain typing: a link opened during the
// flow, a whole link typed or pasted, and a code known at creation.
TEST_F(FlowTest, PastedAndLinkedCodesFillTheField)
{
    make(true);
    // A link code arriving on a question fills the code without moving the flow.
    walkTo(2);
    links.send(QStringLiteral("SAM"));
    // The link's value may reach the model through the event loop, so the test waits for it and
    // does not read the state at once.
    ASSERT_TRUE(runtime::test::runUntil([&] { return model->state().referralCode == "SAM"; }));
    EXPECT_EQ(model->state().index, 2);
    links.send(std::nullopt);
    // Nothing is expected to change, so there is no condition to wait for; the events simply get
    // time to deliver the missing code.
    runtime::test::drainEvents(2);
    EXPECT_EQ(model->state().referralCode, "SAM") << "a missing code is ignored";

    walkTo(8);
    model->enterCode(QStringLiteral("https://tovo.example/r/ma-ya"));
    // The host is the one make() gives to ContentLink. The last part of the path, ma-ya, loses its
    // dash and becomes upper case, unlike a plain typed code, which is kept as it is.
    EXPECT_EQ(model->state().referralCode, "MAYA") << "a typed link gives its code";
    // The first value of the links is the one the factory passed: it is not applied again.
    make(true, 8, QStringLiteral("FIRST"));
    // The last value sent to the links was std::nullopt, so the code seen here can only come from
    // the factory's argument.
    EXPECT_EQ(model->state().referralCode, "FIRST");
}

// The model asks the service whether the account has a referrer already. A true answer switches
// the referral step to its referred form; a failure leaves the step as it was.
TEST_F(FlowTest, AnAccountAlreadyReferredContinuesWithoutACheck)
{
    make(true);
    ASSERT_TRUE(runtime::test::runUntil([&] { return !service->reads.empty(); }));
    service->reads.front().resume(true);
    service->reads.pop_front();
    // The walk starts after the answer has arrived, so the referral step is referred from the
    // moment it is reached.
    ASSERT_TRUE(runtime::test::runUntil([&] { return model->state().referred; }));
    walkTo(8);
    EXPECT_TRUE(model->canContinue()) << "an empty code is fine once referred";
    model->enterCode(QStringLiteral("MAYA"));
    EXPECT_EQ(model->state().referralCode, "") << "edits are ignored once referred";
    model->skip();
    EXPECT_EQ(phase(), Kind::answering) << "Skip is for accounts without a referrer";
    model->advance();
    // The phase goes straight to saving without checkingCode between them, and the empty referred
    // list below confirms that no code was sent.
    EXPECT_EQ(phase(), Kind::saving);
    settle();
    EXPECT_TRUE(service->referred.empty());

    // A failed read changes nothing.
    service->finishAll();
    // The same service is used again. finishAll() emptied its deques, so the read found next
    // belongs to this second flow.
    make(true);
    ASSERT_TRUE(runtime::test::runUntil([&] { return !service->reads.empty(); }));
    service->reads.front().resumeThrowing(APIFailure::offline());
    service->reads.pop_front();
    runtime::test::drainEvents(3);
    EXPECT_FALSE(model->state().referred);
}

// The gate may change while the flow is open. The steps may grow or shrink while a question is
// shown, but the referral step stays once the user stands on it.
TEST_F(FlowTest, TheGateAddsOrDropsTheStepOnlyWhileTheUserIsOnAQuestion)
{
    int claims = 0;
    // Handed to each gate change and counted. It runs when the step is really added, so a repeated
    // "on" leaves the count at 1.
    const auto claim = [&] { ++claims; };
    make(false);
    walkTo(4);
    model->applyReferralStep(true, claim);
    EXPECT_EQ(model->state().steps.size(), 9u);
    EXPECT_EQ(claims, 1);
    model->applyReferralStep(true, claim);
    EXPECT_EQ(claims, 1) << "on again changes nothing";
    model->applyReferralStep(false, claim);
    EXPECT_EQ(model->state().steps.size(), 8u);
    // The dropped step lies behind the current one, so question 4 stays current while the list
    // goes from nine steps to eight.
    EXPECT_EQ(model->state().index, 4);
    model->applyReferralStep(true, claim);
    // Index 8 exists because the step was just added again; with eight steps the walk would have
    // no such place to reach.
    walkTo(8);
    model->applyReferralStep(false, claim);
    EXPECT_EQ(model->state().steps.size(), 9u) << "never changed under the user on the referral step";
    EXPECT_TRUE(model->currentStep()->isReferral());
}

// A failed save keeps the user on the last question with its message. A new choice clears the
// message, and Continue then sends the changed answers in a second save.
TEST_F(FlowTest, AFailedSaveShowsItsTextUntilTheNextChoiceAndContinueTriesAgain)
{
    make(false);
    walkTo(7);
    model->choose(OnboardingAnswer(Body::DiscoverySourcePayload::tiktok));
    model->advance();
    answerSave(APIFailure::offline());
    // Compares the whole phase, so both the failed kind and the text made from the failure have to
    // match.
    EXPECT_EQ(model->state().phase, OnboardingFlowViewModel::Phase::failed(PelloraCore::message(APIFailure::offline())));
    EXPECT_EQ(kept, 0);
    model->choose(OnboardingAnswer(Body::DiscoverySourcePayload::instagram));
    EXPECT_EQ(phase(), Kind::answering);
    model->advance();
    settle();
    EXPECT_EQ(service->saved.size(), 2u);
    // The first save carried tiktok. The second carries instagram, so the retry takes the answers
    // as they are now and not those of the failed attempt.
    EXPECT_EQ(service->saved[1].discovery, Body::DiscoverySourcePayload::instagram);
    answerSave();
    EXPECT_EQ(phase(), Kind::saved);

    // The account save refuses answers that are not complete, calling nothing.
    auto client = std::make_shared<PelloraCore::testing::FakeOnboardingClient>();
    // This part leaves the flow model aside and calls the real account save directly, over a fake
    // client that counts what reaches it.
    OnboardingAccountSave save(client, nullptr);
    auto task = runtime::spawnOnMain([&]() -> runtime::Task<bool> {
        try {
            co_await save.save(OnboardingAnswers{});
        } catch (const APIFailure& failure) {
            // Gives true for invalidResponse alone. A different kind of APIFailure, or a save that
            // ends without throwing, gives false and fails the check below.
            co_return failure.kind() == APIFailure::Kind::invalidResponse;
        }
        co_return false;
    });
    ASSERT_TRUE(runtime::test::runUntil([&] { return task.isFinished(); }));
    EXPECT_TRUE(task.get());
    EXPECT_EQ(client->saves, 0);
}

// The bar must rise on every step by a smaller amount than before, and stay below full until the
// save begins.
TEST_F(FlowTest, ProgressStartsSmallAndIsFullWhileSaving)
{
    make(true);
    EXPECT_DOUBLE_EQ(model->progress(), 0.06);
    double before = model->progress();
    // The whole bar is the bound for the first gain; afterwards each gain becomes the bound for
    // the next.
    double step = 1;
    for (int index = 1; index <= 8; ++index) {
        walkTo(index);
        const double now = model->progress();
        EXPECT_GT(now, before);
        EXPECT_LT(now - before, step) << "each step fills less than the one before";
        step = now - before;
        before = now;
    }
    // Holds even on the referral step, the last of the nine, so the final stretch is left for the
    // save that Skip starts.
    EXPECT_LT(model->progress(), 1.0);
    model->skip();
    EXPECT_DOUBLE_EQ(model->progress(), 1.0);
}
