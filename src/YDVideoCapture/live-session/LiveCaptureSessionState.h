#pragma once
// What LiveCaptureSession's two executors own, and the words and limits both halves of the
// session's code share. Included only by the session's own sources.

#include "YDVideoCapture/live-session/LiveCaptureSession.h"
#include "YDVideoCapture/takes/OpenTakes.h"
#include "YDVideoCapture/takes/TakeWriter.h"
#include "platform/runtime/Logger.h"

#include <QUuid>

#include <cmath>
#include <deque>
#include <map>

namespace YDVideoCapture {

namespace live_capture {

using Clock = runtime::Clock;
using media::MediaTime;
using Takes = OpenTakes<TakeWriter, TakeOutcome>;

inline const runtime::Logger kSessionLog("com.yarrowdune.vovuzu", "capture");

// A take ends when the disk holds less.
constexpr std::int64_t kLeastFreeBytes = 100'000'000;
constexpr std::int64_t kSpaceReadSpacing = 1'000'000'000;
constexpr std::int32_t kNanoseconds = 1'000'000'000;
// The sound the output keeps for a take whose file is not open yet (375 kB a second).
constexpr std::int64_t kSoundKeptForAStart = 2'000'000'000;

inline MediaTime hostTime(double seconds)
{
    return MediaTime(static_cast<std::int64_t>(std::llround(seconds * 1e9)), kNanoseconds);
}

inline std::optional<CaptureTakeResult> resultOf(const TakeOutcome& outcome)
{
    if (const auto* result = std::get_if<CaptureTakeResult>(&outcome))
        return *result;
    return std::nullopt;
}

} // namespace live_capture

// What the session executor owns: the devices, the settings in force, whether the
// capture is wanted and running, and the watchers of heat and of restarts.
struct LiveCaptureSession::Graph {
    RecordingSettings settings = RecordingSettings::standard();
    bool isWanted = false;
    double zoomBase = 1.0;
    bool observing = false;
    std::map<CameraPosition, std::shared_ptr<capture::Camera>> cameraInputs;
    std::map<QString, capture::CameraDescription> descriptions;
    std::shared_ptr<capture::Camera> videoInput;
    std::optional<capture::CameraMode> activeMode;
    double activeRate = 30;
    bool cameraRunning = false;
    bool cameraInterrupted = false;
    std::shared_ptr<runtime::ClockTimer> cameraRetry;
    std::shared_ptr<capture::Microphone> audioInput;
    int soundChannels = 0;
    bool soundRunning = false;
    std::deque<live_capture::Clock::Instant> restarts;
    std::shared_ptr<runtime::ClockTimer> restart;
    std::shared_ptr<runtime::ClockTimer> heatReading;
    bool phoneHot = false;

    ~Graph()
    {
        for (const auto& timer : {cameraRetry, restart, heatReading})
            if (timer)
                timer->cancel();
        if (videoInput)
            videoInput->stop();
        if (audioInput)
            audioInput->stop();
    }
};

// What the output executor owns: the open takes, stills, waiters and the camera turn.
struct LiveCaptureSession::Output {
    live_capture::Takes takes;
    std::shared_ptr<CaptureFrameConsumer> frameConsumer;
    std::optional<capture::CameraFrame> newestFrame;
    std::map<QString, QImage> posters;
    struct Switching {
        std::uint64_t stream = 0;
        std::function<void()> answer;
        std::shared_ptr<runtime::ClockTimer> limit;
    };
    std::optional<Switching> switching;
    struct FrameWaiter {
        std::function<void()> answer;
        std::shared_ptr<runtime::ClockTimer> limit;
    };
    std::map<QUuid, FrameWaiter> frameWaiters;
    std::int64_t spaceReadAt = 0;
    capture::FramePictures stills;
    // Frames of streams other than this one (a stopped camera's last ones) are dropped.
    std::uint64_t stream = 0;
    std::vector<std::weak_ptr<CapturePreviewLayer>> previews;
    // The frames and sound since the earliest start asked for, while its file opens.
    std::deque<capture::CameraFrame> keptFrames;
    std::deque<capture::AudioBuffer> keptSound;
};

} // namespace YDVideoCapture
