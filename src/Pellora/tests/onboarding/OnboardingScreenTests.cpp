// The onboarding screen offscreen, over a scripted service, through the real hit test:
// the haptic of each change, the announcements, the first page shown still, the Back
// button on the first step, the header's trailing inset, the referral page's paste
// button, field and Return, the question pages' marks and header, and pictures of the
// screen in light and dark at the default and the largest text size.

#include "Pellora/onboarding/OnboardingFlowViewController.h"
#include "Pellora/onboarding/OnboardingQuestionView.h"
#include "Pellora/onboarding/OnboardingReferralView.h"
#include "Pellora/onboarding/OnboardingSlider.h"
#include "Pellora/onboarding/OnboardingSliderView.h"
#include "Pellora/tests/onboarding/OnboardingFakes.h"
#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/controls/PelloraIconButton.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/controls/PelloraTextField.h"
#include "PelloraUI/forms/PelloraChoiceButton.h"
#include "PelloraUI/forms/PelloraQuestBar.h"
#include "PelloraUI/testing/KitLayout.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/runtime/Clock.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/parts/StackView.h"
#include "platform/ui/testing/LayoutFaults.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

using namespace Pellora;
using namespace Pellora::testing;
using PelloraUI::PelloraHaptic;
using Body = OnboardingBody;
using Kind = OnboardingFlowViewModel::Phase::Kind;
using Phase = OnboardingFlowViewModel::Phase;
using State = OnboardingFlowViewModel::State;

namespace {

// Hardware whose engine plays anything, so the shared player keeps what it played last.
struct PlayingHardware : PelloraUI::HapticHardware {
    // Reports success for everything and does nothing. A start or a play that returned false would
    // tell the player that the haptic was not played, and lastHaptic() depends on what was played.
    struct Engine : PelloraUI::HapticEngine {
        bool start() override { return true; }
        void stopPlaying() override {}
        bool play(const std::vector<PelloraUI::PelloraHapticBeat>&) override { return true; }
    };
    bool supportsHaptics() const override { return true; }
    // Each call gives the caller an engine of its own; the engine has no state, so it does not
    // matter how often one is made.
    std::unique_ptr<PelloraUI::HapticEngine> makeEngine() override { return std::make_unique<Engine>(); }
};

// Shows the real screen in a window over the scripted service. Tests act through taps, keys or the
// model, and read the result from the views, the model's state, the last haptic and the
// announcements.
class ScreenTest : public ::testing::Test {
protected:
    ScreenTest()
    {
        // The haptic player is shared by the whole process. Installing a new one for each test
        // keeps the last haptic of an earlier test out of lastHaptic().
        PelloraUI::PelloraHaptics::installShared(std::make_shared<PlayingHardware>(), clock);
        announcements = ui::accessibilityAnnouncements().sink([this](const QString& text) { announced.push_back(text); });
    }
    // Takes down the window first, then lets the events run, and ends the calls still waiting in
    // the service. After that it puts back what is shared by the process and would otherwise reach
    // the next test.
    ~ScreenTest() override
    {
        // The window holds the screen, so the plain screen pointer must not be used after this.
        window.reset();
        runtime::test::drainEvents(3);
        service->finishAll();
        runtime::test::drainEvents(3);
        // Replaces the player that claims to play everything, so later tests in this process do
        // not inherit it.
        PelloraUI::PelloraHaptics::installShared(std::make_shared<PelloraUI::UnsupportedHapticHardware>(), clock);
        // Some tests enlarge the text for the whole process; large is the default size that the
        // others count on.
        ui::updateSystemSettings([](ui::SystemSettings& s) { s.textSize = ui::ContentSizeCategory::large; });
    }

    // Builds model, screen and window, and shows them at 900 by 760. A second call in one test
    // replaces all three, so pointers to pages, cards or buttons taken before it are no longer
    // valid.
    OnboardingFlowViewController* make(bool asksCode = true, OnboardingFlowExit exit = OnboardingFlowExit::root(),
                                       YDDesignSystem::ComponentTheme theme = YDDesignSystem::ComponentTheme(
                                           PelloraUI::PelloraPalette::lightProvider()))
    {
        model = OnboardingFlowViewModel::make({.firstName = QStringLiteral("Maya"),
                                               .save = service,
                                               .exit = std::move(exit),
                                               .asksReferralCode = asksCode,
                                               .links = ContentLink(QStringLiteral("tovo.example"))});
        model->start();
        screen = new OnboardingFlowViewController(model, theme, PelloraUI::PelloraHaptics::shared(),
                                                  ContentLink(QStringLiteral("tovo.example")));
        // Assigning the new window destroys the one from an earlier call together with its screen;
        // the screen member already points to the new one by then.
        window = std::make_unique<ui::Window>();
        window->setRootViewController(screen);
        ui::test::showWindow(window.get(), QSize(900, 760));
        // The first draw and the tasks of the start run here, so the first page is in place when
        // the caller gets the screen.
        runtime::test::drainEvents(5);
        return screen;
    }
    // Answers the questions on the way to step `index`, as the model's actions.
    void walkTo(int index)
    {
        // Acts on the model and not on the views, so it is quick and does not depend on the
        // layout. The drain after the loop lets the screen follow, and the page must be fetched
        // after it.
        while (model->state().index < index) {
            const auto step = model->currentStep();
            // Choosing the first platform again would remove it and block Continue, so a question
            // that has an answer is just passed.
            if (model->state().answers.chosen(step->question).empty())
                model->choose(OnboardingQuestions::choices(step->question).front().answer);
            model->advance();
        }
        runtime::test::drainEvents(5);
    }
    // Empty when nothing has been played yet. It tells the last haptic alone, so a test has to
    // read it before the next action.
    std::optional<PelloraHaptic> lastHaptic() const
    {
        const auto last = PelloraUI::PelloraHaptics::shared().last();
        return last ? std::optional<PelloraHaptic>(last->haptic) : std::nullopt;
    }
    // Sends the tap to the middle of card n, counted from 0, as a user's finger would. at() throws
    // for a card that is not there, so a wrong number does not read past the end.
    void tapCard(int n)
    {
        auto* page = screen->questionPage();
        ASSERT_TRUE(page);
        auto* card = page->cards().at(std::size_t(n));
        ui::test::tap(card, card->rect().center());
        runtime::test::drainEvents(3);
    }
    // Joins the parts of a picture's name: "saving" with the look "dark-default" gives
    // onboarding-saving-dark-default.
    QString shootName(const QString& name, const char* look)
    {
        return QStringLiteral("onboarding-") + name + QStringLiteral("-") + QString::fromLatin1(look);
    }

