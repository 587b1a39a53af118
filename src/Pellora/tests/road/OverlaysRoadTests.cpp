// The overlay library and a plain version in the real `pellora`, driven over its test
// driver against the stand-in hosted here, as a user walks them: the library's Overlays
// tile lists the stand-in's pictures, a search by exact words narrows them, a tap opens
// one for renaming and the new name reaches the service; a picture added from a file
// shows as being described until the service has looked at it (15 s on the stand-in's
// clock, which the walk moves on); and Open in Editor on a video's two takes makes a plain
// version that opens in an editor window.

#include "Pellora/tests/road/RoadWalk.h"
#include "Pellora/testing/SampleVideo.h"
#include "platform/json/Json.h"
#include "platform/secrets/testing/PrivateKeyring.h"

#include <QDateTime>
#include <QImage>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>

namespace {

using json::Json;
using Pellora::testing::AppStandIn;
using Pellora::testing::SampleVideo;
using Pellora::testing::RoadFailed;
using Pellora::testing::RoadWalk;

// The sample overlays the stand-in starts with, newest first.
const std::string kSunscreen = "3b8f2c1e-6d4a-4f0b-9e7c-2a1d5c6b7e80";
const std::string kMug = "7e1d9a4b-2c3f-4e5a-8b6d-0f9e8d7c6b5a";
const std::string kTin = "c4a2e6f8-1b3d-4c5e-9f7a-6b8d0e2f4a1c";

// The stand-in's clock: the time the walk starts, moved on by whole seconds. It starts
// at the application's own time, as the library tells a picture still being described
// from one the service will not describe any more by its age.
struct ManualClock {
    std::shared_ptr<std::atomic<int>> seconds = std::make_shared<std::atomic<int>>(0);
    QDateTime start = QDateTime::currentDateTimeUtc();
    std::function<std::string()> function() const
    {
        return [seconds = seconds, start = start] {
            return start.addSecs(seconds->load()).toString(Qt::ISODateWithMs).toStdString();
        };
    }
};

class OverlaysRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(keyring.start()) << keyring.why().toStdString();
        const QString walk = QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
        artifacts = Pellora::testing::freshRoadArtifacts(QStringLiteral(OVERLAYS_ROAD_ARTIFACTS "/") + walk,
                                                         QStringLiteral("overlays-road/") + walk);
    }

    static void signIn(RoadWalk& walk)
    {
        walk.waitFor("macWelcome.signIn");
        walk.tap("macWelcome.signIn");
        walk.waitFor("macShell.root");
        walk.waitFor("macWelcome.signIn", "disappears");
    }

    // From the sidebar's Library to its Overlays tile.
    static void openOverlays(RoadWalk& walk)
    {
        walk.tapOnceOnScreen("sidebar.row.library");
        walk.waitFor("library.overlays");
        walk.tapOnceOnScreen("library.overlays");
        walk.waitFor("overlays.screen");
    }

    static Json view(RoadWalk& walk, const std::string& identifier)
    {
        return walk.must({{"command", "find"}, {"identifier", identifier}})["view"];
    }

    // Types into a field after emptying it, as a user selects all and types over it; an
    // empty identifier types into the view that has the focus.
    static void typeOver(RoadWalk& walk, const std::string& field, const std::string& text)
    {
        const auto to = [&](Json command) {
            if (!field.empty())
                command["identifier"] = field;
            return command;
        };
        walk.must(to({{"command", "key"}, {"key", "Ctrl+A"}}));
        walk.must(to({{"command", "key"}, {"key", "Backspace"}}));
        if (!text.empty())
            walk.must(to({{"command", "type"}, {"text", text}}));
    }
    static void submit(RoadWalk& walk, const std::string& field)
    {
        walk.must({{"command", "key"}, {"identifier", field}, {"key", "Return"}});
    }

    // A click at a place in a view, given as fractions of its size (a press and release
    // there), for views whose middle is covered or means something else.
    static void tapAt(RoadWalk& walk, const std::string& identifier, double x, double y)
    {
        walk.drag(identifier, x, x, y, y);
    }

    static bool shows(RoadWalk& walk, const std::string& identifier)
    {
        return walk.drive({{"command", "find"}, {"identifier", identifier}}).value("ok", false);
    }

    // The fields of the stand-in's library row of an overlay; empty without one.
    static Json row(RoadWalk& walk, const std::string& id)
    {
        const auto held = walk.standIn.library.rowJSON("overlay", id);
        return held ? json::parse(*held).value("fields", Json::object()) : Json::object();
    }

    // Everything the tile or row of an overlay says: its own text and its children's.
    static std::string textsOf(const Json& found)
    {
        std::string all = found.value("text", std::string()) + " " + found.value("label", std::string()) + " " +
                          found.value("value", std::string());
        if (found.contains("children"))
            for (const Json& child : found["children"])
                all += " " + textsOf(child);
        return all;
    }

    secrets::testing::PrivateKeyring keyring;
    QString artifacts;
};

