#include "platform/media/CompositionAudioReader.h"

#include "platform/media/FFmpeg.h"
#include "platform/media/InputFile.h"
#include "platform/media/MediaError.h"
#include "platform/media/WideMath.h"
#include "platform/runtime/Task.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/intreadwrite.h>
#include <libavutil/samplefmt.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <sonic.h>
}

namespace media {

namespace {

constexpr int kMaximumChannels = 64;
constexpr int kMaximumSampleRate = 768000;
// Speeds outside this are played at its edge: beyond it a stretch makes no sense.
constexpr double kMinimumSpeed = 1.0 / 32;
constexpr double kMaximumSpeed = 32;
// How far before a seek's time decoding starts, in seconds: a few frames of any codec.
constexpr double kSeekPreroll = 0.1;
// Sources no track reads at the moment that stay open for their next cut: opening a file
// reads its whole index again (a 3-hour take's: about 30 MB and 0.06 s of a core).
constexpr std::size_t kKeptSources = 4;

// The composition frame at `time`, rounded to the nearest, halves away from zero.
std::int64_t frameAt(const MediaTime& time, int rate)
{
    if (!time.isNumeric())
        return time.isNegativeInfinity() ? std::numeric_limits<std::int64_t>::min() / 4
                                         : std::numeric_limits<std::int64_t>::max() / 4;
    return static_cast<std::int64_t>(
        detail::divideRounded(static_cast<detail::Wide>(time.value()) * rate, static_cast<detail::Wide>(time.timescale())));
}

using detail::FrameDeleter;
struct ResamplerDeleter {
    void operator()(SwrContext* resampler) const { swr_free(&resampler); }
};
struct SonicDeleter {
    void operator()(sonicStreamStruct* stream) const { sonicDestroyStream(stream); }
};

// One audio track of a file decoded from a source time on, as interleaved float at a
// rate chosen at each seek and a chosen channel count, laid out on the track's timeline.
// The first output frame is the source time's sample: what lies before it is dropped, a
// gap before the first decoded sample or between two (a jump in the file's timestamps) is
// silence, and what overlaps is dropped. What the stream says is no sound is left out
// here, not by the decoder: a decoder's own delay (an Opus pre-skip) only at the stream's
// first packet, wherever reading began, and what the file marks to skip or discard where
// it marks it.
class SourceDecoder {
public:
    SourceDecoder(const AssetTrack& track, int channels, const std::atomic<bool>* stop)
        : url_(track.url), streamIndex_(track.streamIndex), stop_(stop), channels_(channels)
    {
        file_ = InputFile::open(track.url, stop);
        stream_ = file_->selectStream(track.streamIndex, AVMEDIA_TYPE_AUDIO);
        const AVCodecParameters* parameters = stream_->codecpar;
        if (parameters->ch_layout.nb_channels < 1 || parameters->ch_layout.nb_channels > kMaximumChannels
            || parameters->sample_rate < 1 || parameters->sample_rate > kMaximumSampleRate)
            throw MediaError(MediaError::Code::cannotOpen, "The audio's format cannot be read");
        // The decoder would take its delay off the first packet it is given, which after a
        // seek is sound; it leaves that to place() instead.
        codec_ = file_->openDecoder(stream_, 0, AV_CODEC_FLAG2_SKIP_MANUAL);
        if (std::int64_t start = 0; stream_->start_time != AV_NOPTS_VALUE
            && !__builtin_add_overflow(stream_->start_time, file_->timeOffset(stream_), &start))
            streamStart_ = start;
        frame_.reset(av_frame_alloc());
        if (!frame_)
            throw std::bad_alloc();
    }

    ~SourceDecoder() { av_channel_layout_uninit(&inputLayout_); }
    SourceDecoder(const SourceDecoder&) = delete;
    SourceDecoder& operator=(const SourceDecoder&) = delete;

    // Whether this decodes `track`: the same stream of the same file.
    bool reads(const AssetTrack& track) const { return track.url == url_ && track.streamIndex == streamIndex_; }

    // The file stays open and the codec starts afresh, as in a new decoder: a flushed
    // AAC decoder clears only its overlap, and decodes up to 3e-5 (-90 dB) off a new one.
    void renewCodec()
    {
        if (!sought_)
            return;
        codec_ = file_->openDecoder(stream_, 0, AV_CODEC_FLAG2_SKIP_MANUAL);
        sought_ = false;
    }

