#pragma once
// The unit of audio between every stage of the clean-up: a chunk is an array of
// channels of 32-bit float samples at 48 000 Hz, all channels one length (the chunk's
// frame count), nominally within -1...1. `AudioChunks` hands chunks out one after
// another, always with its own channel count.
//
//   while (auto chunk = source.read(65536)) write(*chunk);
//
// Sources are single-owner objects used by one task at a time.

#include <optional>
#include <vector>

namespace YDVideoEditorCore {

using AudioChunk = std::vector<std::vector<float>>;

// Frames of a chunk: the length of its first channel, 0 without channels.
inline std::size_t frameCount(const AudioChunk& chunk) { return chunk.empty() ? 0 : chunk.front().size(); }

class AudioChunks {
public:
    virtual ~AudioChunks() = default;
    // The channel count of every chunk handed out.
    virtual int channels() const = 0;
    // The next chunk of at most `maxFrames` frames, or none once the source is
    // exhausted (and on every call after that). May throw.
    virtual std::optional<AudioChunk> read(int maxFrames) = 0;
};

} // namespace YDVideoEditorCore
