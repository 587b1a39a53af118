// The composition's mixed audio as chunks for the export mix.

#include "YDVideoEditorCore/render/renderer/MixLimiter.h"
#include "YDVideoEditorCore/report/AudioCleanerError.h"

#include "platform/media/CompositionAudioReader.h"

namespace YDVideoEditorCore {

namespace {

// Turns the reader's interleaved samples into one vector per channel, the layout in which the mix
// loop hands chunks to the limiter and the file.
class CompositionMixChunks final : public AudioChunks {
public:
    explicit CompositionMixChunks(std::unique_ptr<media::CompositionAudioReader> reader) : reader_(std::move(reader)) {}

    int channels() const override { return reader_->channels(); }

    std::optional<AudioChunk> read(int maxFrames) override
    {
        // A false return ends the stream; the mix loop then flushes and closes its file.
        if (!reader_->read(interleaved_, maxFrames))
            return std::nullopt;
        const int count = channels();
        // The chunk's length comes from what the reader delivered, not from maxFrames: 131072
        // samples in two channels are 65536 frames. The channel count must not be zero.
        const std::size_t frames = interleaved_.size() / static_cast<std::size_t>(count);
        AudioChunk chunk(static_cast<std::size_t>(count), std::vector<float>(frames));
        // With two channels, the samples 1 2 3 4 become 1 3 in the first channel and 2 4 in the
        // second.
        for (std::size_t frame = 0; frame < frames; ++frame)
            for (int channel = 0; channel < count; ++channel)
                chunk[static_cast<std::size_t>(channel)][frame] =
                    interleaved_[frame * static_cast<std::size_t>(count) + static_cast<std::size_t>(channel)];
        return chunk;
    }

private:
    std::unique_ptr<media::CompositionAudioReader> reader_;
    // Kept between reads so that its storage can be used again.
    std::vector<float> interleaved_;
};

} // namespace

runtime::Task<std::unique_ptr<AudioChunks>> openMixDecoder(std::shared_ptr<const media::Composition> composition,
                                                           std::shared_ptr<const media::AudioMix> audioMix,
                                                           media::MediaTime duration)
{
    // As this is a coroutine, the error reaches the caller through the returned task, not from the
    // plain call.
    if (composition->tracks(media::MediaType::audio).empty())
        throw AudioCleanerError(AudioCleanerError::Code::noAudio);
    media::CompositionAudioReader::Options options;
    // The pre-render counts its total frames at 48000 per second, so its progress depends on this
    // rate.
    options.sampleRate = 48000;
    options.channels = 2;
    options.algorithm = media::AudioTimePitchAlgorithm::spectral;
    auto reader = std::make_unique<media::CompositionAudioReader>(
        composition, audioMix, media::MediaTimeRange{media::MediaTime::zero(), duration}, options);
    co_return std::make_unique<CompositionMixChunks>(std::move(reader));
}

} // namespace YDVideoEditorCore
