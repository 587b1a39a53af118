// What the application follows while the user is busy elsewhere, in the real `pellora`
// driven over its test driver against the stand-in hosted here: the teleprompter follows
// the video's script as it is spoken into the synthetic camera's microphone (a spoken
// movie, `--camera=synthetic:`), as voice follow hears the computer's own; and an edit
// cut while the only window is minimised pings through the desktop's notification
// service, whose click opens that edit's window.

#include "Pellora/tests/road/RoadSteps.h"
#include "Pellora/testing/SampleVideo.h"
#include "YDNotifications/testing/FakeNotificationServer.h"
#include "platform/json/Json.h"
#include "platform/secrets/testing/PrivateKeyring.h"
#include "platform/speech/testing/SpokenMedia.h"

#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using json::Json;
using Pellora::testing::AppStandIn;
using Pellora::testing::SampleVideo;
using Pellora::testing::RoadFailed;
using Pellora::testing::RoadWalk;

// The sample video's script, and what the camera's movie says.
const char* const kScript = "Hello there. This is the first take of our little road trip video.";

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

class FollowingRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* tool : {"ffmpeg", "espeak-ng", "dbus-daemon", "gnome-keyring-daemon"})
            ASSERT_FALSE(QStandardPaths::findExecutable(tool).isEmpty()) << tool << " is missing";
        ASSERT_TRUE(keyring.start()) << keyring.why().toStdString();
        const QString walk = QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
        artifacts = Pellora::testing::freshRoadArtifacts(QStringLiteral(FOLLOWING_ROAD_ARTIFACTS "/") + walk,
                                                         QStringLiteral("following-road/") + walk);
    }

    static Json view(RoadWalk& walk, const std::string& identifier)
    {
        const Json found = walk.drive({{"command", "find"}, {"identifier", identifier}});
        return found.value("ok", false) ? found["view"] : Json::object();
    }

    secrets::testing::PrivateKeyring keyring;
    QString artifacts;
    QTemporaryDir media;
};

// The video's Record opens the camera screen on the synthetic camera, whose movie speaks
// the video's script; voice follow is on, and recording, the teleprompter dims the words
// as they are heard, past the middle of the script.
TEST_F(FollowingRoad, TheTeleprompterFollowsTheScriptSpokenIntoTheSyntheticCamera)
{
    speech::test::SpokenMediaOptions options;
    options.pictureSource = QStringLiteral("testsrc2");
    options.width = 720;
    options.height = 1280;
    options.frameRate = 30;
    options.minimumDuration = 8;
    options.speed = 140;
    QString error;
    const QString movie = media.filePath(QStringLiteral("camera.mp4"));
    ASSERT_FALSE(speech::test::spokenMovie(movie, QString::fromLatin1(kScript), options, &error).isEmpty())
        << error.toStdString();
    try {
        RoadWalk walk(artifacts, {.seed = SampleVideo::addTo}, {}, 1, {"--camera=synthetic:" + movie});
        ASSERT_TRUE(walk.standIn.library.changeRow("project", SampleVideo::videoId.toStdString(),
                                                   [](Json& fields) { fields["script"] = kScript; }));
        Pellora::testing::road::openTheSampleVideo(walk);
        walk.tapOnceOnScreen("edits.footage");
        walk.waitFor("project.screen");
        walk.tapOnceOnScreen("project.record");
        walk.waitFor("recording.zone");
        walk.until("the camera to be ready", [&] {
            return view(walk, "recording.zone").value("enabled", false) &&
                   !walk.drive({{"command", "find"}, {"identifier", "recording.permission"}}).value("ok", false);
        });
        if (!walk.drive({{"command", "find"}, {"identifier", "recording.teleprompter"}}).value("ok", false))
            walk.tapOnceOnScreen("recording.rail.script");
        walk.waitFor("recording.teleprompter");
        // The switch settles once the speech model has been looked at: it is on, or off
        // until the user turns it on; never "Not available" with a camera that is heard.
        std::string voice;
        walk.until("the voice switch to settle", [&] {
            voice = view(walk, "recording.teleprompter.voice").value("value", std::string());
            return voice == "On" || voice == "Off" || voice == "Not available for this script";
        });
        if (voice == "Not available for this script")
            throw RoadFailed("voice follow is not available with the synthetic camera");
        if (voice == "Off")
            walk.tapOnceOnScreen("recording.teleprompter.voice");
        walk.until("voice follow to be on", [&] { return view(walk, "recording.teleprompter.voice").value("value", std::string()) == "On"; });
        walk.shoot("01-camera-with-the-script");

        const Json teleprompter = view(walk, "recording.teleprompter");
        const std::size_t length = teleprompter.value("value", std::string()).size();
        ASSERT_GT(length, 0u);
        EXPECT_EQ(teleprompter.value("heard", -1), 0) << "nothing is heard before recording";
        walk.tap("recording.zone");
        std::int64_t heard = 0;
        walk.until("the teleprompter to follow the spoken script past its middle", [&] {
            heard = view(walk, "recording.teleprompter").value("heard", std::int64_t(0));
            return heard * 2 >= std::int64_t(length);
        }, [&] { return heard; });
        walk.shoot("02-teleprompter-following");
        // A second on, the dimming of what was heard has settled.
        walk.waitFor("recording.time", "changes");
        walk.shoot("03-teleprompter-followed");
        walk.tap("recording.zone");
    } catch (const RoadFailed& failure) {
        FAIL() << failure.what();
    }
}

