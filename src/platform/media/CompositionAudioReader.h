#pragma once
// The mixed audio of a composition, as its audio mix plays it: every audio track's
// segments decoded, converted to the output rate and channels (libswresample),
// stretched to the segment's length when it plays faster or slower, given the track's
// volume at each sample, and summed. Output is interleaved 32-bit float, 48 000 Hz and
// two channels unless the options say otherwise; samples are not clipped.
//
//   media::CompositionAudioReader reader(composition, mix, {MediaTime::zero(), duration});
//   std::vector<float> chunk;
//   while (reader.read(chunk, 4800)) { ... chunk.size() / reader.channels() frames ... }
//
// A segment at another speed keeps its pitch with `timeDomain` and `spectral` (libsonic,
// a time-domain stretcher; there is no spectral one here, so both use it) and moves
// with the speed with `varispeed` (resampled). The algorithm of a track's mix
// parameters wins over the reader's own.
//
// Time: frame n of the output plays at range.start + n / sampleRate; the reader hands
// out exactly round(range.duration × sampleRate) frames, silence where no track sounds.
// Composition frame positions are rounded once per segment edge, so segments join
// without a gap or an overlap. A source stays open across its cuts, on any track, while
// other sources play between them (a few sources at a time).
//
// Files are outside data (regular files only, at most 64 channels and 768 kHz,
// `cancel()` from any thread interrupts the I/O). One thread at a time, except cancel().

#include "platform/media/AudioMix.h"
#include "platform/media/Composition.h"
#include "platform/media/MediaTime.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace media {

class CompositionAudioReader {
public:
    struct Options {
        int sampleRate = 48000;
        // 1 or 2.
        int channels = 2;
        // For tracks whose mix parameters name none.
        AudioTimePitchAlgorithm algorithm = AudioTimePitchAlgorithm::spectral;
    };

    // `mix` may be null (every track at volume 1). An invalid `range` reads nothing.
    CompositionAudioReader(std::shared_ptr<const Composition> composition, std::shared_ptr<const AudioMix> mix,
                           MediaTimeRange range);
    CompositionAudioReader(std::shared_ptr<const Composition> composition, std::shared_ptr<const AudioMix> mix,
                           MediaTimeRange range, Options options);
    ~CompositionAudioReader();
    CompositionAudioReader(const CompositionAudioReader&) = delete;
    CompositionAudioReader& operator=(const CompositionAudioReader&) = delete;

    int sampleRate() const { return options_.sampleRate; }
    int channels() const { return options_.channels; }
    // Frames the whole range holds, and frames handed out so far.
    std::int64_t totalFrames() const { return totalFrames_; }
    std::int64_t position() const { return position_; }

    // Replaces `out` with the next frames (at most `maximumFrames`, interleaved); false
    // (and `out` empty) at the end. Throws MediaError for a source that cannot be read,
    // runtime::CancellationError once cancelled.
    bool read(std::vector<float>& out, int maximumFrames);

    void cancel();

    // Takes the files `previous` has open (it reads nothing after), so that a reader made
    // again at a seek or a new mix opens none of them again: the sound is the same as a
    // fresh reader's. Before cancel() can reach this reader; nothing is taken once this
    // reader has read, nor from a reader cancelled, failed (its files may be what failed)
    // or of another channel count.
    void takeSourcesOf(CompositionAudioReader& previous);

    struct TrackState;
    struct OpenSources;

private:
    std::shared_ptr<const Composition> composition_;
    std::shared_ptr<const AudioMix> mix_;
    MediaTimeRange range_;
    Options options_;
    std::int64_t totalFrames_ = 0;
    std::int64_t position_ = 0;
    // Before the tracks, which take their decoders from it and give them back.
    std::unique_ptr<OpenSources> sources_;
    std::vector<std::unique_ptr<TrackState>> tracks_;
    std::shared_ptr<std::atomic<bool>> cancelled_;
    bool failed_ = false;
};

} // namespace media
