#pragma once
// The computer's camera and microphone behind CaptureSessionControlling: cameras through
// V4L2 (the first /dev/video device is the front camera, the second the back one) and
// the microphone through PulseAudio, or the synthetic devices of tests. It applies the
// recording settings (format, frame rate, zoom, torch), feeds every open take writer
// and the speech feed, makes posters and frozen frames, and turns the devices' troubles
// into events:
// - a camera held by another program at start is `interrupted(cameraInUse)`, tried again
//   every 2 s until it runs (then `interruptionEnded`);
// - a camera that goes away (ENODEV, EIO) is `failed` "the camera was disconnected",
//   not restarting; a sound server that goes away is `failed`, restarting: at most 3
//   restarts a minute, 1 s apart, then `failed` for good;
// - a critical thermal state (read every 5 s) is `interrupted(systemPressure)`, its end
//   `interruptionEnded`; a take ends when the disk holds under 100,000,000 bytes, and
//   does not start then (`recordingFailed` "the disk is full"); a disk that fills
//   between two of those checks ends the take the same way, with the whole fragments
//   its file holds (TakeWriter).
// A take starts at the time it was asked for even when its file opens later (the hops
// to the output executor wait behind frames on a busy computer): until its file is
// open, the output keeps the first frame since the earliest start asked for with the
// newest few and up to 2 s of sound, and gives them to it first.
//
//   auto session = LiveCaptureSession::make(std::make_shared<AppAudioSession>());
//   session->setFrameConsumer(listener->feed());
//
// Threads: two serial executors, "YDVideoCapture.session" (devices and settings) and
// "YDVideoCapture.output" (frames, sound, writers, open takes, stills, waiters); the
// callers' operations hop there and back. Delays run on the injected clock. Host times
// are CLOCK_MONOTONIC seconds, which is also the devices' clock.

#include "YDVideoCapture/session/CaptureAudioSession.h"
#include "YDVideoCapture/session/CaptureFrameConsumer.h"
#include "YDVideoCapture/session/CaptureSessionControlling.h"
#include "YDVideoCapture/takes/TakeRecipe.h"
#include "YDVideoCapture/takes/TakeWriter.h"
#include "platform/capture/Devices.h"
#include "platform/machine/ThermalState.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/ThreadSafety.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace YDVideoCapture {

struct LiveCaptureDependencies {
    std::shared_ptr<capture::Devices> devices = capture::systemDevices();
    // The clock the session's waits run on.
    std::shared_ptr<runtime::Clock> clock = runtime::suspendingClock();
    std::function<machine::ThermalState()> thermalState = [] { return machine::readThermalState(); };
    // Bytes free for the volume of a folder; none when it cannot be read (statvfs).
    std::function<std::optional<std::int64_t>(const QString& folder)> freeSpace;
    // Whether HEVC can be encoded at least 1.5 times as fast as real time at 1080 x 1920
    // (asked once per process, on first need).
    std::function<bool()> encodesHEVC;
};