    // Reading starts at `time` of the track, converted to `outputRate`.
    void seek(const MediaTime& time, int outputRate)
    {
        avcodec_flush_buffers(codec_.get());
        sought_ = true;
        resampler_.reset();
        outputRate_ = outputRate;
        ended_ = false;
        demuxEnded_ = false;
        started_ = false;
        emitted_ = false;
        held_ = false;
        owed_ = 0;
        drop_ = 0;
        delayLeft_ = 0;
        next_ = frameAt(time, outputRate_);
        // A decoder opened at the very packet that holds the time gets that packet wrong
        // (an AAC frame overlaps the one before it, an MP3 frame may lean on earlier bits,
        // Opus asks for its own preroll): it starts a little before and drops the
        // samples up to the time. Before the stream's first packet, the file's own
        // encoder delay primes it.
        const double preroll = std::max(kSeekPreroll, static_cast<double>(stream_->codecpar->seek_preroll)
                                                          / std::max(stream_->codecpar->sample_rate, 1));
        const double seconds = time.seconds() - preroll;
        const auto ticks = static_cast<std::int64_t>(std::floor(seconds / av_q2d(stream_->time_base)));
        // A failed seek (no index) reads from where the file is; the skip still finds
        // the sample, only later.
        av_seek_frame(file_->format(), stream_->index, ticks - file_->timeOffset(stream_), AVSEEK_FLAG_BACKWARD);
    }

    // Appends output frames to `out` (silence a second at a time); false once the track
    // has ended.
    bool decodeMore(std::vector<float>& out)
    {
        for (;;) {
            checkStop();
            if (owed_ > 0) {
                const std::int64_t now = std::min<std::int64_t>(owed_, outputRate_);
                out.insert(out.end(), static_cast<std::size_t>(now * channels_), 0.0f);
                owed_ -= now;
                next_ += now;
                emitted_ = true;
                return true;
            }
            if (held_) {
                held_ = false;
                append(out);
                av_frame_unref(frame_.get());
                return true;
            }
            const int received = avcodec_receive_frame(codec_.get(), frame_.get());
            if (received == 0) {
                place();
                held_ = true;
                continue;
            }
            if (received == AVERROR_EOF || (received == AVERROR(EAGAIN) && demuxEnded_)) {
                ended_ = true;
                return false;
            }
            // A damaged packet the decoder tells of only now is skipped, as when the send
            // refuses it.
            if (isDamagedPacket(received))
                continue;
            if (received != AVERROR(EAGAIN))
                fail(received);
            feed();
        }
    }

    bool ended() const { return ended_; }

private:
    void checkStop() const
    {
        if (stop_->load())
            throw runtime::CancellationError();
    }

    [[noreturn]] void fail(int error) const
    {
        checkStop();
        throw MediaError(MediaError::Code::cannotDecode, "Cannot decode the audio: " + detail::ffmpegErrorText(error));
    }

    void feed()
    {
        if (!file_->sendNextPacket(codec_.get(), stream_))
            demuxEnded_ = true;
    }

    void prepareResampler(const AVFrame& frame)
    {
        if (frame.ch_layout.nb_channels < 1 || frame.ch_layout.nb_channels > kMaximumChannels || frame.sample_rate < 1
            || frame.sample_rate > kMaximumSampleRate)
            throw MediaError(MediaError::Code::cannotDecode, "The audio changes to a format that cannot be read");
        if (resampler_ && frame.sample_rate == inputRate_ && frame.format == inputFormat_
            && av_channel_layout_compare(&frame.ch_layout, &inputLayout_) == 0)
            return;
        AVChannelLayout output{};
        av_channel_layout_default(&output, channels_);
        SwrContext* raw = nullptr;
        int made = swr_alloc_set_opts2(&raw, &output, AV_SAMPLE_FMT_FLT, outputRate_, const_cast<AVChannelLayout*>(&frame.ch_layout),
                                       static_cast<AVSampleFormat>(frame.format), frame.sample_rate, 0, nullptr);
        av_channel_layout_uninit(&output);
        if (made >= 0)
            made = swr_init(raw);
        if (made < 0) {
            swr_free(&raw);
            throw MediaError(MediaError::Code::cannotDecode, "Cannot convert the audio: " + detail::ffmpegErrorText(made));
        }
        resampler_.reset(raw);
        inputRate_ = frame.sample_rate;
        inputFormat_ = frame.format;
        av_channel_layout_uninit(&inputLayout_);
        av_channel_layout_copy(&inputLayout_, &frame.ch_layout);
    }

