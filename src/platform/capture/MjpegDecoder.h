#pragma once
// A camera's MJPEG buffers as planar YUV pictures, through libavcodec's decoder (one
// thread, no delay). The buffers are outside data: a damaged or oversized one gives no
// picture, and a picture whose size is not the negotiated one is refused.
//
//   capture::MjpegDecoder decoder({1280, 720});
//   if (auto picture = decoder.decode(bytes, length)) ... picture->format ...
//
// One thread at a time.

#include <QSize>

#include <cstddef>
#include <cstdint>
#include <memory>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace capture {

class MjpegDecoder {
public:
    explicit MjpegDecoder(QSize size);
    ~MjpegDecoder();
    MjpegDecoder(const MjpegDecoder&) = delete;
    MjpegDecoder& operator=(const MjpegDecoder&) = delete;

    // The decoded picture, or null for a buffer that does not decode to the expected size.
    std::shared_ptr<const AVFrame> decode(const std::uint8_t* data, std::size_t length);

private:
    QSize size_;
    AVCodecContext* codec_ = nullptr;
    AVPacket* packet_ = nullptr;
};

} // namespace capture
