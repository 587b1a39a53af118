#pragma once
// A /dev/video capture device through libv4l2: its formats (NV12, YUYV and MJPEG, with
// their frame sizes and intervals), its zoom (V4L2_CID_ZOOM_ABSOLUTE) and torch (the
// flash LED's torch mode) controls, and a stream of memory-mapped buffers read on a
// thread of its own. Buffers carry CLOCK_MONOTONIC stamps; MJPEG is decoded there.
//
//   capture::V4L2Camera camera(QStringLiteral("/dev/video0"));
//   camera.start(*capture::chooseMode(camera.describe(), {1920, 1080}, 30), 30, onFrame, onError);
//
// Errors are the device's errno: EACCES denied, EBUSY held by another program, ENODEV or
// EIO gone. The device is outside data: only character devices are opened, and frame
// sizes and buffer lengths are checked against what was negotiated.

#include "platform/capture/Camera.h"
#include "platform/runtime/ThreadSafety.h"

#include <atomic>
#include <thread>

namespace capture {

class V4L2Camera final : public Camera {
public:
    explicit V4L2Camera(QString path);
    ~V4L2Camera() override;

    // Whether the node can capture video at all (a UVC camera's second node is metadata).
    static bool isCaptureDevice(const QString& path);

    QString id() const override { return path_; }
    CameraDescription describe() override;
    void start(const CameraMode& mode, double frameRate, FrameHandler onFrame, DeviceErrorHandler onError) override;
    void stop() override;
    bool isRunning() const override;
    std::uint64_t stream() const override { return stream_.load(); }
    void setZoom(int value) override;
    void setTorch(bool on) override;

    struct Streaming;

private:
    int openDevice() const;

    QString path_;
    std::atomic<std::uint64_t> stream_{0};
    std::unique_ptr<Streaming> streaming_;
};

} // namespace capture
