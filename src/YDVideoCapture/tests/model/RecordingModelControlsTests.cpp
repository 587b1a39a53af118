// The recording model's controls: the camera switch (also while recording, when the
// other camera keeps the format), the light, zoom within the lenses, quality between
// 1080p and 4K kept between screens, the safe zone, the grid, the teleprompter and its
// marks, and the tip.
#include "ModelFixture.h"

#include "platform/capture/DeviceError.h"

namespace YDVideoCapture::testing {
namespace {

using Phase = RecordingModel::Phase;
using Event = RecordingModel::Event;

// Drives the model's control methods and checks the settings, words, kept choices and session
// calls they lead to. Each test inherits one ModelFixture and builds further local ones when it
// needs another starting state, so no two models share a session, store, clock or folder. The
// usual path is make() when the configuration has to differ, then start(), which makes a default
// model if there is none, then the control itself, run through runTask when it is asynchronous.
// The cameras a session offers are set before start(), which asks for them; failures and holds are
// set after it, because start() also configures the session.
class RecordingModelControlsTest : public ::testing::Test, protected ModelFixture {};

// Every row runs on two fresh models, one without the quality feature and one with it, so no row
// sees a resolution an earlier row stored.
TEST_F(RecordingModelControlsTest, QualityMovesBetween1080pAnd4KAndIsKept)
{
    // The toggle goes up to 4K from anything below it and comes down to 1080p, so 720p is a place
    // to start from but not one to return to. Only the way up has words, since only it makes
    // uploads bigger.
    const struct {
        CaptureResolution from;
        CaptureResolution to;
        std::optional<QString> message;
    } cases[] = {
        {CaptureResolution::p720, CaptureResolution::p2160,
         QStringLiteral("4K: a sharper picture, and about 3 times bigger uploads.")},
        {CaptureResolution::p2160, CaptureResolution::p1080, std::nullopt},
        {CaptureResolution::p1080, CaptureResolution::p2160,
         QStringLiteral("4K: a sharper picture, and about 3 times bigger uploads.")},
    };
    for (const auto& c : cases) {
        ModelFixture fixture;
        // Only the quality feature is taken away, so a resolution that stays put can be put down
        // to that feature alone.
        fixture.make([&](RecordingConfiguration& configuration) {
            configuration.features = RecordingFeatures::all.subtracting(RecordingFeatures::quality);
            configuration.defaults.resolution = c.from;
        });
        // Without the feature: nothing.
        fixture.start();
        runtime::test::runTask([&] { return fixture.model->toggleQuality(); });
        EXPECT_EQ(fixture.model->settings().resolution, c.from);

        ModelFixture offered;
        offered.make([&](RecordingConfiguration& configuration) { configuration.defaults.resolution = c.from; });
        offered.start();
        runtime::test::runTask([&] { return offered.model->toggleQuality(); });
        EXPECT_EQ(offered.model->settings().resolution, c.to);
        EXPECT_EQ(offered.model->pickedResolution(), c.to);
        EXPECT_EQ(offered.model->message(), c.message);
        // The choice is stored as its raw text under the key that start() reads, which is how the
        // next screen opens in the same quality.
        EXPECT_EQ(offered.kept->value<QString>(QStringLiteral("YDVideoCapture.resolution")),
                  YDVideoEditModel::toRaw(c.to));
        EXPECT_FALSE(offered.model->isChangingQuality());
    }
}

// Three reasons for the quality to stay: the camera lacks a format, a take is running, or the
// session refuses the new configuration.
TEST_F(RecordingModelControlsTest, QualityStaysWhileRecordingOrWithoutBothFormats)
{
    // The model opens on the front camera, so that is the one that has to lose 4K, and it has to
    // lose it before start() asks for the capabilities.
    session->capabilitiesAnswer.cameras[CameraPosition::front].formats.erase(CaptureResolution::p2160);
    start();
    EXPECT_FALSE(model->offersQualityChoice());
    runtime::test::runTask([this] { return model->toggleQuality(); });
    EXPECT_EQ(model->settings().resolution, CaptureResolution::p1080);

    ModelFixture recording;
    recording.start();
    recording.model->startRecording();
    recording.settle();
    runtime::test::runTask([&] { return recording.model->toggleQuality(); });
    EXPECT_EQ(recording.model->settings().resolution, CaptureResolution::p1080);
    // The single configure is the one from start(). A second would mean the session was
    // reconfigured in the middle of a take.
    EXPECT_EQ(recording.session->count("configure"), 1);

    // A configure that fails leaves the settings.
    ModelFixture failing;
    failing.start();
    // Queued after start(), whose own configure would otherwise meet the failure and leave the
    // model unavailable.
    failing.session->configureFailures.push_back(std::make_exception_ptr(CaptureError(CaptureError::Code::notConfigured)));
    runtime::test::runTask([&] { return failing.model->toggleQuality(); });
    EXPECT_EQ(failing.model->settings().resolution, CaptureResolution::p1080);
    EXPECT_EQ(failing.model->message(), QStringLiteral("The quality couldn't change."));
}

// The first half makes a real switch with no take running; the table then asks only whether a
// switch is allowed during a take.
TEST_F(RecordingModelControlsTest, SwitchingCamerasKeepsThePickedQualityAndNeedsTheFormatWhileRecording)
{
    start();
    runtime::test::runTask([this] { return model->toggleQuality(); });
    // Zoomed away from 1 so that the reset to 1.0 after the switch can be seen.
    runtime::test::runTask([this] { return model->setZoom(2); });
    ASSERT_EQ(model->settings().resolution, CaptureResolution::p2160);
    runtime::test::runTask([this] { return model->switchCamera(); });
    EXPECT_EQ(model->settings().position, CameraPosition::back);
    // Looks at what the session was last handed, not only at the model's settings, so 4K is known
    // to have reached the back camera.
    EXPECT_EQ(session->configured.back().resolution, CaptureResolution::p2160);
    EXPECT_EQ(model->zoom(), 1.0);
    EXPECT_FALSE(model->heldFrame());
    EXPECT_FALSE(model->isSwitchingCamera());

    // While recording only to a camera that offers the current resolution at the rate.
    const struct {
        const char* name;
        // Edits the back camera, the one a switch would go to. Offering only 60 at 1080p fails the
        // rate, and erasing 1080p fails the resolution; the front camera stays able to record in
        // each row.
        std::function<void(CaptureCapabilities&)> cameras;
        bool switches;
    } cases[] = {
        {"the other camera offers it", [](CaptureCapabilities&) {}, true},
        {"the other camera lacks the rate",
         [](CaptureCapabilities& c) { c.cameras[CameraPosition::back].formats[CaptureResolution::p1080] = {60}; }, false},
        {"the other camera lacks the resolution",
         [](CaptureCapabilities& c) { c.cameras[CameraPosition::back].formats.erase(CaptureResolution::p1080); }, false},
    };
    for (const auto& c : cases) {
        ModelFixture fixture;
        c.cameras(fixture.session->capabilitiesAnswer);
        fixture.start();
        fixture.model->startRecording();
        fixture.settle();
        EXPECT_EQ(fixture.model->canSwitchCamera(), c.switches) << c.name;
        // False in every row, as a take is already running; being allowed to switch doesn't allow
        // a second take.
        EXPECT_FALSE(fixture.model->canStartTake()) << c.name;
    }
}

// A failed configure must leave the old position, some words and no held still. The second half
// stops a switch halfway to look at the state in between.
TEST_F(RecordingModelControlsTest, AFailedSwitchKeepsTheCameraAndSaysSo)
{
    start();
    session->configureFailures.push_back(std::make_exception_ptr(CaptureError(CaptureError::Code::unavailable)));
    runtime::test::runTask([this] { return model->switchCamera(); });
    EXPECT_EQ(model->settings().position, CameraPosition::front);
    EXPECT_EQ(model->message(), QStringLiteral("The camera couldn't switch."));
    EXPECT_FALSE(model->heldFrame());

    // During a switch no take starts.
    session->holdConfigure = true;
    // Spawned instead of run to its end: the switch can't finish until the configure is released,
    // so runTask would wait for it in vain.
    auto switching = runtime::spawnOnMain([this] { return model->switchCamera(); });
    // Lets the switch get as far as the held configure, where the still covers the live picture.
    settle();
    EXPECT_TRUE(model->isSwitchingCamera());
    EXPECT_TRUE(model->heldFrame());
    EXPECT_FALSE(model->canStartTake());
    // Asked for directly, because startRecording() has to refuse by itself and not rely on a
    // button being disabled.
    model->startRecording();
    EXPECT_TRUE(phaseIs<Phase::Ready>());
    session->releaseConfigures();
    runtime::test::runUntilDone(switching);
    EXPECT_TRUE(model->canStartTake());
}

// The lower end depends on the lenses: 0.5 with an ultra wide, 1 with no lenses listed. The upper
// end in these rows is 6, so 100 becomes 6, while 2.5 lies inside and passes unchanged.
TEST_F(RecordingModelControlsTest, ZoomStaysWithinTheLensesAndTheCamerasReach)
{
    const struct {
        std::vector<CaptureLens> lenses;
        double asked;
        double zoom;
    } cases[] = {
        {{CaptureLens::ultraWide(), CaptureLens::wide()}, 0.3, 0.5},
        {{CaptureLens::wide(), CaptureLens::telephoto()}, 100, 6},
        {{}, 0.2, 1},
        {{CaptureLens::wide()}, 2.5, 2.5},
    };
    for (const auto& c : cases) {
        ModelFixture fixture;
        fixture.session->capabilitiesAnswer.cameras[CameraPosition::front].lenses = c.lenses;
        fixture.start();
        runtime::test::runTask([&] { return fixture.model->setZoom(c.asked); });
        EXPECT_EQ(fixture.model->zoom(), c.zoom) << c.asked;
        // The session gets the limited value, not the asked one, and gets it once; start() sends
        // no zoom of its own.
        EXPECT_EQ(fixture.session->zooms, std::vector<double>{c.zoom}) << c.asked;
    }
}

TEST_F(RecordingModelControlsTest, TheLightNeedsATorchAndSaysWhenItFails)
{
    start();
    // The front camera has no torch.
    runtime::test::runTask([this] { return model->setTorch(true); });
    EXPECT_FALSE(model->torchOn());
    // The session wasn't asked at all, so a camera without a torch is no failure and gets no
    // words.
    EXPECT_TRUE(session->torches.empty());
    EXPECT_FALSE(model->message());

    ModelFixture back;
    back.make([](RecordingConfiguration& configuration) { configuration.defaults.position = CameraPosition::back; });
    back.start();
    runtime::test::runTask([&] { return back.model->setTorch(true); });
    EXPECT_TRUE(back.model->torchOn());
    // The light is already on here, so a refused change has to leave torchOn() at true, the state
    // the device is still in.
    back.session->torchFailure = std::make_exception_ptr(capture::DeviceError(EIO, QStringLiteral("no")));
    runtime::test::runTask([&] { return back.model->setTorch(false); });
    EXPECT_TRUE(back.model->torchOn());
    EXPECT_EQ(back.model->message(), QStringLiteral("The light couldn't turn on."));

    // During a quality change: nothing, and no words.
    back.session->torchFailure = nullptr;
    back.session->holdConfigure = true;
    // From here the model runs with no change listener, which it has to allow.
    back.model->onChange = nullptr;
    auto changing = runtime::spawnOnMain([&] { return back.model->toggleQuality(); });
    back.settle();
    const auto torches = back.session->torches.size();
    // This returns while the quality change is still held, so setTorch() gives up at once instead
    // of waiting its turn.
    runtime::test::runTask([&] { return back.model->setTorch(false); });
    EXPECT_EQ(back.session->torches.size(), torches);
    back.session->releaseConfigures();
    runtime::test::runUntilDone(changing);
}

// Three steps make a full round from no zone back to none. Choosing none removes the stored key
// instead of storing an empty choice.
TEST_F(RecordingModelControlsTest, TheSafeZoneCyclesAndIsKept)
{
    start();
    EXPECT_EQ(model->safeZone(), std::nullopt);
    model->cycleSafeZone();
    EXPECT_EQ(model->safeZone(), YDVideoEditModel::SafeZone::Platform::tikTok);
    EXPECT_EQ(kept->value<QString>(QStringLiteral("YDVideoEditor.safeZonePlatform")), QStringLiteral("tikTok"));
    model->cycleSafeZone();
    model->cycleSafeZone();
    EXPECT_EQ(model->safeZone(), std::nullopt);
    EXPECT_FALSE(kept->value<QString>(QStringLiteral("YDVideoEditor.safeZonePlatform")));
    // Another screen chose one: the next refresh shows it.
    kept->set(QStringLiteral("YDVideoEditor.safeZonePlatform"), QStringLiteral("reels"));
    // The local count hides the fixture's member of the same name, hence this->changes below. The
    // first refresh finds "reels" and reports one change; the second finds nothing new and reports
    // none.
    const int changes = this->changes;
    model->refreshSafeZone();
    EXPECT_EQ(model->safeZone(), YDVideoEditModel::SafeZone::Platform::reels);
    EXPECT_EQ(this->changes, changes + 1);
    model->refreshSafeZone();
    EXPECT_EQ(this->changes, changes + 1);
}

TEST_F(RecordingModelControlsTest, TheTeleprompterStepsOnlyWithAScriptAndWithinItsRange)
{
    make([](RecordingConfiguration& configuration) {
        configuration.teleprompterScript = QStringLiteral("\n\n  Hello there, world.\n");
        // Marks are a start and a length in the untrimmed script, whose first four characters are
        // dropped. {0, 3} lies wholly within them and goes; {2, 7} covers 2 to 8 and keeps 4 to 8,
        // giving {0, 5}; {10, 5} only shifts to {6, 5}; {18, 10} shifts to 14 and is cut at the
        // trimmed text's length of 19, giving {14, 5}.
        configuration.teleprompterMarks = {{0, 3}, {2, 7}, {10, 5}, {18, 10}};
        // 2.0 is the top of the speed range, so a step faster changes nothing and reports nothing,
        // while a step slower gives 1.9.
        configuration.defaults.teleprompter.speed = 2.0;
    });
    start();
    EXPECT_EQ(model->trimmedScript(), QStringLiteral("Hello there, world."));
    // Leading line breaks and spaces shift the marks; a mark within them is dropped.
    EXPECT_EQ(model->trimmedMarks(), (std::vector<ui::TextRange>{{0, 5}, {6, 5}, {14, 5}}));
    EXPECT_TRUE(model->showsTeleprompter());
    int changes = this->changes;
    model->stepTeleprompter(TeleprompterStep::faster);
    EXPECT_EQ(model->settings().teleprompter.speed, 2.0);
    EXPECT_EQ(this->changes, changes);
    model->stepTeleprompter(TeleprompterStep::slower);
    EXPECT_NEAR(model->settings().teleprompter.speed, 1.9, 1e-9);
    model->toggleTeleprompter();
    EXPECT_FALSE(model->showsTeleprompter());

    ModelFixture blank;
    // A script of nothing but white space counts as no script, so steps and the toggle leave the
    // standard settings alone and report no change.
    blank.make([](RecordingConfiguration& configuration) { configuration.teleprompterScript = QStringLiteral(" \n\t"); });
    blank.start();
    EXPECT_FALSE(blank.model->hasScript());
    changes = blank.changes;
    blank.model->stepTeleprompter(TeleprompterStep::larger);
    blank.model->toggleTeleprompter();
    EXPECT_EQ(blank.model->settings().teleprompter, TeleprompterSettings::standard());
    EXPECT_EQ(blank.changes, changes);
}

TEST_F(RecordingModelControlsTest, TheTipClosesOnceWhileItIsShown)
{
    // With 1 here the tip is gone after one recorded take, and closing it then is no act of the
    // user's: no event, and tipClosed() stays false.
    make([](RecordingConfiguration& configuration) { configuration.tip = RecordingTip{QStringLiteral("Look up"), 1}; });
    start();
    EXPECT_TRUE(model->showsTip());
    record(1);
    EXPECT_FALSE(model->showsTip());
    // Drops the event of the take just recorded, so that the list shows only what closeTip() adds.
    events.clear();
    model->closeTip();
    EXPECT_FALSE(model->tipClosed());
    EXPECT_TRUE(events.empty());

    ModelFixture open;
    open.make([](RecordingConfiguration& configuration) { configuration.tip = RecordingTip{QStringLiteral("Look up"), 2}; });
    open.start();
    open.model->closeTip();
    EXPECT_TRUE(open.model->tipClosed());
    EXPECT_EQ(open.events, (std::vector<Event>{Event::ClosedTip{}}));
    // Closing again is harmless: the event is reported for the first close only.
    open.model->closeTip();
    EXPECT_EQ(open.events.size(), 1u);
}

// The grid starts hidden, so one toggle shows it; without the feature the same call leaves it
// hidden.
TEST_F(RecordingModelControlsTest, TheGridTogglesWithItsFeature)
{
    start();
    model->toggleGrid();
    EXPECT_TRUE(model->settings().showsGrid);
    ModelFixture without;
    without.make([](RecordingConfiguration& configuration) {
        configuration.features = RecordingFeatures::all.subtracting(RecordingFeatures::grid);
    });
    without.start();
    without.model->toggleGrid();
    EXPECT_FALSE(without.model->settings().showsGrid);
}

} // namespace
} // namespace YDVideoCapture::testing
