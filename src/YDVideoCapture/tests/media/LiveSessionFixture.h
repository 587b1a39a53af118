#pragma once
// A live session over synthetic devices, its waits on a manual clock, its heat and free
// space scripted and its events recorded, for the live session's tests.

#include "YDVideoCapture/live-session/LiveCaptureSession.h"
#include "platform/capture/testing/SyntheticDevices.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <atomic>
#include <mutex>

namespace YDVideoCapture::testing {

// Counts what the session asks of the audio set-up.
class CountedAudioSession final : public CaptureAudioSession {
public:
    std::atomic<int> saves{0}, restores{0}, allows{0};
    void saveCurrentSetup() override { ++saves; }
    void restoreSavedSetup() override { ++restores; }
    void allowHapticsWhileRecording() override { ++allows; }
};

inline const capture::CameraMode k720{capture::PixelFormat::nv12, {1280, 720}, {30}};
inline const capture::CameraMode k1080{capture::PixelFormat::nv12, {1920, 1080}, {30}};

struct LiveSessionFixture {
    QTemporaryDir folder;
    std::shared_ptr<capture::SyntheticCamera> front =
        std::make_shared<capture::SyntheticCamera>(capture::SyntheticCamera::Options{.id = "front", .modes = {k720, k1080}});
    std::shared_ptr<capture::SyntheticCamera> back = std::make_shared<capture::SyntheticCamera>(
        capture::SyntheticCamera::Options{.id = "back", .modes = {k720}, .zoom = std::nullopt, .hasTorch = false});
    std::shared_ptr<capture::Microphone> microphone =
        std::make_shared<capture::SyntheticMicrophone>(capture::SyntheticMicrophone::Options{.channels = 2});
    std::shared_ptr<capture::SyntheticDevices> devices =
        std::make_shared<capture::SyntheticDevices>(std::vector<std::shared_ptr<capture::Camera>>{front, back}, microphone);
    std::shared_ptr<runtime::ManualClock> clock = std::make_shared<runtime::ManualClock>();
    // What the session's waits run on: the manual clock, unless a test needs real time.
    std::shared_ptr<runtime::Clock> waitClock = clock;
    std::shared_ptr<CountedAudioSession> audio = std::make_shared<CountedAudioSession>();
    std::atomic<machine::ThermalState> heat{machine::ThermalState::nominal};
    std::atomic<std::int64_t> freeBytes{10'000'000'000};
    // What the HEVC probe answers, and how many times it was asked.
    std::atomic<bool> encodesHEVC{false};
    std::atomic<int> hevcProbes{0};
    std::shared_ptr<LiveCaptureSession> session;

    std::mutex mutex;
    std::vector<CaptureEvent> events;

    ~LiveSessionFixture()
    {
        if (!session)
            return;
        // Nothing may report into this fixture once it goes.
        session->setEventHandler(nullptr);
        runtime::test::runTask([this] { return session->stop(); });
    }

    void make()
    {
        LiveCaptureDependencies dependencies;
        dependencies.devices = devices;
        dependencies.clock = waitClock;
        dependencies.thermalState = [this] { return heat.load(); };
        dependencies.freeSpace = [this](const QString&) { return std::optional<std::int64_t>(freeBytes.load()); };
        dependencies.encodesHEVC = [this] {
            ++hevcProbes;
            return encodesHEVC.load();
        };
        session = LiveCaptureSession::make(audio, std::move(dependencies));
        session->setEventHandler([this](const CaptureEvent& event) {
            std::lock_guard lock(mutex);
            events.push_back(event);
        });
    }

    static RecordingSettings p720() { return RecordingSettings{.resolution = CaptureResolution::p720, .stereo = false}; }

    void ready(RecordingSettings settings = p720(), runtime::test::CalledFrom where = {})
    {
        if (!session)
            make();
        runtime::test::runTask([&] { return session->configure(settings); }, runtime::test::defaultWait, where);
        runtime::test::runTask([&] { return session->start(); }, runtime::test::defaultWait, where);
    }

    std::vector<CaptureEvent> seen()
    {
        std::lock_guard lock(mutex);
        return events;
    }
    bool waitForEvent(const CaptureEvent& wanted, std::chrono::milliseconds limit = std::chrono::seconds(20),
                      runtime::test::CalledFrom where = {})
    {
        return runtime::test::runUntil(
            [&] {
                const auto all = seen();
                return std::find(all.begin(), all.end(), wanted) != all.end();
            },
            limit, where, "the event");
    }
    // Whether the session has a frame of the camera to show: before it there is nothing to
    // start a take at.
    bool showsTheCamera()
    {
        return runtime::test::runTask([&] { return session->freezeFrame(); }).has_value();
    }
    // Waits until `count` more camera frames have reached the session (and the takes open
    // then); on the manual clock the wait's limit never passes, so only frames end it. The
    // first may have been taken a moment before the call, the second was taken after it.
    void waitForFrames(int count, runtime::test::CalledFrom where = {})
    {
        for (int frame = 0; frame < count; ++frame)
            runtime::test::runTask([this] { return session->firstFrame(); }, runtime::test::defaultWait, where);
    }
    // Waits until the take's first picture is written, which makes its poster (taken here,
    // once: the wait may look more than once after it came).
    void waitForTheFirstPictureOf(const QUrl& take, runtime::test::CalledFrom where = {})
    {
        bool taken = false;
        ASSERT_TRUE(runtime::test::runUntil(
            [&] {
                taken = taken
                    || runtime::test::runTask([&] { return session->poster(take); }, runtime::test::defaultWait, where)
                           .has_value();
                return taken;
            },
            runtime::test::defaultWait, where, "the take's first picture"));
    }
    // Advances the manual clock and lets the session's queues run what fell due.
    void advance(std::chrono::nanoseconds by, runtime::test::CalledFrom where = {})
    {
        clock->advance(by);
        runtime::test::runTask([this] { return session->setZoom(1); }, runtime::test::defaultWait, where);
    }
    static double hostNow() { return static_cast<double>(capture::monotonicNanoseconds()) / 1e9; }
    QUrl takeURL(const QString& name) const { return QUrl::fromLocalFile(folder.filePath(name)); }
};

} // namespace YDVideoCapture::testing