// A new version of the sample video started, and "Notify me" on the ask; the only window
// is minimised while the edit is still being cut, and the service fails every sync until
// then (as one stalled on a long take does): the cut goes on behind the minimised window,
// its ping reaches the notification server, and its click opens the edit's editor in a
// window of its own.
TEST_F(FollowingRoad, AnEditCutBehindTheMinimisedWindowPingsAndItsClickOpensIt)
{
    YDNotifications::testing::FakeNotificationServer notifications;
    ASSERT_TRUE(notifications.isServing());
    try {
        RoadWalk walk(artifacts, {.seed = SampleVideo::addTo});
        std::set<std::string> before;
        for (const auto& edit : walk.standIn.library.edits())
            before.insert(edit.id.toStdString());
        Pellora::testing::road::openTheSampleVideo(walk);
        walk.tapOnceOnScreen("edits.newVersion");
        walk.waitFor("autoEdit.sheet");
        walk.standIn.service.failNext(
            "sync", {.status = 503, .body = PelloraAPIContract::Testing::ServiceStandIn::errorEnvelope("api_unavailable")},
            100'000);
        walk.tapOnceOnScreen("autoEdit.submit");
        std::string editId;
        walk.until("the stand-in to hold the new edit", [&] {
            for (const auto& edit : walk.standIn.library.edits())
                if (!before.contains(edit.id.toStdString()))
                    editId = lowered(edit.id.toStdString());
            return !editId.empty();
        });
        walk.waitFor("autoEdit.sheet", "disappears");
        walk.waitFor("notificationAsk");
        walk.tapOnceOnScreen("notificationAsk.notify");
        walk.waitFor("notificationAsk", "disappears");
        walk.waitFor("edits.cutting." + editId);
        walk.shoot("01-cutting");
        walk.must({{"command", "minimize"}, {"identifier", "macShell.root"}});
        const std::size_t shown = notifications.notified().size();
        walk.standIn.service.stopFailing("sync");
        walk.until("the ping of the new edit", [&] {
            const auto& notified = notifications.notified();
            return std::any_of(notified.begin() + std::ptrdiff_t(shown), notified.end(),
                               [](const auto& ping) { return ping.summary.endsWith(QStringLiteral(" is ready")); });
        });
        const auto& ping = notifications.notified().back();
        if (ping.actions != QStringList{"default", "Open"})
            throw RoadFailed("the ping offers no click: " + ping.actions.join(',').toStdString());
        notifications.click(ping.id);
        walk.until("the pinged edit's editor to open", [&] {
            return walk.log().find("mac-windows: the editor on " + editId + " opens in a window of its own") != std::string::npos;
        });
        walk.waitFor("editor.topBar.save");
        walk.shoot("02-the-ping-opened-the-edit");
    } catch (const RoadFailed& failure) {
        FAIL() << failure.what();
    }
}

} // namespace
