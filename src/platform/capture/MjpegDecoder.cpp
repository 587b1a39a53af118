#include "platform/capture/MjpegDecoder.h"

#include "platform/capture/CameraFrame.h"

#include <algorithm>
#include <cstdint>
#include <limits>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

namespace capture {

namespace {

// A buffer larger than an uncompressed picture of the size is not a camera's.
std::size_t largestBuffer(QSize size)
{
    return static_cast<std::size_t>(size.width()) * static_cast<std::size_t>(size.height()) * 3 + 4096;
}

} // namespace

MjpegDecoder::MjpegDecoder(QSize size) : size_(size)
{
    const AVCodec* decoder = avcodec_find_decoder(AV_CODEC_ID_MJPEG);
    if (!decoder)
        return;
    codec_ = avcodec_alloc_context3(decoder);
    packet_ = av_packet_alloc();
    if (!codec_ || !packet_)
        return;
    codec_->thread_count = 1;
    codec_->flags |= AV_CODEC_FLAG_LOW_DELAY;
    // Damaged data is refused rather than concealed.
    codec_->err_recognition = AV_EF_EXPLODE;
    // A header may claim any size up to 65535 x 65535, and the decoder sizes its buffers
    // by it before anything is decoded (a progressive one holds the whole picture's
    // coefficients): no picture larger than the stream's is made at all.
    codec_->max_pixels = std::max<std::int64_t>(1, std::int64_t(size.width()) * size.height());
    if (avcodec_open2(codec_, decoder, nullptr) < 0)
        avcodec_free_context(&codec_);
}

MjpegDecoder::~MjpegDecoder()
{
    av_packet_free(&packet_);
    avcodec_free_context(&codec_);
}

std::shared_ptr<const AVFrame> MjpegDecoder::decode(const std::uint8_t* data, std::size_t length)
{
    if (!codec_ || !packet_ || !data || length == 0 || length > largestBuffer(size_) ||
        length > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return nullptr;
    av_packet_unref(packet_);
    if (av_new_packet(packet_, static_cast<int>(length)) < 0)
        return nullptr;
    std::copy(data, data + length, packet_->data);
    if (avcodec_send_packet(codec_, packet_) < 0)
        return nullptr;
    AVFrame* frame = av_frame_alloc();
    if (!frame)
        return nullptr;
    const int received = avcodec_receive_frame(codec_, frame);
    if (received < 0 || frame->width != size_.width() || frame->height != size_.height()) {
        av_frame_free(&frame);
        // A frame left inside would come out with the next buffer: drop it.
        if (received >= 0)
            avcodec_flush_buffers(codec_);
        return nullptr;
    }
    return adoptFrame(frame);
}

} // namespace capture
