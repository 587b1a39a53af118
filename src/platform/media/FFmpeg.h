#pragma once
// What every part of the media layer that calls FFmpeg shares.

#include <string>

namespace media::detail {

// FFmpeg's text for an AVERROR code.
std::string ffmpegErrorText(int error);

// Keeps FFmpeg's own log to errors; called before the layer first calls FFmpeg.
void prepareFFmpeg();

} // namespace media::detail
