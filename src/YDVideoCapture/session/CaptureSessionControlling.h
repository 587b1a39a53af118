#pragma once
// The camera session as the camera screen and its recording model see it: access,
// what the cameras can do, the settings in force, running and stopping, takes written
// to files, stills, the torch and the zoom, and a preview. `LiveCaptureSession` is the
// computer's camera and microphone; the welcome showcase brings one without a camera.
//
//   session->setEventHandler([weak](const CaptureEvent& event) { ...hop to the main thread... });
//   if (co_await session->requestAccess() != CaptureAccess::granted) ...
//   co_await session->configure(settings.fitted(co_await session->capabilities()));
//   co_await session->start();
//   co_await session->startTake(url, now());
//   CaptureTakeResult take = co_await session->stopTake(url, now());
//
// Threads: every call is made on the main thread; the asynchronous ones do their work on
// the session's own executors and resume the caller there. A call of any operation is
// accepted while another one is suspended. The event handler is called on whatever
// thread an event arises on (never while the session holds a lock of its own), so it
// must be callable from any thread. Times are host clock seconds (CLOCK_MONOTONIC, the
// suspending clock). Failures: `configure`, `startTake`, `stopTake` throw CaptureError
// (and `configure` and `setTorch` a device's own error, capture::DeviceError); every
// other operation answers with what it has and never throws.

#include "YDVideoCapture/session/CaptureError.h"
#include "YDVideoCapture/session/CaptureEvent.h"
#include "YDVideoCapture/session/CapturePreviewLayer.h"
#include "YDVideoCapture/settings/CaptureCapabilities.h"
#include "YDVideoCapture/settings/RecordingSettings.h"
#include "platform/runtime/Task.h"

#include <QImage>
#include <QSizeF>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace YDVideoCapture {

// A finished take.
struct CaptureTakeResult {
    QUrl url;
    // From the first written frame to the end time, seconds.
    double duration = 0;
    // The upright picture in pixels (after the take's quarter turn).
    QSizeF size;
    bool operator==(const CaptureTakeResult&) const = default;
};

using CaptureEventHandler = std::function<void(const CaptureEvent&)>;

class CaptureSessionControlling {
public:
    virtual ~CaptureSessionControlling() = default;

    // Replaces the handler of the session's own events.
    virtual void setEventHandler(CaptureEventHandler handler) = 0;
    // Asks for the camera, then (when it is allowed) the microphone.
    virtual runtime::Task<CaptureAccess> requestAccess() = 0;
    // Camera and microphone are both usable now; asks nothing.
    virtual bool hasAccess() const = 0;
    // What the cameras and microphone can do; no cameras when there are none.
    virtual runtime::Task<CaptureCapabilities> capabilities() = 0;
    // Puts the settings in force, once no take is ending. While a take records only the
    // camera position (with grid and teleprompter) may change, and only to a camera
    // that offers the current format; anything else throws `notConfigured`. A camera
    // change while running returns once the new camera sent a frame, or after 1.5 s.
    virtual runtime::Task<void> configure(RecordingSettings settings) = 0;
    // Returns once the camera and the microphone are told to run; again does nothing.
    virtual runtime::Task<void> start() = 0;
    // Returns at the next camera frame or after 1.5 s; at once while stopped or with
    // cinematic stabilization.
    virtual runtime::Task<void> firstFrame() = 0;
    // Ends a recording take ("the camera stopped it"), waits until its file is
    // complete, then stops the camera and the microphone.
    virtual runtime::Task<void> stop() = 0;
    // Opens the take file and records from the first camera frame at or after `at`.
    // What comes from `at` on is kept from this call, before the task first runs, so a
    // task started turns later loses none of it. Returns once the file is open. Throws
    // `notConfigured`, `alreadyRecording` or `recordingFailed`.
    virtual runtime::Task<void> startTake(QUrl url, double at) = 0;
    // Ends the take at `at` and returns its result once the file is complete (at once
    // when it had ended by itself). Throws `notRecording` or the writer's failure.
    virtual runtime::Task<CaptureTakeResult> stopTake(QUrl url, double at) = 0;
    // The take's first frame, 160 pixels on its long side; asking takes it out.
    virtual runtime::Task<std::optional<QImage>> poster(QUrl url) = 0;
    // A small, blurred, upright copy of the newest frame, turned and mirrored like the
    // preview; none before a frame came since the last start.
    virtual runtime::Task<std::optional<QImage>> freezeFrame() = 0;
    // Nothing without a camera or a torch.
    virtual runtime::Task<void> setTorch(bool on) = 0;
    // Relative to the wide lens, clamped to what the camera allows.
    virtual runtime::Task<void> setZoom(double factor) = 0;
    // A new layer showing the camera's picture scaled to fill its bounds.
    virtual std::shared_ptr<CapturePreviewLayer> makePreviewLayer() = 0;
};

} // namespace YDVideoCapture
