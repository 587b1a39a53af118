// Signing in against the stand-in service: the model's road (Apple, the service, the
// onboarding status, the kept session) and its texts, and the welcome screen that draws
// it (pictures to TOVO_SCREENSHOT_DIR).

#include "Pellora/windows/MacWelcomeViewController.h"
#include "Pellora/tests/hub/AppServicesFixture.h"

#include "PelloraCore/testing/FakeSessionClient.h"
#include "PelloraCore/values/FailureTexts.h"
#include "PelloraUI/testing/KitLayout.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "RUZadedaDUR/APIFailure.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/LayoutFaults.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QDir>

#include <QApplication>

#include <gtest/gtest.h>

using namespace Pellora;
using namespace Pellora::testing;
using Phase = SignInViewModel::Phase;
using State = SignInViewModel::State;

// Named: these test files share unity batches.
namespace sign_in {

namespace {

// Apple as scripted: a stand-in credential, nothing, or one of the two failures.
class ScriptedApple final : public PelloraCore::AppleAuthorizing {
public:
    enum class Outcome { credential, nothing, failed, unfinished };
    Outcome outcome = Outcome::credential;
    int calls = 0;

    runtime::Task<std::optional<PelloraCore::AppleCredential>> authorize() override
    {
        ++calls;
        switch (outcome) {
        case Outcome::nothing:
            co_return std::nullopt;
        case Outcome::failed:
            throw PelloraCore::AppleSignInFailure::failed();
        case Outcome::unfinished:
            throw PelloraCore::AppleSignInFailure::unfinished();
        case Outcome::credential:
            break;
        }
        co_return co_await StandInAppleSignIn().authorize();
    }
};

// The real onboarding client, noting in `calls` each account it learns.
class WatchedOnboarding final : public PelloraCore::OnboardingClientProtocol {
public:
    WatchedOnboarding(std::shared_ptr<PelloraCore::OnboardingClientProtocol> real, std::vector<QString>& calls)
        : real_(std::move(real)), calls_(calls)
    {
    }
    PelloraCore::OnboardingStatus status() const override { return real_->status(); }
    runtime::Publisher<PelloraCore::OnboardingStatus> statusPublisher() const override { return real_->statusPublisher(); }
    void start() override { real_->start(); }
    void learn(const PelloraAPIContract::Components::Schemas::Account& account) override
    {
        calls_.push_back(QStringLiteral("learn ") + account.id);
        real_->learn(account);
    }
    runtime::Task<void> save(PelloraAPIContract::Components::Schemas::Onboarding answers) override
    {
        return real_->save(std::move(answers));
    }
    runtime::Task<void> refer(QString code) override { return real_->refer(std::move(code)); }

private:
    std::shared_ptr<PelloraCore::OnboardingClientProtocol> real_;
    std::vector<QString>& calls_;
};

class SignInTest : public AppServicesFixture {
protected:
    void SetUp() override
    {
        make();
        services->start();
        ASSERT_TRUE(runtime::test::runUntil(
            [&] { return services->session->state().kind == PelloraCore::SessionState::Kind::signedOut; }));
        // The real session, noting in `calls` each session it keeps.
        session = std::make_shared<PelloraCore::testing::FakeSessionClient>(services->session);
        session->log = [this](const QString& call) {
            if (call.startsWith(QStringLiteral("keep ")))
                calls.push_back(call);
        };
        onboarding = std::make_shared<WatchedOnboarding>(services->onboarding, calls);
    }

    MacWelcomeFactory::Dependencies dependencies(const YDDesignSystem::ComponentTheme& theme) const
    {
        return {apple, services->account, onboarding, session, theme};
    }

    std::shared_ptr<SignInViewModel> model() const
    {
        return std::make_shared<SignInViewModel>(apple, services->account, onboarding, session);
    }

    // Every state the model publishes, from the current one on.
    std::vector<State> record(const std::shared_ptr<SignInViewModel>& model)
    {
        seen.clear();
        recording = model->statePublisher().sink([this](const State& state) { seen.push_back(state); });
        return seen;
    }

