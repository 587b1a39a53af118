#include "platform/media/FFmpeg.h"

#include <atomic>
#include <mutex>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
}

namespace media {

std::string ffmpegErrorText(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

void prepareFFmpeg()
{
    static std::once_flag once;
    // Probing odd files makes demuxers talk; their warnings say nothing a user can act on.
    std::call_once(once, [] { av_log_set_level(AV_LOG_ERROR); });
}

namespace detail {

void FrameDeleter::operator()(AVFrame* frame) const { av_frame_free(&frame); }

int interruptWhenSet(void* flag) { return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0; }

} // namespace detail
} // namespace media
