// The live session over synthetic devices: capabilities from the cameras' modes, the
// settings a recording take allows to change, the waits for a new camera and for the
// next frame (1.5 s at most), stills, torch and zoom, stopping twice, and the troubles
// it turns into events: a camera held elsewhere, one that goes away, a lost sound
// server and its restarts, heat, a full disk; and a take whose file opens late, or
// whose start waits for a busy main loop, still starts at the time it was asked for.
#include "LiveSessionFixture.h"

#include "YDVideoCapture/model/RecordingModel.h"
#include "platform/media/testing/TestMedia.h"

#include <QFileInfo>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace YDVideoCapture::testing {
namespace {

using namespace std::chrono_literals;

class LiveCaptureSessionTest : public ::testing::Test, protected LiveSessionFixture {};

TEST_F(LiveCaptureSessionTest, CapabilitiesAndAccessComeFromTheDevices)
{
    make();
    const CaptureCapabilities capabilities = runtime::test::runTask([this] { return session->capabilities(); });
    ASSERT_EQ(capabilities.cameras.size(), 2u);
    const auto& frontCamera = capabilities.cameras.at(CameraPosition::front);
    EXPECT_EQ(frontCamera.formats, (std::map<CaptureResolution, std::vector<int>>{{CaptureResolution::p720, {30}},
                                                                                  {CaptureResolution::p1080, {30}}}));
    EXPECT_EQ(frontCamera.lenses, (std::vector<CaptureLens>{CaptureLens::wide(), CaptureLens::telephoto()}));
    EXPECT_EQ(frontCamera.maximumZoom, 5);
    EXPECT_TRUE(frontCamera.hasTorch);
    EXPECT_EQ(capabilities.cameras.at(CameraPosition::back).lenses, std::vector<CaptureLens>{CaptureLens::wide()});
    EXPECT_FALSE(capabilities.supportsHEVC);
    EXPECT_TRUE(capabilities.supportsStereoAudio);
    EXPECT_EQ(runtime::test::runTask([this] { return session->requestAccess(); }), CaptureAccess::granted);

    front->setDenied(true);
    EXPECT_EQ(runtime::test::runTask([this] { return session->requestAccess(); }), CaptureAccess::cameraDenied);
    EXPECT_FALSE(session->hasAccess());
    front->setDenied(false);
    // No sound server: the microphone is refused.
    auto* synthetic = static_cast<capture::SyntheticMicrophone*>(microphone.get());
    synthetic->loseServer();
    EXPECT_EQ(runtime::test::runTask([this] { return session->requestAccess(); }), CaptureAccess::microphoneDenied);
    // No camera at all is not a refusal, with or without a microphone: the empty camera
    // table tells it.
    devices->setCameras({});
    EXPECT_TRUE(runtime::test::runTask([this] { return session->capabilities(); }).cameras.empty());
    EXPECT_EQ(runtime::test::runTask([this] { return session->requestAccess(); }), CaptureAccess::granted);
}

// The HEVC probe encodes frames for as long as it takes: only a camera to film with is
// worth it, not an empty camera table nor a camera that cannot be read.
TEST_F(LiveCaptureSessionTest, TheHEVCProbeRunsOnlyWithACameraToFilmWith)
{
    const struct {
        const char* name;
        std::function<void(LiveSessionFixture&)> cameras;
        bool probes;
    } cases[] = {
        {"two cameras", [](LiveSessionFixture&) {}, true},
        {"one camera", [](LiveSessionFixture& f) { f.devices->setCameras({f.front}); }, true},
        {"no camera", [](LiveSessionFixture& f) { f.devices->setCameras({}); }, false},
        {"a camera that cannot be read",
         [](LiveSessionFixture& f) {
             f.front->setDenied(true);
             f.devices->setCameras({f.front});
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LiveSessionFixture fixture;
        fixture.encodesHEVC = true;
        c.cameras(fixture);
        fixture.make();
        const CaptureCapabilities capabilities =
            runtime::test::runTask([&fixture] { return fixture.session->capabilities(); });
        EXPECT_EQ(fixture.hevcProbes.load(), c.probes ? 1 : 0);
        EXPECT_EQ(capabilities.supportsHEVC, c.probes);
    }
}

TEST_F(LiveCaptureSessionTest, WhileATakeRecordsOnlyTheCameraMayChange)
{
    ready();
    const QUrl take = takeURL(QStringLiteral("take-01.mov"));
    runtime::test::runTask([&] { return session->startTake(take, hostNow()); });
    waitForTheFirstPictureOf(take);
    // The take runs 0.6 s at least from its first picture on.
    std::this_thread::sleep_for(300ms);

    const struct {
        const char* name;
        std::function<void(RecordingSettings&)> change;
        bool allowed;
    } cases[] = {
        {"the grid", [](RecordingSettings& s) { s.showsGrid = true; }, true},
        {"another resolution", [](RecordingSettings& s) { s.resolution = CaptureResolution::p1080; }, false},
        {"another frame rate", [](RecordingSettings& s) { s.frameRate = 60; }, false},
        {"stereo", [](RecordingSettings& s) { s.stereo = true; }, false},
        {"cinematic stabilization", [](RecordingSettings& s) { s.stabilization = CaptureStabilization::cinematic; }, false},
        {"the other camera, which has the format", [](RecordingSettings& s) { s.position = CameraPosition::back; }, true},
    };
    for (const auto& c : cases) {
        RecordingSettings settings = p720();
        c.change(settings);
        bool configured = true;
        try {
            runtime::test::runTask([&] { return session->configure(settings); });
        } catch (const CaptureError& error) {
            EXPECT_EQ(error.code, CaptureError::Code::notConfigured) << c.name;
            configured = false;
        }
        EXPECT_EQ(configured, c.allowed) << c.name;
    }
    // The take went on over the camera change.
    std::this_thread::sleep_for(300ms);
    const CaptureTakeResult result = runtime::test::runTask([&] { return session->stopTake(take, hostNow()); });
    EXPECT_GT(result.duration, 0.4);
    EXPECT_EQ(result.size, QSizeF(1280, 720));
    EXPECT_TRUE(back->isRunning());
    EXPECT_FALSE(front->isRunning());
}

TEST_F(LiveCaptureSessionTest, ACameraChangeWaitsForTheNewCamerasFirstFrameAtMostOneAndAHalfSeconds)
{
    ready();
    // Standard stabilization: back at the new camera's first frame.
    RecordingSettings toBack = p720();
    toBack.position = CameraPosition::back;
    runtime::test::runTask([&] { return session->configure(toBack); });
    EXPECT_GT(back->framesSent(), 0);

    // A new camera that sends nothing: the wait ends 1.5 s on.
    front->setStalled(true);
    auto turning = runtime::spawnOnMain([&] { return session->configure(p720()); });
    runtime::test::runUntil([&] { return clock->pendingCount() > 1; });
    runtime::test::drainEvents();
    EXPECT_FALSE(turning.isFinished());
    clock->advance(1400ms);
    runtime::test::drainEvents();
    EXPECT_FALSE(turning.isFinished());
    clock->advance(100ms);
    runtime::test::runUntilDone(turning);

    // Cinematic: at once.
    RecordingSettings cinematic = toBack;
    cinematic.stabilization = CaptureStabilization::cinematic;
    back->setStalled(true);
    runtime::test::runTask([&] { return session->configure(cinematic); });
}

TEST_F(LiveCaptureSessionTest, FirstFrameWaitsForTheNextFrameOrOneAndAHalfSeconds)
{
    make();
    runtime::test::runTask([&] { return session->configure(p720()); });
    // Not running: at once.
    runtime::test::runTask([&] { return session->firstFrame(); });
    runtime::test::runTask([&] { return session->start(); });
    const auto sent = front->framesSent();
    runtime::test::runTask([&] { return session->firstFrame(); });
    EXPECT_GT(front->framesSent(), sent);

    front->setStalled(true);
    // The heat reading's timer is the only one until the wait begins.
    ASSERT_EQ(clock->pendingCount(), 1u);
    auto waiting = runtime::spawnOnMain([&] { return session->firstFrame(); });
    runtime::test::runUntil([&] { return clock->pendingCount() > 1; });
    EXPECT_FALSE(waiting.isFinished());
    clock->advance(1500ms);
    runtime::test::runUntilDone(waiting);
}

TEST_F(LiveCaptureSessionTest, StillsComeFromFramesSinceTheLastStart)
{
    make();
    EXPECT_FALSE(runtime::test::runTask([&] { return session->freezeFrame(); }));
    ready();
    waitForFrames(1);
    const auto frozen = runtime::test::runTask([&] { return session->freezeFrame(); });
    ASSERT_TRUE(frozen);
    EXPECT_EQ(frozen->size(), QSize(320, 180));

    const QUrl take = takeURL(QStringLiteral("take-01.mov"));
    runtime::test::runTask([&] { return session->startTake(take, hostNow()); });
    waitForFrames(2);
    runtime::test::runTask([&] { return session->stopTake(take, hostNow()); });
    const auto poster = runtime::test::runTask([&] { return session->poster(take); });
    ASSERT_TRUE(poster);
    EXPECT_EQ(poster->size(), QSize(160, 90));
    EXPECT_FALSE(runtime::test::runTask([&] { return session->poster(take); }));

    runtime::test::runTask([&] { return session->stop(); });
    EXPECT_FALSE(runtime::test::runTask([&] { return session->freezeFrame(); }));
}

TEST_F(LiveCaptureSessionTest, StoppingTwiceStopsAndRestoresOnce)
{
    ready();
    EXPECT_EQ(audio->saves, 1);
    runtime::test::runTask([&] { return session->stop(); });
    runtime::test::runTask([&] { return session->stop(); });
    EXPECT_EQ(audio->restores, 1);
    EXPECT_FALSE(front->isRunning());
    // And starts again.
    runtime::test::runTask([&] { return session->start(); });
    EXPECT_TRUE(front->isRunning());
    EXPECT_EQ(audio->saves, 2);
}

TEST_F(LiveCaptureSessionTest, TorchAndZoomReachTheCamera)
{
    ready();
    runtime::test::runTask([&] { return session->setZoom(2.5); });
    EXPECT_EQ(front->zoom(), 250);
    runtime::test::runTask([&] { return session->setZoom(40); });
    EXPECT_EQ(front->zoom(), 500);
    runtime::test::runTask([&] { return session->setTorch(true); });
    EXPECT_TRUE(front->torch());
    // The back camera has neither: nothing happens, nothing fails.
    RecordingSettings toBack = p720();
    toBack.position = CameraPosition::back;
    runtime::test::runTask([&] { return session->configure(toBack); });
    runtime::test::runTask([&] { return session->setTorch(true); });
    runtime::test::runTask([&] { return session->setZoom(3); });
}

TEST_F(LiveCaptureSessionTest, AFullDiskEndsTheTake)
{
    freeBytes = 100'000'000;
    ready();
    const QUrl take = takeURL(QStringLiteral("take-01.mov"));
    runtime::test::runTask([&] { return session->startTake(take, hostNow()); });
    waitForTheFirstPictureOf(take);
    std::this_thread::sleep_for(1200ms);
    EXPECT_TRUE(seen().empty());
    freeBytes = 99'999'999;
    ASSERT_TRUE(waitForEvent(CaptureEvent::takeEnded(QStringLiteral("the disk is full"))));
    const CaptureTakeResult ended = runtime::test::runTask([&] { return session->stopTake(take, hostNow()); });
    EXPECT_GT(ended.duration, 1.0);
    EXPECT_THROW(runtime::test::runTask([&] { return session->stopTake(take, hostNow()); }), CaptureError);
    // With the disk that full already, the next take does not start at all.
    const QUrl next = takeURL(QStringLiteral("take-02.mov"));
    try {
        runtime::test::runTask([&] { return session->startTake(next, hostNow()); });
        ADD_FAILURE() << "a take started on a full disk";
    } catch (const CaptureError& error) {
        EXPECT_TRUE(error.isDiskFull()) << error.what();
    }
    EXPECT_FALSE(QFileInfo::exists(next.toLocalFile()));
}

// Holds the output executor in its next sound buffer while closed, as a busy computer
// keeps it from its queue: what the devices send meanwhile waits behind it.
class OutputGate final : public CaptureFrameConsumer {
public:
    void close()
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    void open()
    {
        {
            std::lock_guard lock(mutex_);
            closed_ = false;
        }
        changed_.notify_all();
    }
    bool holds()
    {
        std::lock_guard lock(mutex_);
        return holding_;
    }
    void consume(const capture::AudioBuffer&) override
    {
        std::unique_lock lock(mutex_);
        holding_ = closed_;
        changed_.wait(lock, [this] { return !closed_; });
        holding_ = false;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool closed_ = false;
    bool holding_ = false;
};

// A take asked for while the output executor is held opens its file after the frames and
// sound since the time asked for went by: it still starts at that time, its sound with it,
// though more frames came than the writer takes at once.
TEST_F(LiveCaptureSessionTest, ATakeOpenedLateStartsAtTheTimeAskedForWithItsSound)
{
    ready();
    // Asked for once the camera is seen, as a user does: a take asked for before the
    // camera's first frame (which a busy computer delays) starts at that frame.
    ASSERT_TRUE(runtime::test::runUntil([&] { return showsTheCamera(); })) << "the camera sent no frame";
    auto gate = std::make_shared<OutputGate>();
    runtime::test::runTask([&] { return session->setFrameConsumer(gate); });
    gate->close();
    struct Opens {
        OutputGate& gate;
        ~Opens() { gate.open(); }
    } opens{*gate};
    ASSERT_TRUE(runtime::test::runUntil([&] { return gate->holds(); })) << "the sound reached the gate";
    const double asked = hostNow();
    const std::int64_t sent = front->framesSent();
    const std::int64_t wanted = sent + 2 * TakeWriter::framesAtOnce;
    ASSERT_TRUE(runtime::test::runUntil([&] { return front->framesSent() >= wanted; }))
        << "the camera sent " << front->framesSent() - sent << " frames behind the gate";
    const QUrl take = takeURL(QStringLiteral("take-01.mov"));
    const auto started = runtime::spawnOnMain([&] { return session->startTake(take, asked); });
    // The take is asked for; its file opens once the gate lets the queue go.
    runtime::test::drainEvents();
    gate->open();
    runtime::test::runUntilDone(started);
    waitForFrames(3);
    const double stopped = hostNow();
    const CaptureTakeResult result = runtime::test::runTask([&] { return session->stopTake(take, stopped); });
    EXPECT_NEAR(result.duration, stopped - asked, 2.0 / 30);

    const QStringList streams =
        media::testing::probeFile(take.toLocalFile(), QStringLiteral("stream=codec_type,duration"));
    ASSERT_EQ(streams.size(), 2) << streams.join(u'|').toStdString();
    EXPECT_NEAR(streams[0].split(u',').value(1).toDouble(), result.duration, 1.0 / 30) << streams[0].toStdString();
    // The sound from the start: without what came behind the gate it would be shorter by it.
    EXPECT_NEAR(streams[1].split(u',').value(1).toDouble(), result.duration, 0.1) << streams[1].toStdString();
}

// The user's press is the take's start though the main loop that starts the take is held
// at that moment (a long paint, a busy handler): what the camera and the microphone sent
// meanwhile is the take's opening, so its file is as long as the take the user sees.
TEST_F(LiveCaptureSessionTest, ATakeAskedForWhileTheMainLoopIsHeldStartsAtTheAsk)
{
    make();
    RecordingConfiguration configuration;
    configuration.directory = QUrl::fromLocalFile(folder.path());
    configuration.defaults.resolution = CaptureResolution::p720;
    auto model = RecordingModel::make(configuration, session, nullptr, TakeStore(configuration.directory),
                                      [] { return hostNow(); });
    runtime::test::runTask([&] { return model->start(); });
    ASSERT_TRUE(runtime::test::runUntil([&] { return showsTheCamera(); })) << "the camera sent no frame";

    const double asked = hostNow();
    model->startRecording();
    ASSERT_TRUE(model->phase().is<RecordingModel::Phase::Recording>());
    // Held, without a turn of the loop, until the camera has sent twice what the take's
    // writer takes at once: the frames go to the session's own threads meanwhile.
    const std::int64_t sent = front->framesSent();
    const auto giveUp = std::chrono::steady_clock::now() + runtime::test::defaultWait;
    while (front->framesSent() < sent + 2 * TakeWriter::framesAtOnce && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(5ms);
    ASSERT_GE(front->framesSent(), sent + 2 * TakeWriter::framesAtOnce) << "the camera stopped sending";

    waitForFrames(3);
    const double stopped = hostNow();
    model->stopRecording();
    ASSERT_TRUE(runtime::test::runUntil(
        [&] { return !model->takes().empty() && !model->isClosing(model->takes().back().id); }))
        << "the take's file was not finished";
    ASSERT_EQ(model->takes().size(), 1u) << model->message().value_or(QString()).toStdString();
    // The take the user sees is its file's, from the press to the stop.
    const RecordedTake& take = model->takes().front();
    EXPECT_NEAR(take.duration, stopped - asked, 2.0 / 30);
    const QStringList streams =
        media::testing::probeFile(take.url.toLocalFile(), QStringLiteral("stream=codec_type,duration"));
    ASSERT_EQ(streams.size(), 2) << streams.join(u'|').toStdString();
    EXPECT_NEAR(streams[0].split(u',').value(1).toDouble(), take.duration, 2.0 / 30) << streams[0].toStdString();
    EXPECT_NEAR(streams[1].split(u',').value(1).toDouble(), take.duration, 0.1) << streams[1].toStdString();
}

TEST_F(LiveCaptureSessionTest, ACameraHeldElsewhereIsRetriedEveryTwoSeconds)
{
    make();
    runtime::test::runTask([&] { return session->configure(p720()); });
    front->holdElsewhere(2);
    runtime::test::runTask([&] { return session->start(); });
    EXPECT_EQ(seen(), std::vector<CaptureEvent>{CaptureEvent::interrupted(CaptureInterruption::cameraInUse)});
    advance(2s);
    EXPECT_FALSE(front->isRunning());
    advance(2s);
    EXPECT_TRUE(front->isRunning());
    EXPECT_EQ(seen().back(), CaptureEvent::interruptionEnded());
    EXPECT_EQ(front->startCount(), 3);
}

TEST_F(LiveCaptureSessionTest, ACameraThatGoesAwayFailsForGoodAndEndsTheTake)
{
    ready();
    const QUrl take = takeURL(QStringLiteral("take-01.mov"));
    runtime::test::runTask([&] { return session->startTake(take, hostNow()); });
    waitForTheFirstPictureOf(take);
    std::this_thread::sleep_for(500ms);
    // The take's last frame is taken after that half second.
    waitForFrames(2);
    front->unplug();
    ASSERT_TRUE(waitForEvent(CaptureEvent::failed(QStringLiteral("the camera was disconnected"), false)));
    // The take ends at the last frame that came.
    ASSERT_TRUE(waitForEvent(CaptureEvent::takeEnded(QStringLiteral("the camera was disconnected"))));
    const CaptureTakeResult kept = runtime::test::runTask([&] { return session->stopTake(take, hostNow()); });
    EXPECT_GT(kept.duration, 0.3);
    EXPECT_TRUE(QFileInfo::exists(take.toLocalFile()));
}

TEST_F(LiveCaptureSessionTest, ALostSoundServerRestartsAtMostThreeTimesAMinute)
{
    ready();
    auto* synthetic = static_cast<capture::SyntheticMicrophone*>(microphone.get());
    const CaptureEvent restarting = CaptureEvent::failed(QStringLiteral("the sound server went away"), true);
    for (int restart = 1; restart <= 3; ++restart) {
        synthetic->loseServer();
        ASSERT_TRUE(waitForEvent(restarting)) << restart;
        synthetic->restoreServer();
        advance(1s);
        runtime::test::runUntil([&] { return synthetic->isRunning(); });
        EXPECT_EQ(synthetic->startCount(), 1 + restart);
        std::lock_guard lock(mutex);
        events.clear();
    }
    synthetic->loseServer();
    ASSERT_TRUE(waitForEvent(CaptureEvent::failed(QStringLiteral("the sound server went away"), false)));
    synthetic->restoreServer();
    advance(5s);
    EXPECT_FALSE(synthetic->isRunning());
    // Opened again a minute later, the sound may restart again.
    runtime::test::runTask([&] { return session->stop(); });
    advance(60s);
    runtime::test::runTask([&] { return session->start(); });
    ASSERT_TRUE(synthetic->isRunning());
    synthetic->loseServer();
    EXPECT_TRUE(waitForEvent(restarting));
}

TEST_F(LiveCaptureSessionTest, HeatIsAnInterruptionUntilTheComputerCools)
{
    heat = machine::ThermalState::serious;
    ready();
    advance(5s);
    EXPECT_TRUE(seen().empty());
    heat = machine::ThermalState::critical;
    advance(5s);
    EXPECT_EQ(seen(), std::vector<CaptureEvent>{CaptureEvent::interrupted(CaptureInterruption::systemPressure)});
    advance(5s);
    EXPECT_EQ(seen().size(), 1u);
    heat = machine::ThermalState::fair;
    advance(5s);
    EXPECT_EQ(seen().back(), CaptureEvent::interruptionEnded());
    // Heat never stops the capture by itself.
    EXPECT_TRUE(front->isRunning());
}

} // namespace
} // namespace YDVideoCapture::testing
