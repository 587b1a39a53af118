#pragma once
// A camera session for tests of what drives one (the recording model, the recording
// screen): every call is recorded, every answer is scripted, and the take calls can be
// held open so a test decides when they return. It never touches a device.
//
//   auto session = std::make_shared<FakeCaptureSession>();
//   session->capabilitiesAnswer = FakeCaptureSession::twoCameras();
//   session->holdStopTake = true;  ...  session->releaseStopTakes();
//   session->send(CaptureEvent::interrupted(CaptureInterruption::cameraInUse));
//
// Main thread only.

#include "YDVideoCapture/session/CaptureSessionControlling.h"
#include "platform/runtime/Continuation.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace YDVideoCapture::testing {

class FakeCaptureSession final : public CaptureSessionControlling {
public:
    // Front and back cameras offering 720p, 1080p and 4K at 30 and 60, lenses 1× and 2×,
    // zoom to 6×, a torch at the back only; HEVC and stereo.
    static CaptureCapabilities twoCameras();

    // Answers.
    CaptureAccess accessAnswer = CaptureAccess::granted;
    CaptureCapabilities capabilitiesAnswer = twoCameras();
    // Thrown by the next configure calls, in order; none: configured.
    std::deque<std::exception_ptr> configureFailures;
    std::exception_ptr startTakeFailure;
    std::exception_ptr stopTakeFailure;
    std::exception_ptr torchFailure;
    // The take's result: its duration (else the stop time less the start time) and size.
    std::optional<double> takeDuration;
    QSizeF takeSize{1080, 1920};
    std::optional<QImage> posterAnswer = QImage(9, 16, QImage::Format_RGB32);
    std::optional<QImage> freezeAnswer = QImage(9, 16, QImage::Format_RGB32);
    // Held calls return only when released.
    bool holdStartTake = false;
    bool holdStopTake = false;
    bool holdConfigure = false;
    // startTake makes an empty file at the take's URL, as a real session does.
    bool makesFiles = true;

    // What was asked, in order: "requestAccess", "capabilities", "configure", "start",
    // "firstFrame", "stop", "startTake", "stopTake", "poster", "freezeFrame", "setTorch",
    // "setZoom".
    QStringList calls;
    std::vector<RecordingSettings> configured;
    std::vector<QUrl> startedTakes;
    std::vector<std::pair<QUrl, double>> stoppedTakes;
    std::vector<double> zooms;
    std::vector<bool> torches;
    CaptureEventHandler handler;

    void releaseStartTakes();
    void releaseStopTakes();
    void releaseConfigures();
    void send(const CaptureEvent& event);
    int count(const QString& call) const { return static_cast<int>(calls.count(call)); }

    void setEventHandler(CaptureEventHandler handler) override;
    runtime::Task<CaptureAccess> requestAccess() override;
    bool hasAccess() const override { return accessAnswer == CaptureAccess::granted; }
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

private:
    runtime::Task<void> gate(bool held, std::vector<runtime::Continuation<void>>& waiting);

    std::map<QString, double> startTimes_;
    std::vector<runtime::Continuation<void>> heldStarts_;
    std::vector<runtime::Continuation<void>> heldStops_;
    std::vector<runtime::Continuation<void>> heldConfigures_;
};

} // namespace YDVideoCapture::testing