    std::shared_ptr<ScriptedApple> apple = std::make_shared<ScriptedApple>();
    std::vector<QString> calls;
    std::shared_ptr<PelloraCore::testing::FakeSessionClient> session;
    std::shared_ptr<WatchedOnboarding> onboarding;
    std::vector<State> seen;
    runtime::AnyCancellable recording;
};

bool signedIn(const std::shared_ptr<PelloraCore::SessionClientProtocol>& session)
{
    return session->state().kind == PelloraCore::SessionState::Kind::signedIn;
}

void shoot(QWidget* widget, const QString& name)
{
    // Every control of a pictured screen can be named by a screen reader.
    const QStringList unnamed = ui::test::unnamedControls(widget);
    EXPECT_TRUE(unnamed.isEmpty()) << name.toStdString() << ":\n" << unnamed.join(QLatin1Char('\n')).toStdString();
    ui::test::saveScreenshot(widget->grab().toImage(), name);
}

} // namespace

TEST_F(SignInTest, EachFailureEndsIdleWithItsTextAndTheNextTryAsksAppleAgain)
{
    using Outcome = ScriptedApple::Outcome;
    struct Case {
        const char* name;
        Outcome apple;
        int status; // the service's refusal; 0: none
        const char* code;
        std::optional<QString> text;
    };
    // Rows with a service refusal come last: the stand-in keeps answering so.
    const std::vector<Case> cases{
        {"Apple gave nothing", Outcome::nothing, 0, "", std::nullopt},
        {"Apple failed", Outcome::failed, 0, "", QStringLiteral("Sign in with Apple didn’t go through. Try again.")},
        {"the page was cancelled", Outcome::unfinished, 0, "", QStringLiteral("Sign-in didn’t finish. Try again.")},
        {"the service failed", Outcome::credential, 500, "internal",
         PelloraCore::message(RUZadedaDUR::APIFailure::server(500, QStringLiteral("internal")))},
        {"the service limited the rate", Outcome::credential, 429, "rate_limited",
         PelloraCore::message(RUZadedaDUR::APIFailure::server(429, QStringLiteral("rate_limited")))},
    };
    auto signIn = model();
    int asked = 0;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // A failure left by the previous row is cleared when the next try begins.
        apple->outcome = row.apple;
        if (row.status)
            service.service.answerError("signInWithAppleTicket", row.status, row.code);
        record(signIn);
        const State before = signIn->state();
        signIn->signIn();
        EXPECT_EQ(signIn->state(), (State{Phase::authorizing, std::nullopt}));
        ASSERT_TRUE(runtime::test::runUntil([&] { return signIn->state().phase == Phase::idle; }));
        EXPECT_EQ(signIn->state(), (State{Phase::idle, row.text}));
        EXPECT_EQ(apple->calls, ++asked);
        EXPECT_EQ(seen.front(), before);
        EXPECT_EQ(seen.back(), (State{Phase::idle, row.text}));
        EXPECT_TRUE(calls.empty());
        EXPECT_FALSE(signedIn(services->session));
    }
    EXPECT_EQ(service.service.requests("signInWithAppleTicket").size(), 2u);
}

TEST_F(SignInTest, TwoQuickClicksAuthoriseOnceAndSuccessKeepsTheSpinnerWithTheStatusLearntFirst)
{
    auto signIn = model();
    record(signIn);
    signIn->signIn();
    signIn->signIn();
    ASSERT_TRUE(runtime::test::runUntil([&] { return signedIn(services->session); }));
    runtime::test::drainEvents(5);
    EXPECT_EQ(apple->calls, 1);
    EXPECT_EQ(service.service.requests("signInWithAppleTicket").size(), 1u);
    // Nothing after signingIn: the screen keeps its spinner until the root replaces it.
    EXPECT_EQ(seen, (std::vector<State>{State{}, State{Phase::authorizing, std::nullopt},
                                        State{Phase::signingIn, std::nullopt}}));
    // The onboarding status was recorded before the session was kept, so the root knew it
    // without asking the service.
    const QString account = accountText(service.options.accountId);
    EXPECT_EQ(calls, (std::vector<QString>{QStringLiteral("learn ") + account, QStringLiteral("keep ") + account}));
    EXPECT_EQ(services->onboarding->status().kind(), PelloraCore::OnboardingStatus::Kind::done);
    EXPECT_TRUE(service.service.requests("getAccount").empty());
}

TEST_F(SignInTest, AFailedKeepGivesItsTextWithTheStatusStillRecorded)
{
    session->keepFailure = PelloraCore::SessionStoreFailure::keychain(PelloraCore::SessionStoreFailure::internalError);
    auto signIn = model();
    signIn->signIn();
    ASSERT_TRUE(runtime::test::runUntil([&] { return signIn->state().phase == Phase::idle; }));
    EXPECT_EQ(signIn->state(),
              (State{Phase::idle, QStringLiteral("Couldn’t keep you signed in on this Mac. Try again.")}));
    const QString account = accountText(service.options.accountId);
    EXPECT_EQ(calls, (std::vector<QString>{QStringLiteral("learn ") + account, QStringLiteral("keep ") + account}));
    EXPECT_FALSE(signedIn(services->session));
}

