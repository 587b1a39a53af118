// A new account's onboarding in the real `pellora`, driven over its test driver against
// the stand-in hosted here, as a new user walks it: sign in, the eight questions by
// clicks on the cards and drags of the money sliders, then the referral step, and the
// main window once the answers are saved. Two walks: a creator's code typed "ma-ya"; and
// "zz" (refused at once, nothing sent), then "NOPE1" (the service does not know it),
// then Skip. Each wait is on an identifier or on what the stand-in recorded.

#include "Pellora/tests/road/RoadSteps.h"
#include "platform/json/Json.h"
#include "platform/secrets/testing/PrivateKeyring.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using Failed = Pellora::testing::RoadFailed;

// A run against an account still to onboard.
class Walk : public Pellora::testing::RoadWalk {
public:
    explicit Walk(const QString& artifacts, const QByteArray& flags = {})
        : RoadWalk(artifacts, {.onboarded = false}, flags)
    {
    }
};

class OnboardingRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(keyring.start()) << keyring.why().toStdString();
        artifacts = Pellora::testing::freshRoadArtifacts(QStringLiteral(ONBOARDING_ROAD_ARTIFACTS), QStringLiteral("onboarding-road"));
    }

    static void answerTheQuestions(Walk& walk, const std::string& prefix)
    {
        Pellora::testing::road::answerTheOnboarding(walk, prefix);
    }
    static void toTheReferralStep(Walk& walk) { Pellora::testing::road::toTheReferralStep(walk); }
    static void expectTheAnswers(const Walk& walk)
    {
        const auto saves = walk.requests("saveOnboarding");
        ASSERT_EQ(saves.size(), 1u);
        EXPECT_EQ(json::parse(saves[0].body), Pellora::testing::road::theOnboardingAnswers());
    }

    secrets::testing::PrivateKeyring keyring;
    QString artifacts;
};

} // namespace

TEST_F(OnboardingRoad, ACreatorsCodeTypedWithADashIsTakenAndTheMainWindowComes)
{
    try {
        Walk walk(artifacts);
        answerTheQuestions(walk, "code");
        toTheReferralStep(walk);
        walk.type("onboarding.referral.codeField", "ma-ya");
        walk.shoot("code-04-referral");
        walk.tap("onboarding.continue");
        walk.waitFor("macShell.root");
        walk.shoot("code-05-main-window");
        const auto refers = walk.requests("referAccount");
        ASSERT_EQ(refers.size(), 1u);
        // The field capitalises what is typed; the code goes as the field holds it.
        EXPECT_EQ(json::parse(refers[0].body), json::parse(R"({"code":"MA-YA"})"));
        EXPECT_TRUE(walk.standIn.isReferred());
        expectTheAnswers(walk);
    } catch (const Failed& failure) {
        FAIL() << failure.what();
    }
}

TEST_F(OnboardingRoad, AShortCodeIsRefusedAtOnceAnUnknownOneByTheServiceAndSkipSaves)
{
    try {
        Walk walk(artifacts);
        answerTheQuestions(walk, "skip");
        toTheReferralStep(walk);
        walk.type("onboarding.referral.codeField", "zz");
        walk.tap("onboarding.continue");
        walk.waitFor("onboarding.referral.notFound");
        walk.shoot("skip-04-not-found");
        EXPECT_TRUE(walk.requests("referAccount").empty()) << "an ill-formed code never leaves the machine";
        walk.must({{"command", "key"}, {"identifier", "onboarding.referral.codeField"}, {"key", "Ctrl+A"}});
        walk.type("onboarding.referral.codeField", "NOPE1");
        walk.waitFor("onboarding.referral.notFound", "disappears");
        walk.tap("onboarding.continue");
        walk.waitFor("onboarding.referral.notFound");
        ASSERT_EQ(walk.requests("referAccount").size(), 1u);
        EXPECT_EQ(json::parse(walk.requests("referAccount")[0].body), json::parse(R"({"code":"NOPE1"})"));
        EXPECT_TRUE(walk.requests("saveOnboarding").empty());
        walk.tap("onboarding.skip");
        walk.waitFor("macShell.root");
        EXPECT_FALSE(walk.standIn.isReferred());
        expectTheAnswers(walk);
    } catch (const Failed& failure) {
        FAIL() << failure.what();
    }
}

TEST_F(OnboardingRoad, WithTheReferralGateSwitchedOffTheLastQuestionSaves)
{
    try {
        Walk walk(artifacts, R"({"gates": {"vovuzu_mac_referral_step": false}})");
        answerTheQuestions(walk, "gate-off");
        walk.tap("onboarding.continue");
        walk.waitFor("macShell.root");
        EXPECT_TRUE(walk.requests("referAccount").empty());
        expectTheAnswers(walk);
    } catch (const Failed& failure) {
        FAIL() << failure.what();
    }
}
