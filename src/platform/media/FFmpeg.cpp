#include "platform/media/FFmpeg.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include <sched.h>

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

int decoderThreadCount()
{
    unsigned cores = std::thread::hardware_concurrency();
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        cores = static_cast<unsigned>(CPU_COUNT(&allowed));
    return static_cast<int>(std::clamp(cores, 1u, 6u));
}

} // namespace media