TEST_F(OverlaysRoad, TheLibraryListsTheServicesOverlaysSearchesThemAndRenamesOne)
{
    try {
        RoadWalk walk(artifacts, {.seed = SampleVideo::addTo, .sampleOverlays = true});
        signIn(walk);
        openOverlays(walk);
        for (const auto& id : {kSunscreen, kMug, kTin})
            walk.waitFor("overlays.tile." + id);
        // Newest first, as the library lists them.
        const double sunscreenY = view(walk, "overlays.tile." + kSunscreen)["frame"][1].get<double>();
        const double tinY = view(walk, "overlays.tile." + kTin)["frame"][1].get<double>();
        const double sunscreenX = view(walk, "overlays.tile." + kSunscreen)["frame"][0].get<double>();
        const double tinX = view(walk, "overlays.tile." + kTin)["frame"][0].get<double>();
        EXPECT_TRUE(sunscreenY < tinY || (sunscreenY == tinY && sunscreenX < tinX));
        walk.shoot("01-library");

        // By meaning "bottles" finds the sunscreen bottle alone; by exact words nothing.
        typeOver(walk, "overlays.search", "bottles");
        submit(walk, "overlays.search");
        walk.waitFor("overlays.result." + kSunscreen);
        EXPECT_FALSE(shows(walk, "overlays.result." + kMug));
        EXPECT_FALSE(shows(walk, "overlays.result." + kTin));
        const Json asked = json::parse(walk.requests("searchOverlays").back().body);
        EXPECT_EQ(asked, json::parse(R"({"mode":"meaning","query":"bottles"})"));
        walk.shoot("02-search-by-meaning");
        walk.waitFor("overlays.modes");
        tapAt(walk, "overlays.modes", 0.75, 0.5);
        walk.waitFor("overlays.result." + kSunscreen, "disappears");
        walk.waitFor("overlays.status");
        EXPECT_EQ(json::parse(walk.requests("searchOverlays").back().body),
                  json::parse(R"({"mode":"words","query":"bottles"})"));
        walk.shoot("03-search-exact-words-nothing");

        // Cleared, the library shows again; a tap opens the overlay for renaming.
        typeOver(walk, "overlays.search", "");
        walk.waitFor("overlays.tile." + kSunscreen);
        walk.tapOnceOnScreen("overlays.tile." + kSunscreen);
        walk.waitFor("prompt.name");
        walk.shoot("04-rename");
        // The prompt's field has the focus, and no name of its own.
        typeOver(walk, "", "Sunscreen SPF 50");
        walk.tapOnceOnScreen("prompt.name.confirm");
        walk.waitFor("prompt.name", "disappears");
        walk.shoot("05-renamed");
        walk.until("the tile to show the new name", [&] {
            return textsOf(view(walk, "overlays.tile." + kSunscreen)).find("Sunscreen SPF 50") != std::string::npos;
        });
        walk.until("the new name to reach the service",
                   [&] { return row(walk, kSunscreen).value("name", std::string()) == "Sunscreen SPF 50"; });
    } catch (const RoadFailed& failure) {
        FAIL() << failure.what();
    }
}

