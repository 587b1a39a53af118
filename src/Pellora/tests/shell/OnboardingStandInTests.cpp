// The onboarding of a new account against the application's stand-in, as the root
// shows it: sign in, the eight questions, a code the service does not know, a code typed
// in lower case with a dash, one save whose body carries exactly the eight answers, and
// the main window after it without another read of the account; and after the account is
// deleted, the next sign-in (a new account) onboards again with a code into the main
// window.

#include "Pellora/windows/MacWelcomeViewController.h"
#include "Pellora/onboarding/OnboardingFlowViewController.h"
#include "Pellora/shell/AppRoot.h"
#include "Pellora/facts/gates/RemoteConfigUse.h"
#include "Pellora/tests/hub/AppServicesFixture.h"
#include "Pellora/tests/shell/RecordingHome.h"
#include "platform/json/Json.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

using namespace Pellora;
using namespace Pellora::testing;
using Body = OnboardingBody;
using Kind = OnboardingFlowViewModel::Phase::Kind;

// Named: these test files share unity batches.
namespace onboarding_stand_in {

namespace {

class OnboardingStandInTest : public AppServicesFixture {
protected:
    OnboardingStandInTest() : AppServicesFixture(AppStandIn::Options{.onboarded = false}) {}

    // Signs in from the welcome and answers the eight questions; the model on its
    // referral step.
    std::shared_ptr<OnboardingFlowViewModel> toTheReferralStep(ui::Window& window, AppRoot& root)
    {
        const auto shows = [&](RootScreen::Kind kind) {
            return runtime::test::runUntil([&] { return root.shown() && root.shown()->kind == kind; });
        };
        if (!shows(RootScreen::Kind::signIn)) {
            ADD_FAILURE() << "no welcome";
            return nullptr;
        }
        static_cast<MacWelcomeViewController*>(window.rootViewController())->viewModel().signIn();
        if (!shows(RootScreen::Kind::onboarding)) {
            ADD_FAILURE() << "no onboarding after the sign-in";
            return nullptr;
        }
        auto* screen = dynamic_cast<OnboardingFlowViewController*>(window.rootViewController());
        if (!screen)
            return nullptr;
        const auto model = screen->viewModel();
        for (const auto& answer : onboardingStandInAnswers()) {
            if (model->currentStep()->question != answer.question())
                model->advance();
            model->choose(answer);
        }
        model->advance();
        return model;
    }