    // Where the decoded frame's first sample lands against where the output stands: the
    // silence owed before it, or how much of it lies before and is dropped. Timestamps
    // within 2 ms (or two ticks) of where the output stands are rounding, not a jump;
    // until the first sample goes out (the preroll dropped on the way to it) every frame
    // is placed exactly.
    void place()
    {
        prepareResampler(*frame_);
        std::int64_t pts = frame_->best_effort_timestamp;
        trim(pts);
        if (pts == AV_NOPTS_VALUE) {
            // A track without times starts at zero and runs on from there.
            if (started_)
                return;
            pts = 0;
        }
        // The first sample kept is that much later than the frame's first.
        if (keptFrom_ > 0)
            pts += av_rescale_q(keptFrom_, AVRational{1, frame_->sample_rate}, stream_->time_base);
        const double ticks = static_cast<double>(pts) * av_q2d(stream_->time_base) * outputRate_
            - static_cast<double>(swr_get_delay(resampler_.get(), outputRate_));
        if (!std::isfinite(ticks) || std::abs(ticks) > 1e15)
            fail(AVERROR_INVALIDDATA);
        const auto at = static_cast<std::int64_t>(std::llround(ticks));
        const double tolerance = emitted_ ? std::max(0.002 * outputRate_, 2 * av_q2d(stream_->time_base) * outputRate_) : 0;
        started_ = true;
        owed_ = 0;
        drop_ = 0;
        if (static_cast<double>(at - next_) > tolerance)
            owed_ = at - next_;
        else if (static_cast<double>(next_ - at) > tolerance)
            drop_ = next_ - at;
    }

    // Which of the held frame's samples are sound (`keptFrom_`, `keptCount_`): a decoder's
    // own delay is taken off from the stream's start only, however many frames it spans
    // (reading that begins at a frame no later than the stream's start time begins
    // there); other codecs, and a stream without a start time, skip what the file marks.
    void trim(std::int64_t pts)
    {
        int skip = 0;
        int discard = 0;
        if (const AVFrameSideData* side = av_frame_get_side_data(frame_.get(), AV_FRAME_DATA_SKIP_SAMPLES);
            side && side->size >= 8) {
            skip = static_cast<int>(AV_RL32(side->data));
            discard = static_cast<int>(AV_RL32(side->data + 4));
        }
        if (codec_->delay > 0 && streamStart_) {
            if (!started_ && pts != AV_NOPTS_VALUE && pts <= *streamStart_)
                delayLeft_ = codec_->delay;
            skip = static_cast<int>(delayLeft_);
        }
        const int samples = std::max(frame_->nb_samples, 0);
        keptFrom_ = std::clamp(skip, 0, samples);
        keptCount_ = samples - keptFrom_ - std::clamp(discard, 0, samples - keptFrom_);
        delayLeft_ = std::max<std::int64_t>(delayLeft_ - keptFrom_, 0);
    }

    void append(std::vector<float>& out)
    {
        if (keptCount_ <= 0)
            return;
        const int capacity = swr_get_out_samples(resampler_.get(), keptCount_);
        if (capacity <= 0)
            return;
        // The kept samples of each plane (or of the one interleaved plane).
        const bool planar = av_sample_fmt_is_planar(static_cast<AVSampleFormat>(frame_->format));
        const int planes = planar ? frame_->ch_layout.nb_channels : 1;
        const int stride = av_get_bytes_per_sample(static_cast<AVSampleFormat>(frame_->format))
            * (planar ? 1 : frame_->ch_layout.nb_channels);
        std::vector<const std::uint8_t*> kept(static_cast<std::size_t>(planes));
        for (int plane = 0; plane < planes; ++plane)
            kept[static_cast<std::size_t>(plane)] = frame_->extended_data[plane] + std::ptrdiff_t(keptFrom_) * stride;
        const std::size_t at = out.size();
        out.resize(at + static_cast<std::size_t>(capacity) * channels_);
        auto* target = reinterpret_cast<std::uint8_t*>(out.data() + at);
        const int converted = swr_convert(resampler_.get(), &target, capacity, kept.data(), keptCount_);
        if (converted < 0)
            fail(converted);
        out.resize(at + static_cast<std::size_t>(converted) * channels_);
        const std::int64_t dropped = std::min<std::int64_t>(drop_, converted);
        if (dropped > 0)
            out.erase(out.begin() + static_cast<std::ptrdiff_t>(at),
                      out.begin() + static_cast<std::ptrdiff_t>(at + static_cast<std::size_t>(dropped) * channels_));
        drop_ -= dropped;
        next_ += converted - dropped;
        emitted_ = emitted_ || converted > dropped;
    }

