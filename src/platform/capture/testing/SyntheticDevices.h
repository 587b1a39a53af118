#pragma once
// Cameras and a microphone that need no hardware, for tests and demonstrations: the
// camera draws a moving test pattern (a bar crossing the picture, a grey level that
// steps with every frame) at its frame rate on CLOCK_MONOTONIC, each dated when it was
// due (a late thread sends late frames with their own times); the microphone sends a
// tone, or what a test gives it, in 10 ms blocks. Each can be told to misbehave as
// hardware does: refuse (EACCES), be held by another program (EBUSY), go away in the
// middle of a stream (ENODEV), stall.
//
//   auto camera = std::make_shared<capture::SyntheticCamera>(capture::SyntheticCamera::Options{});
//   auto devices = std::make_shared<capture::SyntheticDevices>(std::vector{camera}, microphone);
//   camera->unplug();          // the running stream fails with ENODEV, later starts too
//
// Threads: the controls may be called from any thread; frames come on the camera's thread.

#include "platform/capture/Devices.h"
#include "platform/runtime/ThreadSafety.h"

#include <atomic>
#include <condition_variable>
#include <thread>

namespace capture {

// A picture of one grey level with neutral colour, as a camera sends it (NV12 or YUYV),
// for tests and benchmarks.
std::shared_ptr<const AVFrame> plainPicture(PixelFormat format, QSize size, int luma);

class SyntheticCamera final : public Camera {
public:
    struct Options {
        QString id = QStringLiteral("synthetic-camera");
        QString name = QStringLiteral("Synthetic camera");
        // NV12 at 1280 x 720 and 1920 x 1080, 30 and 60 frames per second, unless given.
        std::vector<CameraMode> modes;
        std::optional<ZoomControl> zoom = ZoomControl{100, 500, 1};
        bool hasTorch = true;
        // Draws frame `index` of a stream at `frameRate` in the mode's size and format in
        // place of the test pattern (a movie played as the camera's picture); null skips it.
        std::function<std::shared_ptr<const AVFrame>(const CameraMode& mode, std::int64_t index, double frameRate)> pictures;
    };

    explicit SyntheticCamera(Options options);
    ~SyntheticCamera() override;

    QString id() const override { return options_.id; }
    CameraDescription describe() override;
    void start(const CameraMode& mode, double frameRate, FrameHandler onFrame, DeviceErrorHandler onError) override;
    void stop() override;
    bool isRunning() const override;
    std::uint64_t stream() const override;
    void setZoom(int value) override;
    void setTorch(bool on) override;

    // The device is gone: a running stream fails with ENODEV, every later call too,
    // until it is plugged in again.
    void unplug();
    void plugIn();
    // The next `starts` starts fail with EBUSY (another program holds the camera).
    void holdElsewhere(int starts);
    // Opening it is refused (EACCES).
    void setDenied(bool denied);
    // While stalled the stream runs but sends no frames.
    void setStalled(bool stalled);

    int startCount() const { return starts_.load(); }
    int zoom() const { return zoomValue_.load(); }
    bool torch() const { return torch_.load(); }
    std::int64_t framesSent() const { return sent_.load(); }

private:
    void run(CameraMode mode, double frameRate, std::uint64_t stream, FrameHandler onFrame, DeviceErrorHandler onError);
    void failIfUnusable() const;

    Options options_;
    std::atomic<bool> unplugged_{false};
    std::atomic<bool> denied_{false};
    std::atomic<bool> stalled_{false};
    std::atomic<int> heldStarts_{0};
    std::atomic<int> starts_{0};
    std::atomic<int> zoomValue_{0};
    std::atomic<bool> torch_{false};
    std::atomic<std::int64_t> sent_{0};

    mutable runtime::Mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ TOVO_GUARDED_BY(mutex_) = false;
    std::uint64_t stream_ TOVO_GUARDED_BY(mutex_) = 0;
    std::thread thread_;
};

class SyntheticMicrophone final : public Microphone {
public:
    // Fills `frames` interleaved frames of `channels` channels; `first` counts the frames
    // sent before in this stream.
    using Source = std::function<void(float* samples, int frames, int channels, std::int64_t first)>;

    struct Options {
        QString name = QStringLiteral("Synthetic microphone");
        int channels = 2;
        // A 440 Hz tone at a quarter of full scale unless given.
        Source source;
    };

    explicit SyntheticMicrophone(Options options);
    ~SyntheticMicrophone() override;

    MicrophoneDescription describe() override;
    void start(int channels, AudioHandler onBuffer, DeviceErrorHandler onError) override;
    void stop() override;
    bool isRunning() const override;

    // The sound server went away: a running stream fails, later calls too, until it is back.
    void loseServer();
    void restoreServer();

    int startCount() const { return starts_.load(); }

private:
    void run(int channels, AudioHandler onBuffer, DeviceErrorHandler onError);

    Options options_;
    std::atomic<bool> lost_{false};
    std::atomic<int> starts_{0};

    mutable runtime::Mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ TOVO_GUARDED_BY(mutex_) = false;
    bool running_ TOVO_GUARDED_BY(mutex_) = false;
    std::thread thread_;
};

class SyntheticDevices final : public Devices {
public:
    SyntheticDevices(std::vector<std::shared_ptr<Camera>> cameras, std::shared_ptr<Microphone> microphone);

    std::vector<std::shared_ptr<Camera>> cameras() override;
    std::shared_ptr<Microphone> microphone() override;

    void setCameras(std::vector<std::shared_ptr<Camera>> cameras);

private:
    runtime::Mutex mutex_;
    std::vector<std::shared_ptr<Camera>> cameras_ TOVO_GUARDED_BY(mutex_);
    std::shared_ptr<Microphone> microphone_ TOVO_GUARDED_BY(mutex_);
};

} // namespace capture
