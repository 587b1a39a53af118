#pragma once
// What every part of the media layer that calls FFmpeg shares.

#include <string>

struct AVFrame;

namespace media::detail {

// Frees a frame FFmpeg allocated: the deleter of std::unique_ptr<AVFrame, FrameDeleter>.
struct FrameDeleter {
    void operator()(AVFrame* frame) const;
};

// FFmpeg's interrupt callback over a std::atomic<bool>: non-zero (stop) once it is set.
int interruptWhenSet(void* flag);

// FFmpeg's text for an AVERROR code.
std::string ffmpegErrorText(int error);

// Keeps FFmpeg's own log to errors; called before the layer first calls FFmpeg.
void prepareFFmpeg();

} // namespace media::detail