    QUrl url_;
    int streamIndex_ = 0;
    const std::atomic<bool>* stop_;
    int outputRate_ = 0;
    int channels_;
    std::unique_ptr<InputFile> file_;
    AVStream* stream_ = nullptr;
    CodecContextPtr codec_;
    std::unique_ptr<AVFrame, FrameDeleter> frame_;
    std::unique_ptr<SwrContext, ResamplerDeleter> resampler_;
    int inputRate_ = 0;
    int inputFormat_ = -1;
    AVChannelLayout inputLayout_{};
    // The track frame the next output frame stands for; silence owed before the held
    // frame, and frames still to drop.
    std::int64_t next_ = 0;
    std::int64_t owed_ = 0;
    std::int64_t drop_ = 0;
    // The stream's start time, and how much of the decoder's delay is still to be left
    // out; the held frame's sound.
    std::optional<std::int64_t> streamStart_;
    std::int64_t delayLeft_ = 0;
    int keptFrom_ = 0;
    int keptCount_ = 0;
    bool sought_ = false; // the codec has decoded since it was opened
    bool started_ = false;
    bool emitted_ = false; // a sample of this seek has gone out
    bool held_ = false; // frame_ holds a decoded frame not yet appended
    bool demuxEnded_ = false;
    bool ended_ = false;
};

} // namespace

// The decoders of sources that no track reads now, the most recently left last.
struct CompositionAudioReader::OpenSources {
    std::vector<std::unique_ptr<SourceDecoder>> idle;

    // A decoder of `track`: one kept open, or a new one.
    std::unique_ptr<SourceDecoder> take(const AssetTrack& track, int channels, const std::atomic<bool>* stop)
    {
        const auto found = std::find_if(idle.rbegin(), idle.rend(), [&](const auto& kept) { return kept->reads(track); });
        if (found == idle.rend())
            return std::make_unique<SourceDecoder>(track, channels, stop);
        auto decoder = std::move(*found);
        idle.erase(std::next(found).base());
        return decoder;
    }

    void keep(std::unique_ptr<SourceDecoder> decoder)
    {
        if (!decoder)
            return;
        idle.push_back(std::move(decoder));
        if (idle.size() > kKeptSources)
            idle.erase(idle.begin());
    }
};

// One audio track of the composition: the segment playing now and its decoded,
// stretched samples not yet mixed.
struct CompositionAudioReader::TrackState {
    struct Segment {
        std::size_t index = 0;
        std::int64_t startFrame = 0;
        std::int64_t endFrame = 0;
    };

    CompositionTrackPtr track;
    const AudioMixInputParameters* parameters = nullptr;
    AudioTimePitchAlgorithm algorithm = AudioTimePitchAlgorithm::spectral;
    int rate = 48000;
    int channels = 2;
    const std::atomic<bool>* stop = nullptr;
    OpenSources* sources = nullptr;

    // Composition frame bounds of every segment, from the same rounding.
    std::vector<Segment> segments;

    // The segment being played, its source, and its samples ready to mix.
    std::optional<std::size_t> current;
    std::int64_t nextFrame = 0; // the composition frame the front of `ready` plays at
    std::unique_ptr<SourceDecoder> decoder;
    int decoderRate = 0;
    std::unique_ptr<sonicStreamStruct, SonicDeleter> stretcher;
    bool flushed = false;
    std::vector<float> decoded;
    std::vector<float> ready;
    std::size_t readyOffset = 0; // frames of `ready` already used

    std::size_t readyFrames() const { return ready.size() / static_cast<std::size_t>(channels) - readyOffset; }

    void prepareSegments()
    {
        const auto& all = track->segments();
        for (std::size_t i = 0; i < all.size(); ++i) {
            const auto& target = all[i].timeMapping.target;
            if (all[i].isEmpty())
                continue;
            const std::int64_t start = frameAt(target.start, rate);
            const std::int64_t end = frameAt(target.end(), rate);
            if (end > start)
                segments.push_back({i, start, end});
        }
    }