class LiveCaptureSession final : public CaptureSessionControlling,
                                 public std::enable_shared_from_this<LiveCaptureSession> {
    struct Private {};

public:
    static constexpr const char* sessionLabel = "YDVideoCapture.session";
    static constexpr const char* outputLabel = "YDVideoCapture.output";

    static std::shared_ptr<LiveCaptureSession> make(std::shared_ptr<CaptureAudioSession> audio,
                                                    LiveCaptureDependencies dependencies = {});
    LiveCaptureSession(Private, std::shared_ptr<CaptureAudioSession> audio, LiveCaptureDependencies dependencies);
    ~LiveCaptureSession() override;

    void setEventHandler(CaptureEventHandler handler) override;
    runtime::Task<CaptureAccess> requestAccess() override;
    bool hasAccess() const override;
    runtime::Task<CaptureCapabilities> capabilities() override;
    runtime::Task<void> configure(RecordingSettings settings) override;
    runtime::Task<void> start() override;
    runtime::Task<void> firstFrame() override;
    runtime::Task<void> stop() override;
    runtime::Task<void> startTake(QUrl url, double at) override;
    runtime::Task<CaptureTakeResult> stopTake(QUrl url, double at) override;
    runtime::Task<std::optional<QImage>> poster(QUrl url) override;
    runtime::Task<std::optional<QImage>> freezeFrame() override;
    runtime::Task<void> setTorch(bool on) override;
    runtime::Task<void> setZoom(double factor) override;
    std::shared_ptr<CapturePreviewLayer> makePreviewLayer() override;

    // Hands every microphone buffer to `consumer` (none: to nobody), after the takes.
    runtime::Task<void> setFrameConsumer(std::shared_ptr<CaptureFrameConsumer> consumer);

    // Whether HEVC encodes fast enough on this computer: one short 1080 x 1920 encode
    // with libx265 at its fastest preset, timed; true at 1.5 times real time or faster.
    static bool probeHEVC();

    struct Graph;
    struct Output;

private:
    void send(const CaptureEvent& event);
    CaptureAccess accessNow() const;

    // On the session executor.
    std::shared_ptr<capture::Camera> cameraFor(CameraPosition position);
    const capture::CameraDescription& describe(const std::shared_ptr<capture::Camera>& camera);
    std::shared_ptr<capture::Camera> cameraInput(CameraPosition position);
    void microphoneInput();
    void applyCamera(const RecordingSettings& settings);
    void applySound(bool stereo);
    void startCamera();
    void cameraStartFailed(const capture::DeviceError& error);
    void cameraFailed(const capture::DeviceError& error);
    void startSound();
    void soundFailed(const QString& text);
    void startObserving();
    void readHeat();
    TakeRecipe makeRecipe();
    void refreshPreviewMirroring();

    // On the output executor.
    runtime::Task<std::optional<double>> turnOnceSettled();
    void takeOutcome(const QUrl& url, TakeOutcome outcome, bool ranOutOfRoom);
    void endRecordingTake(const QString& reason);
    void endRecordingTakeLater(const QString& reason);
    void finishTurn();
    void callFrameWaiters();
    void cameraFrame(const capture::CameraFrame& frame);
    void checkFreeSpace(std::int64_t frameTime);
    void microphoneBuffer(const capture::AudioBuffer& buffer);
    void makePoster(const QUrl& url, const capture::CameraFrame& frame, double angle);
    void keepForStartingTakes(const capture::CameraFrame& frame);
    void keepForStartingTakes(const capture::AudioBuffer& buffer);
    void giveKeptTo(TakeWriter& writer, std::int64_t from);

    // A start asked for, noted in `startsAsked_` while it lives; it moves with the task
    // that opens the take's file.
    class StartAsked;
    // From the session executor to the output executor: opens the file of a take asked for.
    runtime::Task<void> openTake(QUrl url, std::int64_t from, StartAsked asked);

    // Any thread.
    std::optional<std::int64_t> earliestStartAsked() const;
    void forgetStartAsked(std::int64_t at);

    const std::shared_ptr<CaptureAudioSession> audio_;
    const LiveCaptureDependencies dependencies_;
    const std::shared_ptr<runtime::SerialExecutor> queue_;
    const std::shared_ptr<runtime::SerialExecutor> outputQueue_;
    runtime::Mutex handlerMutex_;
    CaptureEventHandler handler_ TOVO_GUARDED_BY(handlerMutex_);
    // Owned by `queue_`.
    std::unique_ptr<Graph> graph_;
    // Owned by `outputQueue_`.
    std::unique_ptr<Output> output_;
    // The camera in use is the front one: its preview and frozen frames are mirrored.
    std::atomic<bool> frontCamera_{true};
    runtime::Mutex previewsMutex_;
    std::vector<std::weak_ptr<CapturePreviewLayer>> previews_ TOVO_GUARDED_BY(previewsMutex_);
    // The start times (nanoseconds) of takes asked for whose files are not open yet.
    mutable runtime::Mutex startsMutex_;
    std::multiset<std::int64_t> startsAsked_ TOVO_GUARDED_BY(startsMutex_);
};

} // namespace YDVideoCapture
