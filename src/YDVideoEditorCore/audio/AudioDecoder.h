#pragma once
// Decodes a source asset's first audio track into chunks of 48 000 Hz float, 1 or 2
// channels, with a late start and gaps in the track's timestamps filled with silence and
// sound before zero (or overlapping) left out, so that frame k of the output is source
// time k / 48 000 s.
//
//   auto decoder = co_await AudioDecoder::open(asset, /*mono*/ true);
//   while (auto chunk = decoder->read(65536)) ...
//
// `open` throws AudioCleanerError::noAudio for an asset without an audio track,
// AudioCleanerError::unreadable when the track cannot be converted or read, and the
// asset's and the file's own errors. `read` runs on the calling task's thread, checks
// the task's cancellation before every buffer it decodes (throwing CancellationError
// after stopping the reader) and throws the reader's error, or `unreadable` when it has
// none. Silence for a gap is handed out as it is read, never held whole; a track whose
// output would pass the longest take (`runtime::longestTakeSeconds`) is refused as
// `unreadable`. One owner, one task.

#include "YDVideoEditorCore/audio/AudioChunks.h"

#include "platform/audio/AudioTrackReader.h"
#include "platform/media/Asset.h"
#include "platform/runtime/LongestTake.h"
#include "platform/runtime/Task.h"

#include <cstdint>
#include <memory>

namespace YDVideoEditorCore {

class AudioDecoder final : public AudioChunks {
public:
    static constexpr int sampleRate = 48000;
    static constexpr std::int64_t maximumFrames = runtime::longestTakeSeconds * sampleRate;

    static runtime::Task<std::unique_ptr<AudioDecoder>> open(std::shared_ptr<media::Asset> asset, bool mono);
    ~AudioDecoder() override;

    int channels() const override { return channels_; }
    std::optional<AudioChunk> read(int maxFrames) override;

    // Frames placed so far (silence included) and frames handed out so far.
    std::int64_t decoded() const { return decoded_; }
    std::int64_t position() const { return position_; }

private:
    AudioDecoder(std::unique_ptr<audio::AudioTrackReader> reader, int channels);
    // Takes one sample buffer from the reader.
    void fill();
    void append(const std::vector<float>& interleaved, std::size_t frames);

    std::unique_ptr<audio::AudioTrackReader> reader_;
    int channels_;
    std::int64_t decoded_ = 0;
    std::int64_t position_ = 0;
    std::vector<std::vector<float>> pending_;
    std::size_t start_ = 0;
    bool ended_ = false;
    // Silence owed before `deferred_` (interleaved samples of the buffer after a gap).
    std::int64_t gap_ = 0;
    std::vector<float> deferred_;
};

} // namespace YDVideoEditorCore
