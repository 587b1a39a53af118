// The application's prompts answered by keys alone in the real `pellora`, driven over its
// test driver against the stand-in hosted here, as a user who reads the focus ring and
// not the default button's mark: the editor's save prompt (Tab, Return: Discard), Delete
// Account's (Tab, Return: Continue), Settings' Sign Out (Space: Cancel, the button the
// focus starts on) and the menu's Sign Out (Shift+Tab, Return: Sign Out). Each key goes
// to whatever has the focus, as a real key does.

#include "Pellora/tests/road/RoadSteps.h"
#include "platform/json/Json.h"
#include "platform/secrets/testing/PrivateKeyring.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using json::Json;
using Pellora::testing::RoadFailed;
using Pellora::testing::RoadWalk;

const std::string kSettings = "com.yarrowdune.vovuzu.settings";
const std::string kSave = "editor.topBar.save";
// The application menu's Sign Out item (its command's action name).
const std::string kMenuSignOut = "signOut:";

std::size_t alertKeysClips(const std::string& document)
{
    return json::parse(document).value("clips", Json::array()).size();
}

class AlertKeysRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(keyring.start()) << keyring.why().toStdString();
        artifacts = Pellora::testing::freshRoadArtifacts(QStringLiteral(SETTINGS_ROAD_ARTIFACTS "/alert-keys"),
                                                         QStringLiteral("settings-road/alert-keys"));
    }

    // A key to the view that has the focus.
    static void press(RoadWalk& walk, const std::string& key) { walk.must({{"command", "key"}, {"key", key}}); }
    static bool shows(RoadWalk& walk, const std::string& identifier)
    {
        return walk.drive({{"command", "find"}, {"identifier", identifier}}).value("ok", false);
    }

    secrets::testing::PrivateKeyring keyring;
    QString artifacts;
};

} // namespace

TEST_F(AlertKeysRoad, EachPromptAnswersTheButtonTheFocusIsOn)
{
    try {
        RoadWalk walk(artifacts, Pellora::testing::AppStandIn::Options{.seed = Pellora::testing::SampleVideo::addTo});
        const std::string editId = Pellora::testing::road::openANewCutInTheEditor(walk);
        const auto document = [&] { return walk.standIn.library.documentJSON(editId).value_or("{}"); };
        const std::size_t clips = alertKeysClips(document());
        ASSERT_GE(clips, 2u) << document();

        // The save prompt: the focus starts on Save, so Tab then Return discards.
        walk.until("the first clip to take a press", [&] {
            const Json tapped = walk.drive({{"command", "tap"}, {"identifier", "timeline.clip.0"}});
            return tapped.value("ok", false) && tapped.value("reached", true) && shows(walk, "editor_tool_delete");
        });
        walk.tapOnceOnScreen("editor_tool_delete");
        walk.until("the change to show as unsaved", [&] {
            const Json found = walk.drive({{"command", "find"}, {"identifier", kSave}});
            return found["view"].value("label", std::string()).ends_with("Unsaved changes");
        });
        walk.must({{"command", "key"}, {"identifier", kSave}, {"key", "Ctrl+W"}});
        walk.waitFor("editor.close");
        walk.shoot("01-save-prompt");
        press(walk, "Tab");
        walk.shoot("02-save-prompt-tab");
        press(walk, "Return");
        walk.waitFor(kSave, "disappears");
        EXPECT_EQ(alertKeysClips(document()), clips) << "discarded, not saved";

        // Delete Account: the focus starts on Cancel, so Tab then Return goes on.
        walk.tapOnceOnScreen("sidebar.settings");
        walk.waitFor(kSettings + ".account");
        walk.waitFor("account.deleteAccount");
        walk.tapOnceOnScreen("account.deleteAccount");
        walk.waitFor("prompt.confirm");
        walk.shoot("03-delete-account-prompt");
        press(walk, "Tab");
        press(walk, "Return");
        walk.waitFor("deleteAccount.delete");
        walk.shoot("04-delete-account-sheet");
        EXPECT_TRUE(walk.requests("deleteAccount").empty());
        press(walk, "Escape");
        walk.waitFor("deleteAccount.delete", "disappears");

        // Settings' Sign Out: Space presses the focused Cancel at once.
        walk.tapOnceOnScreen("account.signOut");
        walk.waitFor("prompt.confirm");
        walk.shoot("05-sign-out-prompt");
        press(walk, "Space");
        walk.waitFor("prompt.confirm", "disappears");
        EXPECT_TRUE(walk.requests("signOut").empty()) << "Cancel, not Sign Out";
        EXPECT_TRUE(shows(walk, kSettings + ".account"));
        walk.must({{"command", "key"}, {"identifier", kSettings + ".account"}, {"key", "Ctrl+W"}});
        walk.waitFor(kSettings, "disappears");

        // The menu's Sign Out: Sign Out before Cancel, the focus on Cancel; Shift+Tab then
        // Return signs out.
        // Alt and the menu's letter, again while the window that came to the front has
        // not taken it yet.
        walk.until("the application menu to open", [&] {
            if (walk.drive({{"command", "tap"}, {"identifier", kMenuSignOut}}).value("ok", false))
                return true;
            walk.must({{"command", "key"}, {"identifier", "macShell.root"}, {"key", "Alt+T"}});
            return false;
        });
        walk.waitFor("prompt.confirm");
        walk.shoot("06-menu-sign-out-prompt");
        press(walk, "Shift+Tab");
        press(walk, "Return");
        walk.waitFor("macWelcome.signIn");
        walk.shoot("07-signed-out");
    } catch (const RoadFailed& failure) {
        FAIL() << failure.what();
    }
}