    // Starts playing segment `index` at composition frame `frame` inside it.
    void start(std::size_t index, std::int64_t frame)
    {
        const Segment& segment = segments[index];
        const CompositionTrackSegment& source = track->segments()[segment.index];
        const TimeMapping& mapping = source.timeMapping;
        double speed = mapping.target.duration.seconds() > 0
            ? mapping.source.duration.seconds() / mapping.target.duration.seconds()
            : 1.0;
        speed = std::clamp(speed, kMinimumSpeed, kMaximumSpeed);
        const bool stretched = std::abs(speed - 1.0) > 1e-9;
        const bool varispeed = stretched && algorithm == AudioTimePitchAlgorithm::varispeed;
        // Varispeed: the source resampled to rate / speed, played at the rate.
        const int wantedRate = varispeed ? static_cast<int>(std::lround(rate / speed)) : rate;
        // A cut of another source leaves this one open for its next cut, on any track. A
        // source or rate other than the last cut's reads as a new decoder would (the next
        // cut of the same source at the same rate goes on with its codec flushed).
        if (!decoder || !decoder->reads(*source.sourceTrack) || decoderRate != wantedRate) {
            if (!decoder || !decoder->reads(*source.sourceTrack)) {
                sources->keep(std::move(decoder));
                decoder = sources->take(*source.sourceTrack, channels, stop);
            }
            decoder->renewCodec();
            decoderRate = wantedRate;
        }
        // Where in the source the frame lies.
        const double into = static_cast<double>(frame - segment.startFrame) / rate * speed;
        decoder->seek(mapping.source.start + MediaTime::fromSeconds(into, wantedRate), wantedRate);
        stretcher.reset();
        if (stretched && !varispeed) {
            stretcher.reset(sonicCreateStream(rate, channels));
            if (!stretcher)
                throw std::bad_alloc();
            sonicSetSpeed(stretcher.get(), static_cast<float>(speed));
        }
        flushed = false;
        ready.clear();
        readyOffset = 0;
        current = index;
        nextFrame = frame;
    }

    // Makes `ready` hold at least `frames` frames, padding with silence past the source.
    void fill(std::size_t frames)
    {
        while (readyFrames() < frames) {
            decoded.clear();
            const bool more = !decoder->ended() && decoder->decodeMore(decoded);
            if (stretcher) {
                if (!decoded.empty())
                    sonicWriteFloatToStream(stretcher.get(), decoded.data(), static_cast<int>(decoded.size()) / channels);
                if (!more && !flushed) {
                    sonicFlushStream(stretcher.get());
                    flushed = true;
                }
                compact();
                for (int available = sonicSamplesAvailable(stretcher.get()); available > 0;
                     available = sonicSamplesAvailable(stretcher.get())) {
                    const std::size_t at = ready.size();
                    ready.resize(at + static_cast<std::size_t>(available) * channels);
                    const int got = sonicReadFloatFromStream(stretcher.get(), ready.data() + at, available);
                    ready.resize(at + static_cast<std::size_t>(std::max(got, 0)) * channels);
                    if (got <= 0)
                        break;
                }
            } else {
                compact();
                ready.insert(ready.end(), decoded.begin(), decoded.end());
            }
            if (!more) {
                compact();
                const std::size_t missing = frames > readyFrames() ? frames - readyFrames() : 0;
                ready.insert(ready.end(), missing * channels, 0.0f);
            }
        }
    }

    void compact()
    {
        if (readyOffset == 0)
            return;
        ready.erase(ready.begin(), ready.begin() + static_cast<std::ptrdiff_t>(readyOffset * channels));
        readyOffset = 0;
    }

    float volumeAt(std::int64_t frame) const
    {
        return parameters ? parameters->volumeAt(MediaTime(frame, rate)) : 1.0f;
    }