TEST_F(SignInTest, AModelGoneBeforeItsTaskBeginsOpensNothingButAHostGoneLaterStillSignsIn)
{
    model()->signIn(); // released at once
    runtime::test::drainEvents(5);
    EXPECT_EQ(apple->calls, 0);

    auto* welcome = MacWelcomeFactory{dependencies(*services->theme)}.make();
    welcome->view();
    welcome->viewModel().signIn();
    runtime::test::drainEvents(1);
    delete welcome;
    ASSERT_TRUE(runtime::test::runUntil([&] { return signedIn(services->session); }));
    EXPECT_EQ(apple->calls, 1);
}

TEST_F(SignInTest, TheWelcomeDrawsEachPhaseAndAnnouncesAFailure)
{
    std::vector<QString> announced;
    auto listening = ui::accessibilityAnnouncements().sink([&](const QString& text) { announced.push_back(text); });
    ui::Window window;
    auto* welcome = MacWelcomeFactory{dependencies(*services->theme)}.make();
    window.setRootViewController(welcome);
    ui::test::showWindow(&window, QSize(1440, 900));
    auto* button = welcome->appleButton();
    auto* error = welcome->errorLine();
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(error->isHidden());
    shoot(&window, QStringLiteral("welcome-light"));

    // Through the real hit test: a cancelled page brings the button back with its line.
    apple->outcome = ScriptedApple::Outcome::unfinished;
    ui::test::tap(button, QPointF(button->width() / 2.0, button->height() / 2.0));
    ASSERT_TRUE(runtime::test::runUntil([&] { return !error->isHidden(); }));
    EXPECT_EQ(error->text(), QStringLiteral("Sign-in didn’t finish. Try again."));
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(button->isLoading());
    EXPECT_EQ(announced, std::vector<QString>{QStringLiteral("Sign-in didn’t finish. Try again.")});
    shoot(&window, QStringLiteral("welcome-error-light"));

    // The next try hides the line while it runs, and success keeps the spinner.
    apple->outcome = ScriptedApple::Outcome::credential;
    welcome->viewModel().signIn();
    runtime::test::drainEvents(1);
    EXPECT_TRUE(error->isHidden());
    EXPECT_FALSE(button->isEnabled());
    ASSERT_TRUE(runtime::test::runUntil([&] { return signedIn(services->session); }));
    runtime::test::drainEvents(3);
    EXPECT_TRUE(button->isLoading());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(error->isHidden());
    EXPECT_EQ(announced.size(), 1u);
}

// The welcome names the computer as the application does everywhere: the Mac.
TEST_F(SignInTest, TheWelcomesLinesNameTheMac)
{
    ui::Window window;
    auto* welcome = MacWelcomeFactory{dependencies(*services->theme)}.make();
    window.setRootViewController(welcome);
    ui::test::showWindow(&window, QSize(1440, 900));
    const QStringList shown = PelloraUI::testing::kitLabelTexts(welcome->view());
    for (const QString& line : {QStringLiteral("Sign in to edit and export your videos on your Mac."),
                                QStringLiteral("New here? Your account works on iPhone, web and Mac.")})
        EXPECT_TRUE(shown.contains(line)) << line.toStdString() << " among: " << shown.join(" | ").toStdString();
}