    // Time for the haptic player. No test here moves it on, so nothing depends on how fast a test
    // runs.
    std::shared_ptr<runtime::ManualClock> clock = std::make_shared<runtime::ManualClock>();
    std::shared_ptr<ScriptedOnboardingSave> service = std::make_shared<ScriptedOnboardingSave>();
    std::shared_ptr<OnboardingFlowViewModel> model;
    // Held by the window and not by this pointer; it is valid until the window is reset or
    // replaced.
    OnboardingFlowViewController* screen = nullptr;
    std::unique_ptr<ui::Window> window;
    std::vector<QString> announced;
    // Declared last and so destroyed first: the subscription ends before the list it writes to.
    runtime::AnyCancellable announcements;
};

// Makes a state without a model. It has all the steps, the referral step included, so index 8 is
// valid, and by default the phase is answering with nothing chosen.
State on(int index, OnboardingAnswers answers = {}, Phase phase = Phase::answering())
{
    State state;
    state.steps = OnboardingStep::all();
    state.index = index;
    state.answers = std::move(answers);
    state.phase = std::move(phase);
    return state;
}

// Goes through choose(), so the rules of the answers hold here too: naming one platform twice
// would leave it out.
OnboardingAnswers with(std::initializer_list<OnboardingAnswer> chosen)
{
    OnboardingAnswers answers;
    for (const auto& answer : chosen)
        answers.choose(answer);
    return answers;
}

} // namespace