    // Adds this track's frames [from, from + count) to `out`.
    void mixInto(float* out, std::int64_t from, std::int64_t count)
    {
        const std::int64_t to = from + count;
        std::int64_t frame = from;
        while (frame < to) {
            // The segment holding the frame, or the next one.
            const auto found = std::upper_bound(segments.begin(), segments.end(), frame,
                                                [](std::int64_t f, const Segment& s) { return f < s.endFrame; });
            if (found == segments.end() || found->startFrame >= to)
                return;
            const std::size_t index = static_cast<std::size_t>(found - segments.begin());
            frame = std::max(frame, found->startFrame);
            const std::int64_t until = std::min(to, found->endFrame);
            if (current != index || nextFrame != frame)
                start(index, frame);
            const auto frames = static_cast<std::size_t>(until - frame);
            fill(frames);
            const float* samples = ready.data() + readyOffset * channels;
            const bool constant = !parameters || parameters->volumeRamps().empty();
            for (std::size_t i = 0; i < frames; ++i) {
                const float volume = constant ? 1.0f : volumeAt(frame + static_cast<std::int64_t>(i));
                float* target = out + (static_cast<std::size_t>(frame - from) + i) * channels;
                for (int c = 0; c < channels; ++c)
                    target[c] += samples[i * channels + static_cast<std::size_t>(c)] * volume;
            }
            readyOffset += frames;
            nextFrame = until;
            frame = until;
        }
    }
};

CompositionAudioReader::CompositionAudioReader(std::shared_ptr<const Composition> composition,
                                               std::shared_ptr<const AudioMix> mix, MediaTimeRange range)
    : CompositionAudioReader(std::move(composition), std::move(mix), range, Options{})
{
}

CompositionAudioReader::CompositionAudioReader(std::shared_ptr<const Composition> composition,
                                               std::shared_ptr<const AudioMix> mix, MediaTimeRange range,
                                               Options options)
    : composition_(std::move(composition))
    , mix_(std::move(mix))
    , range_(range)
    , options_(options)
    , sources_(std::make_unique<OpenSources>())
    , cancelled_(std::make_shared<std::atomic<bool>>(false))
{
    options_.channels = std::clamp(options_.channels, 1, 2);
    options_.sampleRate = std::clamp(options_.sampleRate, 8000, kMaximumSampleRate);
    if (!range_.isValid() || !composition_)
        return;
    totalFrames_ = std::max<std::int64_t>(frameAt(range_.end(), options_.sampleRate) - frameAt(range_.start, options_.sampleRate), 0);
    for (const auto& track : composition_->tracks(MediaType::audio)) {
        auto state = std::make_unique<TrackState>();
        state->track = track;
        state->rate = options_.sampleRate;
        state->channels = options_.channels;
        state->stop = cancelled_.get();
        state->sources = sources_.get();
        state->algorithm = options_.algorithm;
        if (mix_) {
            for (const auto& parameters : mix_->inputParameters()) {
                if (parameters.trackID() == track->trackID()) {
                    state->parameters = &parameters;
                    if (parameters.audioTimePitchAlgorithm())
                        state->algorithm = *parameters.audioTimePitchAlgorithm();
                }
            }
        }
        state->prepareSegments();
        if (!state->segments.empty())
            tracks_.push_back(std::move(state));
    }
}

CompositionAudioReader::~CompositionAudioReader() = default;

bool CompositionAudioReader::read(std::vector<float>& out, int maximumFrames)
{
    out.clear();
    if (cancelled_->load())
        throw runtime::CancellationError();
    const std::int64_t frames = std::min<std::int64_t>(std::max(maximumFrames, 0), totalFrames_ - position_);
    if (frames <= 0)
        return false;
    out.assign(static_cast<std::size_t>(frames * options_.channels), 0.0f);
    const std::int64_t from = frameAt(range_.start, options_.sampleRate) + position_;
    try {
        for (auto& track : tracks_)
            track->mixInto(out.data(), from, frames);
    } catch (...) {
        failed_ = true;
        throw;
    }
    position_ += frames;
    return true;
}

void CompositionAudioReader::cancel() { cancelled_->store(true); }

void CompositionAudioReader::takeSourcesOf(CompositionAudioReader& previous)
{
    // A decoder hands out the channel count it was opened for; once this reader has read,
    // its own decoders watch its own flag, which must stay.
    if (&previous == this || position_ != 0 || failed_ || previous.failed_
        || previous.options_.channels != options_.channels || previous.cancelled_->load() || cancelled_->load())
        return;
    // The files watch the flag they were opened with: this reader answers to it from now.
    cancelled_ = previous.cancelled_;
    for (auto& track : tracks_)
        track->stop = cancelled_.get();
    auto& kept = *sources_;
    for (auto& decoder : previous.sources_->idle)
        kept.keep(std::move(decoder));
    previous.sources_->idle.clear();
    // The sources playing last are kept last, so they stay if there are more than fit.
    for (auto& track : previous.tracks_)
        kept.keep(std::move(track->decoder));
    previous.tracks_.clear();
    previous.totalFrames_ = previous.position_;
}

} // namespace media
