#pragma once
// Decodes one audio track of a media file with libavformat and libavcodec and hands it
// out as interleaved 32-bit float at a chosen rate and channel count (libswresample
// converts, resamples, and mixes down or up), one sample buffer at a time, each with
// the time it plays at.
//
//   audio::AudioTrackReader reader(*track);         // opens and probes; throws
//   if (!reader.setOutput(2, 48000)) ...            // false: cannot convert to that
//   reader.startReading();                          // throws on failure
//   while (auto buffer = reader.copyNextSampleBuffer()) { ... buffer->samples ... }
//   if (reader.status() == audio::AudioTrackReader::Status::failed) ... reader.error() ...
//
// Times: a buffer's presentation time counts output frames (timescale = the output
// rate) from the track's time zero. Consecutive buffers continue each other exactly;
// only a jump in the file's timestamps of more than 2 ms (or two ticks of the stream's
// time base, whichever is more) starts a buffer at the new time, so a caller can fill
// real gaps with silence without being misled by timestamp rounding. `placeBuffer` says
// where a buffer's samples go on that timeline: what reads a take's sound for its times
// (copies, words, waveforms) lays every buffer out with it, so a late start, a gap or
// sound before time zero stays where the file puts it.
//
// The file is outside data: only regular local files of single-file formats are opened
// (media::InputFile), reading stops at the
// first hard error, a packet the decoder calls invalid is skipped, and a track with
// more than 64 channels or a sample rate above 1 MHz is refused. `cancelReading` may be
// called from any thread; it interrupts the file I/O, and the reader reports `cancelled`.
// Everything else belongs to one owner on one thread at a time.

#include "platform/media/Asset.h"
#include "platform/media/MediaTime.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace audio {

struct SampleBuffer {
    media::MediaTime presentationTime; // invalid when the file gives no time
    std::vector<float> samples;        // interleaved, frames × channels
};

// Where a buffer's samples lie on its track's timeline of output frames, for a reader
// that has laid out every frame before `next`: `silence` frames of a gap (or of a late
// start, when `next` is where the timeline begins) come before them, and their first
// `dropped` frames lie before `next` (an overlap, or sound before time zero) and are
// left out. A buffer without a time goes on at `next`. `rate` is the reader's output rate.
struct Placement {
    std::int64_t silence = 0;
    std::size_t dropped = 0;
};
Placement placeBuffer(const SampleBuffer& buffer, int channels, int rate, std::int64_t next);

class AudioTrackReader {
public:
    enum class Status { unknown, reading, completed, failed, cancelled };

    static constexpr int maximumChannels = 64;

    // Throws media::MediaError (cannotOpen) when the file cannot be opened or has no
    // decodable audio in the track's stream.
    explicit AudioTrackReader(const media::AssetTrack& track);
    ~AudioTrackReader();
    AudioTrackReader(const AudioTrackReader&) = delete;
    AudioTrackReader& operator=(const AudioTrackReader&) = delete;

    // The track's own channel count as the file describes it; 0 when it says none.
    int sourceChannelCount() const;

    // Chooses the output: 1 to 8 channels at a rate from 8 000 to 384 000 Hz. False
    // when the track cannot be converted to it, or reading has started.
    bool setOutput(int channels, int sampleRate);
    // Starts reading; throws (and the status is `failed`) when the output is not set.
    void startReading();

    // The next buffer, or none at the end of the track, on failure or after cancelling.
    std::optional<SampleBuffer> copyNextSampleBuffer();
    Status status() const { return status_; }
    // The failure that ended reading, or null: an audio::AudioFileError, or a
    // media::MediaError (cannotDecode) when the audio ends more than a frame before
    // the length the file states (a file cut short).
    std::exception_ptr error() const { return error_; }
    void cancelReading();

    struct Codec;

private:
    std::optional<SampleBuffer> fail(const std::string& message);
    bool endsEarly() const;
    std::optional<SampleBuffer> failTruncated();

    std::unique_ptr<Codec> codec_;
    std::atomic<bool> cancelled_{false};
    Status status_ = Status::unknown;
    std::exception_ptr error_;
};

} // namespace audio
