#pragma once
// What cameras and microphones deliver: a picture with its capture time, and a block of
// interleaved float sound with the time of its first sample. Times are nanoseconds on
// CLOCK_MONOTONIC (the suspending clock): V4L2 stamps its buffers on it, and sound is
// dated at its arrival less the server's latency.
//
//   camera->start(mode, 30, [](CameraFrame frame) { ... frame.picture->width ... }, onError);
//
// Plain values that share their pixels and samples; any thread.

#include <QSize>

#include <cstdint>
#include <memory>
#include <vector>

struct AVFrame;

namespace capture {

struct CameraFrame {
    // 8-bit YUV: NV12, YUYV 4:2:2, or planar 4:2:0 / 4:2:2 (decoded MJPEG). Shared, read only.
    std::shared_ptr<const AVFrame> picture;
    // Capture time and length of the frame, nanoseconds; the length is 0 when unknown.
    std::int64_t time = 0;
    std::int64_t duration = 0;
    // The stream that sent it: each start of a camera is a new stream.
    std::uint64_t stream = 0;

    QSize size() const;
};

// Now on CLOCK_MONOTONIC, nanoseconds: the clock frames and sound are dated on.
std::int64_t monotonicNanoseconds();

// Shares a picture made with av_frame_alloc; it is freed with the last share (null stays null).
std::shared_ptr<const AVFrame> adoptFrame(AVFrame* frame);

struct AudioBuffer {
    // Interleaved samples, `channels` per frame, in -1...1.
    std::shared_ptr<const std::vector<float>> samples;
    int channels = 1;
    int sampleRate = 48000;
    // The first sample's time, nanoseconds.
    std::int64_t time = 0;

    int frames() const;
    // Nanoseconds.
    std::int64_t duration() const;
};

} // namespace capture