TEST_F(OverlaysRoad, AnAddedPictureIsDescribedOnceTheServiceHasLookedAtIt)
{
    try {
        ManualClock clock;
        RoadWalk walk(artifacts, {.seed = SampleVideo::addTo, .clock = clock.function()});
        QTemporaryDir pictures;
        const QString path = pictures.filePath(QStringLiteral("Beach sign.png"));
        QImage picture(640, 480, QImage::Format_RGB32);
        picture.fill(QColor(230, 150, 20));
        ASSERT_TRUE(picture.save(path));

        signIn(walk);
        openOverlays(walk);
        walk.waitFor("overlays.addButton");
        // The add button's menu: opened again until its item takes the tap, as a menu
        // opened while the screen still slides in may not show.
        walk.until("the add menu's \"Add from Photos\"", [&] {
            if (!walk.drive({{"command", "tap"}, {"identifier", "overlays.addButton"}}).value("ok", false))
                return false;
            for (int tries = 0; tries < 20; ++tries) {
                if (walk.drive({{"command", "tap"}, {"identifier", "Add from Photos"}}).value("ok", false))
                    return true;
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            }
            walk.drive({{"command", "key"}, {"key", "Escape"}});
            return false;
        });
        walk.must({{"command", "answerFileDialog"}, {"paths", Json::array({path.toStdString()})}});

        std::string id;
        walk.until("the stand-in to hold the uploaded overlay", [&] {
            for (const Json& held : walk.standIn.library.rows("overlay"))
                id = held.value("id", std::string());
            return !id.empty();
        });
        EXPECT_EQ(row(walk, id).value("name", std::string()), "Beach sign");
        EXPECT_FALSE(row(walk, id).contains("description")) << "not looked at yet";
        walk.waitFor("overlays.tile." + id);
        walk.until("the tile to say it is being described", [&] {
            return textsOf(view(walk, "overlays.tile." + id)).find("Describing") != std::string::npos;
        });
        walk.shoot("01-describing");

        clock.seconds->store(AppStandIn::overlayDescribingSeconds);
        walk.until("the tile to show the service's description", [&] {
            return textsOf(view(walk, "overlays.tile." + id)).find("A picture named Beach sign") != std::string::npos;
        });
        EXPECT_EQ(row(walk, id).value("description", std::string()), "A picture named Beach sign");
        walk.shoot("02-described");
    } catch (const RoadFailed& failure) {
        FAIL() << failure.what();
    }
}

TEST_F(OverlaysRoad, OpenInEditorOnTheTakesMakesAPlainVersionThatOpens)
{
    try {
        RoadWalk walk(artifacts, {.seed = SampleVideo::addTo});
        const std::string sample = SampleVideo::videoId.toStdString();
        signIn(walk);
        walk.waitFor("home.video." + sample);
        walk.tap("home.video." + sample);
        walk.waitFor("edits.footage");
        walk.tapOnceOnScreen("edits.footage");
        walk.waitFor("project.screen");
        walk.tapOnceOnScreen("project.select");
        for (const QString& clip : SampleVideo::clipIds) {
            walk.waitFor("project.tile." + clip.toStdString());
            // The tile's middle lies under the bar of actions at this size: its upper part.
            tapAt(walk, "project.tile." + clip.toStdString(), 0.5, 0.2);
        }
        walk.shoot("01-takes-picked");
        walk.tapOnceOnScreen("project.openInEditor");

        std::string editId;
        walk.until("the stand-in to hold the plain version", [&] {
            for (const auto& edit : walk.standIn.library.edits())
                editId = edit.id.toStdString();
            return !editId.empty();
        });
        const auto edits = walk.standIn.library.edits();
        ASSERT_EQ(edits.size(), 1u);
        EXPECT_EQ(edits[0].name.toStdString(), "Beach day") << "named after its video";
        ASSERT_FALSE(walk.requests("createEdits").empty());
        const Json created = json::parse(walk.requests("createEdits").back().body);
        walk.waitFor("editor.topBar.save");
        walk.until("the first take to show whole and uncovered in the editor's timeline", [&] {
            const Json found = walk.drive({{"command", "find"}, {"identifier", "timeline.clip.0"}});
            return found.value("ok", false) && found["view"].value("whole", false) && !found["view"].value("covered", true);
        });
        walk.shoot("02-editor");
        // Plain: no automatic editing asked for.
        EXPECT_NE(created.dump().find(SampleVideo::clipIds.front().toStdString()), std::string::npos) << created.dump();
    } catch (const RoadFailed& failure) {
        FAIL() << failure.what();
    }
}

} // namespace
