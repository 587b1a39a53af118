#pragma once
// What every part of the media layers that calls FFmpeg shares: the error text and the
// log level in public, the frame deleter and the interrupt callback inside this layer.

#include <string>

struct AVFrame;

namespace media {

// FFmpeg's text for an AVERROR code.
std::string ffmpegErrorText(int error);

// Keeps FFmpeg's own log to errors; called before anything first calls FFmpeg.
void prepareFFmpeg();

namespace detail {

using media::ffmpegErrorText;
using media::prepareFFmpeg;

// Frees a frame FFmpeg allocated: the deleter of std::unique_ptr<AVFrame, FrameDeleter>.
struct FrameDeleter {
    void operator()(AVFrame* frame) const;
};

// FFmpeg's interrupt callback over a std::atomic<bool>: non-zero (stop) once it is set.
int interruptWhenSet(void* flag);

} // namespace detail

// A decoder's frame threads: one per core this process may run on (fewer than the
// machine's when it is pinned), at most 6. Threads beyond the cores add no speed, only
// pictures decoded past the one asked for, which a seek then waits on.
int decoderThreadCount();

} // namespace media
