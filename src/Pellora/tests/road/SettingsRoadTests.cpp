// The Settings window in the real `pellora`, driven over its test driver against the
// stand-in hosted here, as a new user walks it: from the sidebar's Settings to the
// Account tab, then Sign Out (asked, confirmed) back to the sign-in welcome; and Delete
// Account through its sheet with the stand-in's ticket, after which the window closes
// and the next sign-in starts the account afresh, at the onboarding.

#include "Pellora/tests/road/RoadSteps.h"
#include "platform/json/Json.h"
#include "platform/secrets/testing/PrivateKeyring.h"

#include <gtest/gtest.h>

namespace {

using Pellora::testing::RoadFailed;
using Pellora::testing::RoadWalk;

const std::string kWindow = "com.yarrowdune.vovuzu.settings";

class SettingsRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(keyring.start()) << keyring.why().toStdString();
        // A folder per walk: each empties its own.
        const QString walk = QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
        artifacts = Pellora::testing::freshRoadArtifacts(QStringLiteral(SETTINGS_ROAD_ARTIFACTS "/") + walk,
                                                         QStringLiteral("settings-road/") + walk);
    }

    // Signed in, the Settings window opened from the sidebar on its Account tab.
    static void openSettingsFromTheSidebar(RoadWalk& walk, const std::string& prefix)
    {
        walk.waitFor("macWelcome.signIn");
        walk.tap("macWelcome.signIn");
        walk.waitFor("macShell.root");
        walk.waitFor("macWelcome.signIn", "disappears");
        walk.tapOnceOnScreen("sidebar.settings");
        walk.waitFor(kWindow);
        walk.waitFor(kWindow + ".account");
        walk.waitFor("account.signOut");
        walk.shoot(prefix + "-01-account-tab");
    }

    static void settled(RoadWalk& walk, const std::string& identifier) { Pellora::testing::road::settled(walk, identifier); }

    secrets::testing::PrivateKeyring keyring;
    QString artifacts;
};

TEST_F(SettingsRoad, SignOutAsksThenClosesTheWindowAndTheWelcomeShows)
{
    try {
        RoadWalk walk(artifacts, {});
        openSettingsFromTheSidebar(walk, "sign-out");
        walk.tap("account.signOut");
        walk.waitFor("prompt.confirm");
        walk.shoot("sign-out-02-asked");
        EXPECT_TRUE(walk.requests("signOut").empty()) << "nothing leaves before the answer";
        walk.tapOnceOnScreen("prompt.confirm");
        walk.waitFor(kWindow, "disappears");
        walk.waitFor("macWelcome.signIn");
        walk.shoot("sign-out-03-welcome");
        walk.waitFor("macShell.root", "disappears");
    } catch (const RoadFailed& failure) {
        FAIL() << failure.what();
    }
}

TEST_F(SettingsRoad, DeleteAccountWithTheTicketClosesTheWindowAndTheNextSignInOnboards)
{
    try {
        RoadWalk walk(artifacts, {});
        openSettingsFromTheSidebar(walk, "delete");
        walk.tap("account.deleteAccount");
        walk.waitFor("prompt.confirm");
        walk.tapOnceOnScreen("prompt.confirm");
        walk.waitFor("deleteAccount.delete");
        settled(walk, "deleteAccount.delete");
        walk.shoot("delete-02-sheet");
        walk.tapOnceOnScreen("deleteAccount.delete");
        walk.waitFor(kWindow, "disappears");
        walk.waitFor("macWelcome.signIn");
        walk.shoot("delete-03-welcome");
        const auto deletions = walk.requests("deleteAccount");
        ASSERT_EQ(deletions.size(), 1u);
        const json::Json body = json::parse(deletions[0].body);
        EXPECT_TRUE(body.contains("appleTicket")) << deletions[0].body;

        walk.tap("macWelcome.signIn");
        walk.waitFor("onboarding.question.0");
        walk.waitFor("macWelcome.signIn", "disappears");
        walk.shoot("delete-04-onboarding-afresh");
    } catch (const RoadFailed& failure) {
        FAIL() << failure.what();
    }
}

} // namespace