    static std::vector<OnboardingAnswer> onboardingStandInAnswers()
    {
        return {OnboardingAnswer(Body::UgcExperiencePayload::_1To2Years),
                OnboardingAnswer(Body::PlatformsPayloadPayload::sideshift),
                OnboardingAnswer(Body::PlatformsPayloadPayload::tiktokShop),
                OnboardingAnswer(Body::WeeklyVideosPayload::_6To10),
                OnboardingAnswer(Body::CurrentMonthlyIncomePayload::none),
                OnboardingAnswer(Body::TargetMonthlyIncomePayload::over100k),
                OnboardingAnswer(Body::AgeBandPayload::_2530),
                OnboardingAnswer(Body::GenderPayload::woman),
                OnboardingAnswer(Body::DiscoverySourcePayload::creatorCommunity)};
    }
};

} // namespace

TEST_F(OnboardingStandInTest, ANewAccountAnswersOnceAndGoesOnToTheMainWindow)
{
    make();
    std::static_pointer_cast<YDRemoteConfigInterface::InMemoryRemoteConfigClient>(services->remoteConfig)
        ->setRemoteValue(true, YDRemoteConfigInterface::RemoteConfigKey<bool>(Gates::referralStep, false));
    auto window = std::make_unique<ui::Window>();
    window->resize(1000, 700);
    auto makers = RootScreenMakers::standard(services, nullptr);
    makers.home = [](QString) -> SignedInHome* { return new RecordingHome; };
    AppRoot root(window.get(), services, nullptr, makers);
    root.start();
    services->start();
    ASSERT_TRUE(runtime::test::runUntil([&] { return root.shown() == RootScreen::signIn(); }));
    static_cast<MacWelcomeViewController*>(window->rootViewController())->viewModel().signIn();
    ASSERT_TRUE(runtime::test::runUntil([&] { return root.shown() && root.shown()->kind == RootScreen::Kind::onboarding; }));
    EXPECT_EQ(root.shown()->firstName, QStringLiteral("Sam"));
    auto* screen = dynamic_cast<OnboardingFlowViewController*>(window->rootViewController());
    ASSERT_TRUE(screen);
    const auto model = screen->viewModel();
    ASSERT_TRUE(runtime::test::runUntil([&] { return !service.service.requests("readAccountTraits").empty(); }));
    EXPECT_EQ(model->state().steps.size(), 9u) << "the gate asks for the referral step";

    const std::vector<OnboardingAnswer> answers = onboardingStandInAnswers();
    for (const auto& answer : answers) {
        if (model->currentStep()->question != answer.question())
            model->advance();
        model->choose(answer);
    }
    model->advance();
    ASSERT_TRUE(model->currentStep()->isReferral());

    // A code the service does not know is sent as typed and leaves the user on the step.
    model->enterCode(QStringLiteral("ab-c12"));
    model->advance();
    ASSERT_TRUE(runtime::test::runUntil([&] { return model->state().phase.kind == Kind::codeRejected; }));
    ASSERT_EQ(service.service.requests("referAccount").size(), 1u);
    EXPECT_EQ(json::parse(service.service.requests("referAccount")[0].body), json::parse(R"({"code":"ab-c12"})"));
    EXPECT_TRUE(service.service.requests("saveOnboarding").empty());

    model->enterCode(QStringLiteral("ma-ya"));
    const auto accountReads = service.service.requests("getAccount").size();
    model->advance();
    ASSERT_TRUE(runtime::test::runUntil([&] { return root.shown() && root.shown()->kind == RootScreen::Kind::main; }));
    EXPECT_TRUE(service.isReferred());
    EXPECT_EQ(json::parse(service.service.requests("referAccount")[1].body), json::parse(R"({"code":"ma-ya"})"));
    const auto saves = service.service.requests("saveOnboarding");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].method, "POST");
    EXPECT_EQ(saves[0].path, "/v1/account/onboarding");
    const json::Json body = json::parse(saves[0].body);
    std::vector<std::string> keys;
    for (const auto& [key, value] : body.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"ageBand", "gender", "ugcExperience", "platforms", "weeklyVideos",
                                              "currentMonthlyIncome", "targetMonthlyIncome", "discoverySource"}));
    EXPECT_EQ(body, json::parse(R"({"ageBand":"25_30","gender":"woman","ugcExperience":"1_to_2_years",)"
                                R"("platforms":["sideshift","tiktok_shop"],"weeklyVideos":"6_to_10",)"
                                R"("currentMonthlyIncome":"none","targetMonthlyIncome":"over_100k",)"
                                R"("discoverySource":"creator_community"})"));
    EXPECT_EQ(service.service.requests("getAccount").size(), accountReads) << "the save's answer was enough";
    // The traits now carry the saved age and gender.
    EXPECT_TRUE(service.onboardingAnswers().has_value());
    window.reset();
    ui::test::drainAndDelete();
}

// Delete Account, then the next sign-in: a new account, with an id of its own, onboards
// again, and Continue after its code reaches the main window (the save's answer names the
// new account, which the client keeps the status of).
TEST_F(OnboardingStandInTest, AfterADeletionTheNextAccountOnboardsIntoTheMainWindow)
{
    make();
    std::static_pointer_cast<YDRemoteConfigInterface::InMemoryRemoteConfigClient>(services->remoteConfig)
        ->setRemoteValue(true, YDRemoteConfigInterface::RemoteConfigKey<bool>(Gates::referralStep, false));
    auto window = std::make_unique<ui::Window>();
    window->resize(1000, 700);
    auto makers = RootScreenMakers::standard(services, nullptr);
    makers.home = [](QString) -> SignedInHome* { return new RecordingHome; };
    AppRoot root(window.get(), services, nullptr, makers);
    root.start();
    services->start();
    auto first = toTheReferralStep(*window, root);
    ASSERT_TRUE(first && first->currentStep()->isReferral());
    first->skip();
    ASSERT_TRUE(runtime::test::runUntil([&] { return root.shown() && root.shown()->kind == RootScreen::Kind::main; }));
    const QUuid deleted = service.accountId();

    // The service deletes the account; this Mac ends the session, as the deletion sheet does.
    ASSERT_EQ(postToStandIn(service, "/v1/account/delete",
                            {{"appleTicket", {{"ticket", StandInAppleSignIn::ticket().toStdString()}}}})
                  .first,
              204);
    services->session->forget();
    first.reset();
    auto second = toTheReferralStep(*window, root);
    ASSERT_TRUE(second && second->currentStep()->isReferral());
    EXPECT_NE(services->session->state().accountId, accountText(deleted));
    second->enterCode(QStringLiteral("sam"));
    second->advance();
    ASSERT_TRUE(runtime::test::runUntil([&] { return root.shown() && root.shown()->kind == RootScreen::Kind::main; }))
        << "Continue ends in the main window, not a spinner";
    EXPECT_TRUE(service.isReferred());
    EXPECT_EQ(service.service.requests("saveOnboarding").size(), 2u);
    window.reset();
    ui::test::drainAndDelete();
}

} // namespace onboarding_stand_in