// By keyboard: a try that does not finish gives the focus back to Sign in with Apple, and
// a look switched live, which gives the button another form, keeps it there: Return still
// signs in.
TEST_F(SignInTest, ALookSwitchedLiveKeepsTheFocusOnTheSignInButton)
{
    ui::Window window;
    auto* welcome = MacWelcomeFactory{dependencies(*services->theme)}.make();
    window.setRootViewController(welcome);
    ui::test::showWindow(&window, QSize(1440, 900));
    window.activateWindow();
    ASSERT_TRUE(runtime::test::runUntil([&] { return QApplication::activeWindow() == &window; }));
    auto* button = welcome->appleButton();
    const auto onButton = [&] { return window.focusWidget() && button->isAncestorOf(window.focusWidget()); };
    for (int press = 0; press < 4 && !onButton(); ++press)
        ui::test::typeKey(&window, Qt::Key_Tab);
    ASSERT_TRUE(onButton());
    // A try that does not finish gives the button back, with the focus on it.
    apple->outcome = ScriptedApple::Outcome::unfinished;
    ui::test::typeKey(&window, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    ASSERT_TRUE(runtime::test::runUntil([&] { return !welcome->errorLine()->isHidden(); }));
    runtime::test::drainEvents(3);
    ASSERT_TRUE(onButton()) << "the focus came back with the button";
    const auto* ring = window.focusWidget()->findChild<QWidget*>(QStringLiteral("ui.focusHalo"), Qt::FindDirectChildrenOnly);
    EXPECT_TRUE(ring && ring->isVisible()) << "with its ring";
    services->theme->provider->setTheme(YDDesignSystem::AppTheme::dark);
    runtime::test::drainEvents(3);
    EXPECT_TRUE(onButton()) << ui::test::describeWalk({window.focusWidget()});
    apple->outcome = ScriptedApple::Outcome::credential;
    ui::test::typeKey(&window, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_TRUE(runtime::test::runUntil([&] { return signedIn(services->session); }));
    services->theme->provider->setTheme(YDDesignSystem::AppTheme::light);
    runtime::test::drainEvents(3);
}

// The service refuses the session's token on an ordinary call: the welcome that follows
// says the session ended, and a sign-out of the user's own leaves it without a line.
TEST_F(SignInTest, TheWelcomeSaysWhenTheServiceEndedTheSession)
{
    for (const bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "refused by the service" : "signed out by the user");
        services->session->keep(Pellora::testing::signedIn(accountA));
        ASSERT_TRUE(runtime::test::runUntil([&] { return signedIn(services->session); }));
        if (refused) {
            service.service.failNext("getAccount", {.status = 401, .body = PelloraAPIContract::Testing::ServiceStandIn::errorEnvelope("unauthorized")});
            try {
                runtime::test::runTask([account = services->account] { return account->read(); });
            } catch (const std::exception&) {
            }
        } else {
            services->session->forget();
        }
        // Another call of the signed-in services may be the one the refusal answers, and
        // end the session on a later turn.
        ASSERT_TRUE(runtime::test::runUntil([&] { return !signedIn(services->session); }));
        ui::Window window;
        auto* welcome = MacWelcomeFactory{dependencies(*services->theme)}.make();
        window.setRootViewController(welcome);
        ui::test::showWindow(&window, QSize(1440, 900));
        EXPECT_EQ(welcome->errorLine()->isHidden(), !refused);
        if (refused) {
            EXPECT_EQ(welcome->errorLine()->text(), QStringLiteral("Your session ended. Sign in again."));
            ui::test::saveScreenshot(window.grab().toImage(), QStringLiteral("welcome-session-ended"));
        }
    }
}

TEST_F(SignInTest, TheWelcomeScrollsWhenShortCentresWhenTallAndYieldsWhenNarrow)
{
    struct Case {
        QSize size;
        bool scrolls;
    };
    for (const Case& row : {Case{{1440, 900}, false}, Case{{600, 300}, true}, Case{{300, 700}, false}}) {
        SCOPED_TRACE(row.size.width() * 10000 + row.size.height());
        ui::Window window;
        auto* welcome = MacWelcomeFactory{dependencies(*services->theme)}.make();
        window.setRootViewController(welcome);
        ui::test::showWindow(&window, row.size);
        auto* scroll = welcome->view()->findChild<ui::ScrollView*>();
        ASSERT_TRUE(scroll);
        EXPECT_EQ(scroll->contentSize().height() > row.size.height(), row.scrolls);
        auto* button = welcome->appleButton();
        const QRect inContent(button->mapTo(scroll->contentView(), QPoint()), button->size());
        // At most the window's width less the margins, never wider than 320.
        EXPECT_LE(inContent.width(), std::min(320, row.size.width() - 80));
        EXPECT_GE(inContent.left(), 40);
        // The column keeps 40 above and below and sits in the middle.
        const QRect column = button->parentWidget()->parentWidget()->geometry();
        EXPECT_GE(column.top(), 40);
        EXPECT_LE(column.bottom(), scroll->contentSize().height() - 40);
        EXPECT_NEAR(column.center().y(), scroll->contentSize().height() / 2, 1.5);
    }
}

TEST_F(SignInTest, PicturesOfTheWelcomeInDark)
{
    auto dark = YDDesignSystem::ComponentTheme(PelloraUI::PelloraPalette::darkProvider());
    ui::Window window;
    auto* welcome = MacWelcomeFactory{dependencies(dark)}.make();
    window.setRootViewController(welcome);
    ui::test::showWindow(&window, QSize(1440, 900));
    apple->outcome = ScriptedApple::Outcome::failed;
    welcome->viewModel().signIn();
    ASSERT_TRUE(runtime::test::runUntil([&] { return !welcome->errorLine()->isHidden(); }));
    runtime::test::drainEvents(5);
    shoot(&window, QStringLiteral("welcome-error-dark"));
}

} // namespace sign_in
