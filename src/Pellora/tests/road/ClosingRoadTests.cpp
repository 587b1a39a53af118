// Closing an editor with unsaved changes in the real `pellora`, driven over its test
// driver against the stand-in hosted here, every way a user closes one: Ctrl+W (File ›
// Close Window's own key), the window manager's close (a close event, as the title bar's
// button sends), and quitting with Ctrl+Q. Each asks first with the editor's prompt and
// keeps the window while the user keeps editing; Ctrl+S saves; a quit the user keeps
// editing through is given up, and one answered with Save saves, then ends the
// application. What the stand-in holds is read back after each save.

#include "Pellora/tests/road/RoadSteps.h"
#include "Pellora/tests/road/RoadWalk.h"
#include "Pellora/testing/SampleVideo.h"
#include "platform/json/Json.h"
#include "platform/secrets/testing/PrivateKeyring.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using json::Json;
using Pellora::testing::RoadFailed;
using Pellora::testing::RoadWalk;

namespace {

const std::string kPrompt = "editor.close";
const std::string kSave = "editor.topBar.save";

std::size_t closingRoadClips(const std::string& document)
{
    return json::parse(document).value("clips", Json::array()).size();
}

class ClosingRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(keyring.start()) << keyring.why().toStdString();
        artifacts = Pellora::testing::freshRoadArtifacts(QStringLiteral(CLOSING_ROAD_ARTIFACTS),
                                                         QStringLiteral("closing-road"));
    }

    static bool unsaved(RoadWalk& walk)
    {
        const Json found = walk.drive({{"command", "find"}, {"identifier", kSave}});
        return found["view"].value("label", std::string()).ends_with("Unsaved changes");
    }
    static bool shows(RoadWalk& walk, const std::string& identifier)
    {
        return walk.drive({{"command", "find"}, {"identifier", identifier}}).value("ok", false);
    }
    // A key pressed in the editor window, as a user presses it there.
    static void press(RoadWalk& walk, const std::string& key)
    {
        walk.must({{"command", "key"}, {"identifier", kSave}, {"key", key}});
    }
    // The prompt asks, the editor behind it; Keep editing leaves the editor open.
    static void keepEditingThrough(RoadWalk& walk, const std::string& shot)
    {
        walk.waitFor(kPrompt);
        walk.shoot(shot);
        walk.tapOnceOnScreen("editor.close.keepEditing");
        walk.waitFor(kPrompt, "disappears");
        if (!shows(walk, kSave) || !unsaved(walk))
            throw RoadFailed("the editor did not stay open with its changes after Keep editing");
    }

    secrets::testing::PrivateKeyring keyring;
    QString artifacts;
};

} // namespace

TEST_F(ClosingRoad, EveryWayOfClosingAnEditorWithUnsavedChangesAsksFirst)
{
    try {
        auto run = std::make_unique<RoadWalk>(artifacts, Pellora::testing::AppStandIn::Options{.seed = Pellora::testing::SampleVideo::addTo});
        RoadWalk& walk = *run;
        const std::string editId = Pellora::testing::road::openANewCutInTheEditor(walk);
        const auto document = [&] { return run->standIn.library.documentJSON(editId).value_or("{}"); };
        const std::size_t clips = closingRoadClips(document());
        ASSERT_GE(clips, 1u) << document();

        // A clip deleted with the editor's own controls; the editor's "Preparing footage"
        // note can lie over the timeline a moment, so pressed until the clip takes it.
        walk.until("the first clip to take a press", [&] {
            const Json tapped = walk.drive({{"command", "tap"}, {"identifier", "timeline.clip.0"}});
            return tapped.value("ok", false) && tapped.value("reached", true) && shows(walk, "editor_tool_delete");
        });
        walk.tapOnceOnScreen("editor_tool_delete");
        walk.until("the change to show as unsaved", [&] { return unsaved(walk); });
        walk.shoot("01-unsaved");

        press(walk, "Ctrl+W");
        keepEditingThrough(walk, "02-ctrl-w-asks");
        walk.must({{"command", "close"}, {"identifier", kSave}});
        keepEditingThrough(walk, "03-window-manager-close-asks");

        // Ctrl+S saves the change, as the save chip does.
        press(walk, "Ctrl+S");
        walk.until("the saved document to lose the clip", [&] { return closingRoadClips(document()) == clips - 1; });
        walk.until("the chip to say saved", [&] { return !unsaved(walk); });
        walk.shoot("04-saved-by-ctrl-s");

        // Undone: unsaved again. A quit asks while the main window stays; Keep editing
        // gives the quit up.
        press(walk, "Ctrl+Z");
        walk.until("the undo to show as unsaved", [&] { return unsaved(walk); });
        press(walk, "Ctrl+Q");
        keepEditingThrough(walk, "05-quit-asks");
        EXPECT_TRUE(shows(walk, "macShell.root"));
        EXPECT_TRUE(walk.running());

        // Quit again, answered with Save: saved, then the application ends by itself. The
        // save is the library's to send: the next start sends it.
        press(walk, "Ctrl+Q");
        walk.waitFor(kPrompt);
        walk.tapOnceOnScreen("editor.close.save");
        walk.until("the application to end once the edit is saved", [&] { return !walk.running(); });
        EXPECT_EQ(walk.exitCode(), 0);
        run = RoadWalk::restarted(std::move(run));
        run->waitFor("macShell.root");
        run->until("the saved undo to reach the service", [&] { return closingRoadClips(document()) == clips; });
    } catch (const RoadFailed& failure) {
        FAIL() << failure.what();
    }
}