// feedback() looks at nothing but the state before and the state after, so the table needs no
// screen and a row can pair states directly.
TEST(OnboardingFeedbackTest, EachChangeHasItsHaptic)
{
    using P = Body::PlatformsPayloadPayload;
    using C = Body::CurrentMonthlyIncomePayload;
    const auto ugc = [](Body::UgcExperiencePayload v) { return with({OnboardingAnswer(v)}); };
    struct Case {
        const char* name;
        // Empty for the first draw, when there is nothing to compare with.
        std::optional<State> before;
        State after;
        std::optional<PelloraHaptic> haptic;
    };
    // The state before matters as much as the one after. Entering saving gives advance from
    // answering but progress from checkingCode. On the slider the two end stops give detent and
    // those between give tick, in either direction. A failure repeated with the same text gives
    // nothing, while a new text gives error again.
    const std::vector<Case> cases{
        {"the first state", std::nullopt, on(0), std::nullopt},
        {"another single choice", on(0), on(0, ugc(Body::UgcExperiencePayload::notStarted)), PelloraHaptic::choose},
        {"the chosen one again", on(0, ugc(Body::UgcExperiencePayload::notStarted)),
         on(0, ugc(Body::UgcExperiencePayload::notStarted)), std::nullopt},
        {"a platform added", on(1), on(1, with({OnboardingAnswer(P::trybe)})), PelloraHaptic::choose},
        {"a platform taken away", on(1, with({OnboardingAnswer(P::trybe), OnboardingAnswer(P::other)})),
         on(1, with({OnboardingAnswer(P::other)})), PelloraHaptic::unchoose},
        {"the slider to an end", on(3, with({OnboardingAnswer(C::_500To1k)})), on(3, with({OnboardingAnswer(C::over100k)})),
         PelloraHaptic::detent},
        {"the slider to the start end", on(3, with({OnboardingAnswer(C::under500)})), on(3, with({OnboardingAnswer(C::none)})),
         PelloraHaptic::detent},
        {"the slider inside", on(3, with({OnboardingAnswer(C::_500To1k)})), on(3, with({OnboardingAnswer(C::_1kTo3k)})),
         PelloraHaptic::tick},
        {"forward", on(2), on(3), PelloraHaptic::advance},
        {"back", on(3), on(2), PelloraHaptic::retreat},
        {"a code check starts", on(8), on(8, {}, Phase::checkingCode()), PelloraHaptic::press},
        {"a save after the check", on(8, {}, Phase::checkingCode()), on(8, {}, Phase::saving()), PelloraHaptic::progress},
        {"a save from answering", on(7), on(7, {}, Phase::saving()), PelloraHaptic::advance},
        {"saved", on(7, {}, Phase::saving()), on(7, {}, Phase::saved()), std::nullopt},
        {"a rejected code", on(8, {}, Phase::checkingCode()), on(8, {}, Phase::codeRejected()), PelloraHaptic::error},
        {"a failure", on(7, {}, Phase::saving()), on(7, {}, Phase::failed("Offline")), PelloraHaptic::error},
        {"the same failure", on(7, {}, Phase::failed("Offline")), on(7, {}, Phase::failed("Offline")), std::nullopt},
        {"another failure", on(7, {}, Phase::failed("Offline")), on(7, {}, Phase::failed("Busy")), PelloraHaptic::error},
        {"a code typed on the referral step", on(8), [] {
             State s = on(8);
             s.referralCode = "MA";
             return s;
         }(),
         std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OnboardingFlowViewController::feedback(c.before, c.after), c.haptic) << c.name;
}

// Starts with the first page as it is drawn, then taps through to the second one. It checks the
// Back button, the greeting and the marks on the way.
TEST_F(ScreenTest, TheFirstPageComesStillWithTheGreetingAndNoBack)
{
    make();
    ASSERT_TRUE(screen->questionPage());
    EXPECT_EQ(screen->shownIndex(), 0);
    EXPECT_FALSE(screen->isSliding());
    // feedback() gives nothing for a first state, so this haptic comes from the progress bar and
    // not from a change of the flow.
    EXPECT_EQ(lastHaptic(), PelloraHaptic::progress) << "the first draw plays only the bar's first move";
    EXPECT_EQ(screen->questionPage()->headerLabel()->text(), "Hey Maya 👋");
    // Back is there but transparent and disabled, unlike Skip, which is hidden; on the second page
    // its alpha is 1.
    EXPECT_EQ(screen->backButton()->alpha(), 0.0);
    EXPECT_FALSE(screen->backButton()->isEnabled());
    EXPECT_FALSE(screen->continueButton()->isEnabled());
    EXPECT_TRUE(screen->skipButton()->isHidden());
    EXPECT_EQ(OnboardingFlowViewController::greeting(std::nullopt), "Welcome to Tovo AI 👋");
    // With the root exit there is no close button and the bar ends 20 from the column's edge.
    const QRectF column(0, 0, 900, 760);
    EXPECT_FALSE(screen->closeButton()->isVisible());
    // The content column is at most 560 wide and centred. In a window 900 wide its right edge is
    // at (900 + 560) / 2 = 730.
    const double readable = std::min(560.0, column.width());
    const double columnRight = (column.width() + readable) / 2;
    // So the header ends at 710, with half a point allowed for rounding.
    EXPECT_NEAR(ui::frame(screen->header()).right(), columnRight - 20, 0.5);

    // A tapped card plays choose, its echo is drawn marked, Continue moves on with advance.
    tapCard(2);
    // The haptic follows from the change in the model's state, so it shows that the tap reached
    // the card and became an answer.
    EXPECT_EQ(lastHaptic(), PelloraHaptic::choose);
    EXPECT_TRUE(screen->questionPage()->cards()[2]->isChosen());
    ui::test::tap(screen->continueButton(), screen->continueButton()->rect().center());
    runtime::test::drainEvents(5);
    EXPECT_EQ(lastHaptic(), PelloraHaptic::advance);
    EXPECT_EQ(screen->shownIndex(), 1);
    EXPECT_EQ(screen->backButton()->alpha(), 1.0);
    EXPECT_FALSE(screen->questionPage()->headerLabel()) << "only the first page greets";
    // Two platforms show two marks; the second question takes several.
    tapCard(0);
    // The first tap must not be undone by the second one: this question toggles each card for
    // itself, where the page before kept a single mark.
    tapCard(3);
    EXPECT_TRUE(screen->questionPage()->cards()[0]->isChosen());
    EXPECT_TRUE(screen->questionPage()->cards()[3]->isChosen());
    tapCard(0);
    EXPECT_EQ(lastHaptic(), PelloraHaptic::unchoose);
    EXPECT_FALSE(screen->questionPage()->cards()[0]->isChosen());
}

// Tab walks each question in reading order: the back arrow (once there is one), the
// choices or the slider, then Continue, and round again; so Return on the stop before
// the back arrow never takes the user a question back.
TEST_F(ScreenTest, TabFollowsTheReadingOrderOnEveryQuestion)
{
    // Uses the flow with the referral step, so the last question also has a step after it and the
    // same Return can be checked on all eight.
    make();
    const int questions = int(OnboardingQuestions::allCases().size());
    for (int index = 0; index < questions; ++index) {
        SCOPED_TRACE(index);
        // After the first round the Return at the end of the loop has already moved the flow, so
        // this call just lets the new page settle.
        walkTo(index);
        const auto step = model->currentStep();
        ASSERT_TRUE(step);
        // The expected round includes Continue, which has to be enabled to be a stop; an
        // unanswered question would leave it out.
        model->choose(OnboardingQuestions::choices(step->question).front().answer); // Continue takes the focus
        runtime::test::drainEvents(5);
        OnboardingQuestionView* page = screen->questionPage();
        ASSERT_TRUE(page);
        std::vector<QWidget*> expected;
        // On the first question Back is disabled, so there the round begins with the first card.
        if (screen->backButton()->isEnabled())
            expected.push_back(screen->backButton());
        // A page has either a slider or cards, and the slider counts as one stop however many
        // values it has.
        if (page->slider())
            expected.push_back(page->slider());
        for (auto* card : page->cards())
            expected.push_back(card);
        expected.push_back(screen->continueButton());
        // Keyboard focus belongs to the active window, so without this the focus widget might not
        // follow the keys.
        window->activateWindow();
        expected.front()->setFocus(Qt::OtherFocusReason);
        std::vector<QWidget*> walked{window->focusWidget()};
        // As many presses as there are stops bring the focus back to where it began. With Back,
        // five cards and Continue that is seven presses and eight recorded widgets.
        for (std::size_t press = 0; press < expected.size(); ++press) {
            ui::test::typeKey(window.get(), Qt::Key_Tab);
            walked.push_back(window->focusWidget());
        }
        std::vector<QWidget*> round = expected;
        round.push_back(expected.front());
        // One comparison covers the order, the absence of extra stops and the return to the start.
        EXPECT_EQ(walked, round);
        // Continue by keyboard: the question that replaces this one takes the focus onto
        // its first control (its first choice, or the slider).
        screen->continueButton()->setFocus(Qt::TabFocusReason);
        ui::test::typeKey(window.get(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        runtime::test::drainEvents(5);
        ASSERT_EQ(model->state().index, index + 1);
        // After the eighth question the referral page is shown and there is no question page, so
        // the check of the first control is left out there.
        if (OnboardingQuestionView* next = screen->questionPage()) {
            QWidget* first = next->slider() ? static_cast<QWidget*>(next->slider()) : next->cards().front();
            EXPECT_EQ(window->focusWidget(), first) << "the next question's first control";
        }
    }
}

// On a question of several answers Space picks and unpicks the focused one and Return goes
// on, as Continue does.
TEST_F(ScreenTest, OnAQuestionOfSeveralAnswersSpacePicksAndReturnGoesOn)
{
    // Space and Return share the focused card on this question: Space changes the pick and Return
    // leaves the page.
    make();
    walkTo(1);
    OnboardingQuestionView* page = screen->questionPage();
    ASSERT_TRUE(page);
    // The test is about the toggling question. Should the order of the questions change, it stops
    // here and does not check the wrong page.
    ASSERT_EQ(page->question(), OnboardingQuestion::platforms);
    window->activateWindow();
    auto* card = page->cards()[1];
    card->setFocus(Qt::TabFocusReason);
    // Counts the picks in the model and not the marks on the cards, so it shows what would be
    // saved.
    const auto chosen = [&] { return model->state().answers.chosen(OnboardingQuestion::platforms).size(); };
    // The three presses pick, unpick and pick again, so one pick is left for the Return that
    // follows.
    for (const std::size_t expected : {1u, 0u, 1u}) {
        ui::test::typeKey(window.get(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        runtime::test::drainEvents(3);
        EXPECT_EQ(chosen(), expected);
    }
    ui::test::typeKey(window.get(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    runtime::test::drainEvents(5);
    EXPECT_EQ(model->state().index, 2) << "Return went on";
    // Return on a focused card must not toggle it on the way out; the count would then be 0.
    EXPECT_EQ(chosen(), 1u) << "and kept the pick";
}

// On a question of one answer Return on a choice picks it, and Return on the picked one
// goes on, as Continue does; no Tab to Continue is needed.
TEST_F(ScreenTest, OnAQuestionOfOneAnswerReturnPicksAndThenGoesOn)
{
    // Return has two meanings on a question of one answer: on a card not yet chosen it picks, and
    // on the chosen card it acts as Continue.
    make();
    walkTo(0);
    OnboardingQuestionView* page = screen->questionPage();
    ASSERT_TRUE(page);
    // Copied now, because the page belongs to the first step and is not to be asked once the flow
    // has moved on.
    const OnboardingQuestion question = page->question();
    ASSERT_NE(question, OnboardingQuestion::platforms);
    window->activateWindow();
    page->cards()[2]->setFocus(Qt::TabFocusReason);
    ui::test::typeKey(window.get(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    runtime::test::drainEvents(3);
    // The first press must not pick and go on at once, or the user could not see the choice before
    // leaving the page.
    EXPECT_EQ(model->state().index, 0) << "the first Return picks";
    EXPECT_TRUE(page->cards()[2]->isChosen());
    ui::test::typeKey(window.get(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    runtime::test::drainEvents(5);
    EXPECT_EQ(model->state().index, 1) << "Return on the picked answer went on";
    EXPECT_EQ(model->state().answers.chosen(question).size(), 1u) << "with its pick";
}

// At twice the default text the discovery question scrolls: Tab brings each choice into
// view before Space could pick it, and back at the default size the question rests with
// its title at the top again.
TEST_F(ScreenTest, AtTwiceTheTextTabShowsEachChoiceAndTheDefaultSizeBringsTheTitleBack)
{
    // Set before the screen is made, so the page is laid out at the large size from the start.
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.textSize = ui::ContentSizeCategory::accessibilityLarge; });
    make();
    const auto questions = OnboardingQuestions::allCases();
    // The step's number is worked out from the list of questions, as the distance of discovery
    // from its beginning, and follows if a question is moved.
    walkTo(int(std::find(questions.begin(), questions.end(), OnboardingQuestion::discovery) - questions.begin()));
    runtime::test::drainEvents(5);
    OnboardingQuestionView* page = screen->questionPage();
    ASSERT_TRUE(page);
    ASSERT_EQ(page->question(), OnboardingQuestion::discovery);
    ui::ScrollView* scroll = page->scroll();
    // Without something to scroll, the checks below would pass even if Tab did not move the page.
    ASSERT_GT(scroll->contentSize().height(), scroll->height()) << "the question scrolls at this size";
    window->activateWindow();
    // Activation may arrive later, through the event loop, so the test waits for it before it
    // relies on focus.
    ASSERT_TRUE(runtime::test::runUntil([&] { return QApplication::activeWindow() == window.get(); }));
    page->cards().front()->setFocus(Qt::TabFocusReason);
    for (auto* card : page->cards()) {
        SCOPED_TRACE(card->accessibilityLabel().toStdString());
        ASSERT_EQ(window->focusWidget(), card);
        // The card's rectangle is expressed in the coordinates of the scroll view, so it already
        // includes the scrolled distance and can be compared with the visible area.
        const QRect shown(card->mapTo(scroll, QPoint(0, 0)), card->size());
        // The whole card has to be inside; one that shows just its upper edge fails.
        EXPECT_TRUE(QRect(scroll->rect()).contains(shown)) << "the focused choice shows whole";
        ui::test::typeKey(window.get(), Qt::Key_Tab);
    }
    // Proves that the walk really scrolled the page, so that the return to the top below has
    // something to undo.
    ASSERT_GT(scroll->contentOffset().y(), 0);

    // Back at the default size in a window tall enough for the whole question.
    window->resize(900, 1100);
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.textSize = ui::ContentSizeCategory::large; });
    runtime::test::drainEvents(8);
    // Now the content fits, so no scrolled position makes sense any more; an old offset would
    // leave the title cut off above the top.
    ASSERT_LE(scroll->contentSize().height(), scroll->height());
    // Compared with the scroll view's own minimum and not with 0, since insets can put the resting
    // place elsewhere.
    EXPECT_EQ(scroll->contentOffset().y(), scroll->minimumContentOffset().y());
    EXPECT_GE(page->titleLabel()->mapTo(scroll, QPoint(0, 0)).y(), 0) << "the title is not above the top";
}

// The income slider answers the keys of a slider: a stop per arrow (mirrored right to
// left), a third of the scale per page, its ends on Home and End; each change is the
// user's answer.
TEST_F(ScreenTest, TheIncomeSliderIsSetByKeys)
{
    make();
    int index = 0;
    // Looks for the first question that shows a slider and stops there. Each earlier question gets
    // its first choice here, and the next walkTo() finds it answered and goes on.
    for (const auto question : OnboardingQuestions::allCases()) {
        walkTo(index++);
        if (screen->questionPage() && screen->questionPage()->slider())
            break;
        model->choose(OnboardingQuestions::choices(question).front().answer);
    }
    OnboardingQuestionView* page = screen->questionPage();
    ASSERT_TRUE(page && page->slider());
    OnboardingSliderView* slider = page->slider();
    // The index of the last stop: 8 for the nine choices of the current income.
    const int last = int(slider->stops().size()) - 1;
    ASSERT_GE(last, 4);
    // A third of the stops, rounded up: nine stops give (8 + 1 + 2) / 3 = 3.
    const int pageStops = (last + 1 + 2) / 3;
    window->activateWindow();
    slider->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(window->focusWidget(), slider) << "the slider takes the focus";
    // The presses run one after another on the same slider, so each row starts from the index of
    // the row before. With nine stops End gives 8, PageDown 5, Home 0 and PageUp 3; the last Left
    // then goes up to 4, because the direction is right to left. Left at 0 stays at 0.
    const struct {
        int key;
        Qt::LayoutDirection direction;
        int index;
    } presses[] = {
        {Qt::Key_Home, Qt::LeftToRight, 0},  {Qt::Key_Right, Qt::LeftToRight, 1}, {Qt::Key_Up, Qt::LeftToRight, 2},   {Qt::Key_Down, Qt::LeftToRight, 1},
        {Qt::Key_Left, Qt::LeftToRight, 0},  {Qt::Key_Left, Qt::LeftToRight, 0}, {Qt::Key_End, Qt::LeftToRight, last},
        {Qt::Key_PageDown, Qt::LeftToRight, last - pageStops}, {Qt::Key_Home, Qt::LeftToRight, 0},
        {Qt::Key_PageUp, Qt::LeftToRight, pageStops}, {Qt::Key_Left, Qt::RightToLeft, pageStops + 1},
    };
    for (const auto& press : presses) {
        slider->setLayoutDirection(press.direction);
        ui::test::typeKey(window.get(), press.key);
        runtime::test::drainEvents(2);
        // Prints the key in hexadecimal on failure, the form in which Qt lists its key codes.
        EXPECT_EQ(slider->index(), press.index) << std::hex << press.key;
        const auto chosen = model->state().answers.chosen(page->question());
        const auto choices = OnboardingQuestions::choices(page->question());
        ASSERT_EQ(chosen.size(), 1u);
        // The slider's position and the model's answer are checked separately: a slider that moved
        // without reporting would pass the first check and fail here.
        EXPECT_EQ(chosen.front(), choices[std::size_t(press.index)].answer) << "the key's stop is the answer";
        // What a screen reader says is the full title of the stop.
        EXPECT_EQ(slider->accessibilityValue(), slider->stops()[std::size_t(press.index)].title);
    }
}

TEST_F(ScreenTest, WithACloseExitTheCloseButtonEndsTheHeaderAndClosesTheFlow)
{
    // Counts the calls to close(), so the test sees that the button asks the router once and
    // nothing more is needed to end the flow.
    struct Router : OnboardingFlowRouting {
        void close() override { ++closes; }
        int closes = 0;
    };
    auto router = std::make_shared<Router>();
    make(true, OnboardingFlowExit::close(router));
    ASSERT_TRUE(screen->closeButton()->isVisible());
    const double readable = std::min(560.0, 900.0);
    // The column's right edge is at (900 + 560) / 2 = 730, and the header with its close button
    // ends 8 before it, at 722. With the root exit the distance is 20.
    EXPECT_NEAR(ui::frame(screen->header()).right(), (900 + readable) / 2 - 8, 0.5);
    ui::test::tap(screen->closeButton(), screen->closeButton()->rect().center());
    EXPECT_EQ(router->closes, 1);
}

TEST_F(ScreenTest, FailuresAndRejectedCodesAreAnnouncedOncePerChange)
{
    // Runs through two kinds of trouble on the referral page, a refused code and a failed save,
    // and follows the line, the haptic and the announcement of each.
    make(true);
    walkTo(8);
    auto* page = screen->referralPage();
    ASSERT_TRUE(page);
    EXPECT_FALSE(screen->skipButton()->isHidden());
    page->textField()->setFocus();
    // Types through the field itself, so the capitals and the report to the model are tested too.
    // Two letters are too few for a code, so the model refuses it without asking the service.
    ui::test::keyClick(page->textField(), Qt::Key_Z, "z");
    ui::test::keyClick(page->textField(), Qt::Key_Z, "z");
    EXPECT_EQ(model->state().referralCode, "ZZ") << "the field capitalises what is typed";
    ui::test::keyClick(page->textField(), Qt::Key_Return);
    runtime::test::drainEvents(3);
    EXPECT_EQ(model->state().phase.kind, Kind::codeRejected) << "Return runs Continue";
    EXPECT_FALSE(page->rejected()->isHidden()) << "the not-found line shows at once";
    // The whole list is compared, so a message announced a second time by a redraw would fail.
    EXPECT_EQ(announced, std::vector<QString>{"That code doesn’t exist. Check the spelling, or skip."});
    EXPECT_EQ(lastHaptic(), PelloraHaptic::error);
    EXPECT_TRUE(service->referred.empty());

    // Skip saves; an offline failure shows and is announced, the same message once.
    ui::test::tap(screen->skipButton(), screen->skipButton()->rect().center());
    runtime::test::drainEvents(3);
    // The button shows the save in progress, and does so before the service has answered.
    EXPECT_TRUE(screen->continueButton()->isLoading());
    ASSERT_TRUE(runtime::test::runUntil([&] { return !service->saves.empty(); }));
    service->saves.front().resumeThrowing(RUZadedaDUR::APIFailure::offline());
    // Removed after it was answered, so the destructor's finishAll() does not resume it again.
    service->saves.pop_front();
    ASSERT_TRUE(runtime::test::runUntil([&] { return model->state().phase.kind == Kind::failed; }));
    runtime::test::drainEvents(3);
    EXPECT_EQ(screen->continueButton()->title(), "Try Again");
    EXPECT_FALSE(screen->errorLabel()->isHidden());
    // One announcement for the refused code and one for the failure; the ASSERT also guards the
    // index read below.
    ASSERT_EQ(announced.size(), 2u);
    EXPECT_EQ(announced[1], model->state().phase.message);
    // An edit through the model ends the failed state, which hides the error, and shows the other
    // direction: a code set in the model appears in the field.
    model->enterCode(QStringLiteral("MAYA"));
    runtime::test::drainEvents(3);
    EXPECT_TRUE(screen->errorLabel()->isHidden());
    EXPECT_EQ(page->textField()->text(), "MAYA") << "the model's code is written into the field";
}

TEST_F(ScreenTest, AnAccountReferredBeforeTheStepShowsCodeAddedWithoutAnnouncingIt)
{
    make(true);
    ASSERT_TRUE(runtime::test::runUntil([&] { return !service->reads.empty(); }));
    service->reads.front().resume(true);
    service->reads.pop_front();
    // Waits until the model is referred before walking on. The page is then built in that state,
    // with no change to announce while it is shown.
    ASSERT_TRUE(runtime::test::runUntil([&] { return model->state().referred; }));
    walkTo(8);
    auto* page = screen->referralPage();
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->added()->isHidden());
    EXPECT_FALSE(page->isEditable());
    // Skip is for going on without a code, which does not apply here; Continue is enabled although
    // the field is empty.
    EXPECT_TRUE(screen->skipButton()->isHidden());
    EXPECT_TRUE(screen->continueButton()->isEnabled());
    EXPECT_TRUE(announced.empty());
}

TEST_F(ScreenTest, ThePasteButtonFollowsTheFieldTheClipboardAndEditability)
{
    // The page is tested alone in a plain host, without a model, so what it reports is just
    // collected in the lists below.
    YDDesignSystem::ComponentTheme theme(PelloraUI::PelloraPalette::lightProvider());
    auto host = std::make_unique<ui::View>();
    // Created with plain new; the host becomes its parent on the next line and deletes it with
    // itself.
    auto* page = new OnboardingReferralView(theme);
    page->setParent(host.get());
    ui::setFrame(page, QRectF(0, 0, 420, 400));
    std::vector<QString> typed, pasted;
    int done = 0;
    page->bind(page->typed(), [&](const QString& text) { typed.push_back(text); });
    page->bind(page->pasted(), [&](const QString& text) { pasted.push_back(text); });
    page->bind(page->done(), [&](std::monostate) { ++done; });
    // The text is on the clipboard before the page is shown, so the button's first state is
    // checked without a clipboard change.
    QGuiApplication::clipboard()->setText(QStringLiteral("https://tovo.example/r/SAM"));
    ui::test::showWindow(host.get(), QSize(420, 400));
    EXPECT_FALSE(page->pasteButton()->isHidden()) << "empty, editable and text on the clipboard";
    page->textField()->setFocus();
    ui::test::keyClick(page->textField(), Qt::Key_A, "a");
    EXPECT_TRUE(page->pasteButton()->isHidden());
    ui::test::keyClick(page->textField(), Qt::Key_Backspace);
    EXPECT_FALSE(page->pasteButton()->isHidden());
    // The reports hold the field's text after each edit and not the key: "A" after the letter,
    // already a capital, and an empty text after the backspace.
    EXPECT_EQ(typed, (std::vector<QString>{"A", ""})) << "every edit reports the whole text";
    ui::test::tap(page->pasteButton(), page->pasteButton()->rect().center());
    // The page hands on the clipboard's text unchanged. Reading a code out of a link happens
    // beyond it.
    EXPECT_EQ(pasted, std::vector<QString>{"https://tovo.example/r/SAM"});
    ui::test::keyClick(page->textField(), Qt::Key_Return);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(page->textField()->hasFocus()) << "Return does not end editing by itself";

    // Not editable: keys change nothing and the button hides even with an empty field.
    page->setEditable(false);
    // Asks for a fresh decision. The field is empty and the clipboard has text, so editability is
    // the one thing that can hide the button here.
    page->updatePasteButton();
    EXPECT_TRUE(page->pasteButton()->isHidden());
    ui::test::keyClick(page->textField(), Qt::Key_B, "b");
    EXPECT_EQ(page->textField()->text(), "");
    // The clipboard emptied while editable hides it again; text copied elsewhere shows it.
    page->setEditable(true);
    QGuiApplication::clipboard()->clear();
    // News of a clipboard change may come through the event loop, so it gets time to arrive before
    // the button is looked at.
    runtime::test::drainEvents(2);
    EXPECT_TRUE(page->pasteButton()->isHidden());
    QGuiApplication::clipboard()->setText(QStringLiteral("MAYA"));
    runtime::test::drainEvents(2);
    EXPECT_FALSE(page->pasteButton()->isHidden());
    // The host writing the field reports nothing.
    const auto before = typed.size();
    page->textField()->setText(QStringLiteral("SAM"));
    // Only the user's edits are reported. If a text written by the host came back as an edit, the
    // model and the field could answer each other.
    EXPECT_EQ(typed.size(), before);
}

// Here the page works together with the model, which takes the code out of the pasted text or
// leaves the field alone.
TEST_F(ScreenTest, APastedLinkOrCodeFillsTheFieldAndOtherTextChangesNothing)
{
    make(true);
    walkTo(8);
    auto* page = screen->referralPage();
    ASSERT_TRUE(page);
    struct Case {
        QString clipboard;
        QString code;
    };
    // The rows share one page and build on each other: ma-ya gives MAYA, the sentence in the
    // second row must leave that MAYA in place, and the link replaces it with SAM.
    for (const Case& c : std::vector<Case>{{"ma-ya", "MAYA"}, {"hello there friend!", "MAYA"},
                                           {"https://tovo.example/r/sam", "SAM"}}) {
        QGuiApplication::clipboard()->setText(c.clipboard);
        page->paste();
        runtime::test::drainEvents(2);
        EXPECT_EQ(model->state().referralCode, c.code) << c.clipboard.toStdString();
    }
    // The clipboard outlives the test, so it is emptied for those that follow.
    QGuiApplication::clipboard()->clear();
}

// The income sliders' track and the labels under its ends show whole above the footer,
// in the page as it opens, wherever the question and the slider can fit the window with
// the emoji's disc shrunk (to nothing); and after a live change of the text size. Where
// not even that fits (the largest size in a low window), the page scrolls to them.
TEST_F(ScreenTest, TheIncomeSlidersShowWholeAboveTheFooterWhereverTheyFit)
{
    using Size = ui::ContentSizeCategory;
    // fits says whether the track and both end labels can be whole inside the stage at this window
    // and text size. Where it is false the test expects some part to be outside.
    struct Case {
        QSize window;
        Size size;
        bool fits;
    };
    // The main window's usual sizes, the larger at twice the default text (as a desktop's
    // 2.0 text scale gives).
    const std::vector<Case> cases{
        {{900, 760}, Size::large, true},
        {{900, 760}, Size::extraExtraExtraLarge, true},
        {{1440, 880}, Size::accessibilityLarge, true},
        {{900, 760}, Size::accessibilityExtraExtraExtraLarge, false},
        {{1440, 880}, Size::accessibilityExtraExtraExtraLarge, false},
    };
    // Whole inside the stage, where the page shows: not under the footer or the header.
    const auto shownWhole = [this](const QWidget* view) {
        // Both rectangles are mapped to the window, the one parent they share, so that they can be
        // compared.
        const QRect stage(screen->stage()->mapTo(window.get(), QPoint()), screen->stage()->size());
        return stage.contains(QRect(view->mapTo(window.get(), QPoint()), view->size()));
    };
    // Each case runs twice: once opened at its size, and once opened at the default size and then
    // changed while the page is shown.
    for (const bool live : {false, true})
        for (const Case& c : cases) {
            const std::string name = std::to_string(c.window.width()) + "x" + std::to_string(c.window.height()) + " at " +
                                     std::to_string(int(c.size)) + (live ? ", changed live" : "");
            ui::updateSystemSettings([&](ui::SystemSettings& s) { s.textSize = live ? Size::large : c.size; });
            make();
            // make() shows the window at 900 by 760, so the size of the case has to be set after
            // it.
            window->resize(c.window);
            // The two income questions. They open with a start answer, so advance() at the end of
            // the loop can leave them without a choice.
            for (const int step : {3, 4}) {
                walkTo(step);
                if (live) {
                    ui::updateSystemSettings([&](ui::SystemSettings& s) { s.textSize = c.size; });
                    // The new text size needs a new layout, which runs in the event loop; measured
                    // before that, the parts would still be in their old places.
                    runtime::test::drainEvents(5);
                }
                auto* page = screen->questionPage();
                ASSERT_TRUE(page && page->slider()) << name;
                const auto question = OnboardingStep::all()[std::size_t(step)].question;
                const auto slider = OnboardingSlider::forQuestion(question);
                ASSERT_TRUE(slider);
                std::vector<const QWidget*> parts{page->slider()->track()};
                // The end labels have no accessors of their own, so they are found among the
                // slider's direct children by type and by the texts the slider is expected to
                // show.
                for (const QWidget* each : page->slider()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                    if (const auto* label = dynamic_cast<const PelloraUI::PelloraLabel*>(each);
                        label && (label->text() == slider->startLabel || label->text() == slider->endLabel))
                        parts.push_back(label);
                // The track and two labels. A label that was missing or worded differently would
                // otherwise go unchecked without a sign.
                ASSERT_EQ(parts.size(), 3u) << name;
                for (const QWidget* part : parts)
                    EXPECT_EQ(shownWhole(part), c.fits) << name << ", step " << step << ": " << ui::test::describeWidget(part).toStdString();
                if (!c.fits) {
                    // The track's parts lie over each other, its bubble stands on it.
                    const auto* held = page->slider();
                    // Where the parts do not fit, the page is scrolled and not squeezed, so the
                    // layout must still show nothing cut or overlapping.
                    const QStringList faults = PelloraUI::testing::kitLayoutFaults(
                        window.get(), {.isOverlay = [held](const QWidget* view) {
                            return view == held->bubble() || view->parentWidget() == held->track();
                        }});
                    EXPECT_TRUE(faults.isEmpty()) << name << ":\n" << faults.join(QLatin1Char('\n')).toStdString();
                }
                // Back to the default, so that the next step too is first laid out at that size
                // and then changed.
                if (live)
                    ui::updateSystemSettings([&](ui::SystemSettings& s) { s.textSize = Size::large; });
                model->advance();
            }
        }
}

// Takes the flow through its steps once per look and checks each stop for a blank picture, unnamed
// controls and layout faults before the picture is saved.
TEST_F(ScreenTest, PicturesOfEachStepInLightAndDarkAtTheDefaultAndLargestText)
{
    // provider gives the colours, size the text, and name becomes the last part of the picture's
    // name.
    struct Look {
        std::shared_ptr<YDDesignSystem::ThemeProvider> provider;
        ui::ContentSizeCategory size;
        const char* name;
    };
    const std::vector<Look> looks{
        {PelloraUI::PelloraPalette::lightProvider(), ui::ContentSizeCategory::large, "light-default"},
        {PelloraUI::PelloraPalette::darkProvider(), ui::ContentSizeCategory::large, "dark-default"},
        {PelloraUI::PelloraPalette::lightProvider(), ui::ContentSizeCategory::extraExtraExtraLarge, "light-largest-standard"},
        {PelloraUI::PelloraPalette::lightProvider(), ui::ContentSizeCategory::accessibilityLarge, "light-twice-the-default"},
        {PelloraUI::PelloraPalette::lightProvider(), ui::ContentSizeCategory::accessibilityLarge, "light-twice-the-default"},
        {PelloraUI::PelloraPalette::lightProvider(), ui::ContentSizeCategory::accessibilityExtraExtraExtraLarge, "light-largest"},
        {PelloraUI::PelloraPalette::darkProvider(), ui::ContentSizeCategory::accessibilityExtraExtraExtraLarge, "dark-largest"},
    };
    for (const Look& look : looks) {
        // Asked of the provider itself, so the system's appearance set below agrees with the
        // colours of the screen.
        const bool dark = look.provider->currentTheme() == YDDesignSystem::AppTheme::dark;
        ui::updateSystemSettings([&](ui::SystemSettings& s) {
            s.textSize = look.size;
            s.darkAppearance = dark;
        });
        // The look before ended in a save that still waits. It is ended on its own service before
        // that service is replaced.
        service->finishAll();
        service = std::make_shared<ScriptedOnboardingSave>();
        make(true, OnboardingFlowExit::root(), YDDesignSystem::ComponentTheme(look.provider));
        // Captures the look and the members by reference, so it always draws the window that is
        // current for this look.
        const auto shoot = [&](const QString& name) {
            runtime::test::drainEvents(5);
            const QImage image = ui::test::render(window.get());
            // An EXPECT, so one bad picture does not keep the remaining steps and looks from being
            // checked.
            EXPECT_FALSE(ui::test::isBlank(image)) << name.toStdString() << " " << look.name;
            // Every control of each step can be named by a screen reader.
            const QStringList unnamed = ui::test::unnamedControls(window.get());
            EXPECT_TRUE(unnamed.isEmpty()) << name.toStdString() << " " << look.name << ":\n"
                                           << unnamed.join(QLatin1Char('\n')).toStdString();
            // Nothing of it is cut, runs out of its parent or lies over its neighbour; the
            // slider's bubble stands on its track, and the track's parts lie over each other.
            const auto* slider = screen->questionPage() ? screen->questionPage()->slider() : nullptr;
            // Overlaps are faults except for the slider's own parts. On a page without a slider
            // the pointer is null and no view is excused.
            const QStringList faults = PelloraUI::testing::kitLayoutFaults(
                window.get(), {.isOverlay = [slider](const QWidget* view) {
                    return slider && (view == slider->bubble() || view->parentWidget() == slider->track());
                }});
            EXPECT_TRUE(faults.isEmpty()) << name.toStdString() << " " << look.name << ":\n"
                                          << faults.join(QLatin1Char('\n')).toStdString();
            ui::test::saveScreenshot(image, shootName(name, look.name));
        };
        shoot(QStringLiteral("first-question"));
        walkTo(1);
        // The first and third platforms. walkTo(3) later finds them chosen and so does not add or
        // remove one.
        tapCard(0);
        tapCard(2);
        shoot(QStringLiteral("two-platforms"));
        walkTo(3);
        auto* slider = screen->questionPage()->slider();
        ASSERT_TRUE(slider);
        auto* track = slider->track();
        // Presses on the first stop and drags to the seventh without letting go, so the picture
        // shows the slider as it looks while it is held.
        ui::test::press(track, {track->stopX(0), 32});
        ui::test::move(track, {track->stopX(6), 32});
        shoot(QStringLiteral("income-slider-held"));
        // Ends the drag before the flow moves on, so the press does not carry over to the next
        // page.
        ui::test::release(track, {track->stopX(6), 32});
        walkTo(8);
        QGuiApplication::clipboard()->setText(QStringLiteral("MAYA"));
        // The button depends on the clipboard, and the page is asked to look at it now without
        // waiting for the news of the change.
        screen->referralPage()->updatePasteButton();
        shoot(QStringLiteral("referral-empty"));
        model->enterCode(QStringLiteral("zz"));
        // "zz" is refused by the model itself, so the rejected page appears without an answer from
        // the service.
        model->advance();
        shoot(QStringLiteral("referral-rejected"));
        // Goes from the rejected code straight to the referred state, so the picture also shows
        // whether the not-found line gives way to the added one.
        model->markReferred();
        shoot(QStringLiteral("referral-added"));
        // An account that is referred continues without a check, so the next picture shows the
        // save, which stays unanswered while it is taken.
        model->advance();
        shoot(QStringLiteral("saving"));
        QGuiApplication::clipboard()->clear();
    }
}
