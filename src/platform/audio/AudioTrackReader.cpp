/*
 * Decodes one audio track with FFmpeg and hands it out as interleaved float buffers in the channel
 * count and rate the caller chose. The constructor opens the file and the decoder, setOutput fixes
 * the format, startReading allows reading, and copyNextSampleBuffer then pulls packets through
 * decoder and resampler until it has a buffer. An empty result stands for the end, a failure or a
 * cancellation alike, and status_ tells them apart. Times are counted in output frames, and at the
 * end the count is compared with the length the file states, to detect a file that was cut short.
 */
#include "platform/audio/AudioTrackReader.h"

#include "platform/audio/AudioFileError.h"
#include "platform/media/FFmpeg.h"
#include "platform/media/InputFile.h"
#include "platform/media/MediaError.h"

#include <algorithm>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
}

namespace audio {

namespace {

// In hertz. Applied to the rate in the track's header by setOutput and again to every decoded
// frame.
constexpr int maximumSourceRate = 1'000'000;
// A decoded frame larger than this is not audio a file of ours holds.
constexpr int maximumFrameSamples = 1 << 20;

using media::ffmpegErrorText;

// Where the file says the track ends, from the track's own length or else the file's.
std::optional<double> statedEndOf(const AVStream* stream, const AVFormatContext* format)
{
    // A length guessed from the bit rate (an MP3 without a header) states nothing.
    if (format->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE)
        return std::nullopt;
    // Durations count in units of the stream's time base: with 1/44100, a start of 0 and a
    // duration of 441000 the track ends at 10 seconds.
    const AVRational base = stream->time_base;
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0 && base.num > 0 && base.den > 0) {
        const std::int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
        return double(start + stream->duration) * base.num / base.den;
    }
    // The file's length is the longest stream's: it states the sound's only when no
    // picture or other sound may run on past it (Matroska keeps no length per track).
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* other = format->streams[i];
        const AVMediaType type = other->codecpar->codec_type;
        if (other != stream && (type == AVMEDIA_TYPE_AUDIO || type == AVMEDIA_TYPE_VIDEO))
            return std::nullopt;
    }
    // The container's times are in microseconds (AV_TIME_BASE), not in the stream's time base.
    if (format->duration != AV_NOPTS_VALUE && format->duration > 0) {
        const std::int64_t start = format->start_time != AV_NOPTS_VALUE ? format->start_time : 0;
        return double(start + format->duration) / AV_TIME_BASE;
    }
    return std::nullopt;
}

} // namespace

// Tells how a buffer fits behind the output already written, whose end is frame `next`: either
// silence to insert first or frames to drop from its front. At 48000 Hz a buffer at 1 s starts at
// frame 48000, so with `next` at 47000 it needs 1000 frames of silence, and with `next` at 48100
// it loses its first 100. Without a usable time or rate both are zero and the buffer simply
// follows on.
Placement placeBuffer(const SampleBuffer& buffer, int channels, int rate, std::int64_t next)
{
    const std::size_t frames = channels > 0 ? buffer.samples.size() / std::size_t(channels) : 0;
    if (!buffer.presentationTime.isNumeric() || rate <= 0)
        return {};
    const std::int64_t at = buffer.presentationTime.convertScale(rate).value();
    if (at >= next)
        return {.silence = at - next};
    // Compared as unsigned: an overlap wider than the buffer drops it whole.
    const auto overlap = static_cast<std::uint64_t>(next) - static_cast<std::uint64_t>(at);
    return {.dropped = static_cast<std::size_t>(std::min<std::uint64_t>(overlap, frames))};
}

// The FFmpeg state of one reader. The pointers start out null and the free functions accept null,
// so a constructor that throws half way still releases what it had made.
struct AudioTrackReader::Codec {
    // Declared first, destroyed last: everything below reads through it.
    std::unique_ptr<media::InputFile> file;
    // Borrowed from `file`, which closes it; the destructor leaves it alone.
    AVFormatContext* format = nullptr;
    AVCodecContext* decoder = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    AVRational timeBase{0, 1};

    int outChannels = 0;
    int outRate = 0;
    // The resampler's input as it was set up.
    int inRate = 0;
    // Matches no real sample format, as AV_SAMPLE_FMT_NONE is -1.
    int inFormat = -1;
    AVChannelLayout inLayout{};

    bool inputEnded = false;   // every packet has gone to the decoder
    bool decoderEnded = false; // the decoder has given its last frame
    // The output frame the next buffer starts at, once known.
    std::optional<std::int64_t> next;
    // Output frames handed out, and the most frames one decoded frame held.
    std::int64_t madeFrames = 0;
    int largestFrame = 0;
    // Where the file says the track ends, in seconds from its time zero; none when it
    // does not say.
    std::optional<double> statedEnd;

    // Frees the objects before the members are destroyed, so the file is still open while this
    // body runs.
    ~Codec()
    {
        av_channel_layout_uninit(&inLayout);
        av_frame_free(&frame);
        av_packet_free(&packet);
        swr_free(&resampler);
        avcodec_free_context(&decoder);
    }
};

AudioTrackReader::AudioTrackReader(const media::AssetTrack& track) : codec_(std::make_unique<Codec>())
{
    using media::MediaError;
    Codec& c = *codec_;
    // The file gets the address of the cancel flag, so the flag has to stay in place for as long
    // as the file is open.
    c.file = media::InputFile::open(track.url, &cancelled_);
    c.format = c.file->format();
    if (track.streamIndex < 0 || unsigned(track.streamIndex) >= c.format->nb_streams)
        throw MediaError(MediaError::Code::cannotOpen, "The media file has no such track");
    c.stream = track.streamIndex;
    AVStream* stream = c.format->streams[c.stream];
    if (stream->codecpar->codec_type != AVMEDIA_TYPE_AUDIO)
        throw MediaError(MediaError::Code::cannotOpen, "The track is not audio");
    c.timeBase = stream->time_base;
    c.statedEnd = statedEndOf(stream, c.format);
    // On the file's own timeline, as the packets are read (InputFile).
    if (c.statedEnd)
        *c.statedEnd += double(c.file->timeOffset(stream)) * c.timeBase.num / c.timeBase.den;
    // Asks the demuxer to drop the packets of the other streams. The reading loop still checks the
    // stream index of what it gets.
    for (unsigned i = 0; i < c.format->nb_streams; ++i)
        c.format->streams[i]->discard = int(i) == c.stream ? AVDISCARD_DEFAULT : AVDISCARD_ALL;

    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!decoder)
        throw MediaError(MediaError::Code::cannotOpen, "No decoder for the audio track");
    c.decoder = avcodec_alloc_context3(decoder);
    if (!c.decoder)
        throw std::bad_alloc();
    if (const int copied = avcodec_parameters_to_context(c.decoder, stream->codecpar); copied < 0)
        throw MediaError(MediaError::Code::cannotOpen, "Cannot set the audio decoder up: " + ffmpegErrorText(copied));
    // The decoder needs the packets' time base to move a frame's timestamp when it trims samples
    // from the frame's start.
    c.decoder->pkt_timebase = stream->time_base;
    c.decoder->thread_count = 1;
    if (const int started = avcodec_open2(c.decoder, decoder, nullptr); started < 0)
        throw MediaError(MediaError::Code::cannotOpen, "Cannot open the audio decoder: " + ffmpegErrorText(started));
    c.packet = av_packet_alloc();
    c.frame = av_frame_alloc();
    if (!c.packet || !c.frame)
        throw std::bad_alloc();
}

// Defined here because destroying the unique_ptr needs the complete Codec.
AudioTrackReader::~AudioTrackReader() = default;

int AudioTrackReader::sourceChannelCount() const
{
    const int channels = codec_->format->streams[codec_->stream]->codecpar->ch_layout.nb_channels;
    return std::max(channels, 0);
}

// Returns false and changes nothing when the format is out of range, the source has too many
// channels or too high a rate, or reading has already begun. A source rate of 0 passes here, since
// the decoded frames carry their own rate and are checked again.
bool AudioTrackReader::setOutput(int channels, int sampleRate)
{
    if (status_ != Status::unknown || channels < 1 || channels > 8 || sampleRate < 8000 || sampleRate > 384000)
        return false;
    if (sourceChannelCount() > maximumChannels)
        return false;
    const int rate = codec_->format->streams[codec_->stream]->codecpar->sample_rate;
    if (rate < 0 || rate > maximumSourceRate)
        return false;
    codec_->outChannels = channels;
    codec_->outRate = sampleRate;
    return true;
}

void AudioTrackReader::startReading()
{
    // setOutput never stores fewer than one channel, so 0 means that it has not succeeded yet. The
    // error is kept in error_ as well as thrown.
    if (codec_->outChannels == 0) {
        status_ = Status::failed;
        error_ = std::make_exception_ptr(
            AudioFileError(AudioFileError::Code::invalidArgument, "The reader's output is not set"));
        std::rethrow_exception(error_);
    }
    status_ = Status::reading;
}

// Only raises the flag. The status becomes cancelled when copyNextSampleBuffer next looks at it.
void AudioTrackReader::cancelReading() { cancelled_.store(true); }

// Compares the end of the audio handed out with the stated end. `next` already points behind the
// last buffer, so it is the end position in output frames.
bool AudioTrackReader::endsEarly() const
{
    const Codec& c = *codec_;
    if (!c.statedEnd)
        return false;
    // Without timestamps the audio is taken to start at the track's time zero.
    const double end = double(c.next ? *c.next : c.madeFrames) / c.outRate;
    // One frame of the codec (its own length, or the longest decoded) and a little
    // rounding may be missing: encoders pad and trim the last frame.
    const int codecFrame = std::max(c.decoder->frame_size * c.outRate / std::max(c.decoder->sample_rate, 1), c.largestFrame);
    // With a codec frame of 1024 at 48000 Hz this is about 0.023 s: audio ending 0.01 s short
    // passes, audio ending 0.5 s short counts as cut off.
    const double allowance = double(codecFrame) / c.outRate + 0.002;
    return *c.statedEnd - end > allowance;
}

std::optional<SampleBuffer> AudioTrackReader::failTruncated()
{
    status_ = Status::failed;
    error_ = std::make_exception_ptr(media::MediaError(
        media::MediaError::Code::cannotDecode, "The audio ends before the length its file states: the file is cut short"));
    return std::nullopt;
}

// Records the failure and returns the empty result, so that callers can write `return fail(...)`.
// The caller of the reader sees the reason in the status and the stored error, not as an
// exception.
std::optional<SampleBuffer> AudioTrackReader::fail(const std::string& message)
{
    status_ = Status::failed;
    error_ = std::make_exception_ptr(AudioFileError(AudioFileError::Code::ioFailed, message));
    return std::nullopt;
}

std::optional<SampleBuffer> AudioTrackReader::copyNextSampleBuffer()
{
    if (status_ != Status::reading)
        return std::nullopt;
    Codec& c = *codec_;
    const auto stopIfCancelled = [&] {
        if (!cancelled_.load())
            return false;
        status_ = Status::cancelled;
        return true;
    };

    // Each turn takes one step: finish, take a decoded frame, or feed one packet when the decoder
    // asks for more. Turns that yield no audio go round again, and cancellation is checked on
    // each.
    for (;;) {
        if (stopIfCancelled())
            return std::nullopt;

        if (c.decoderEnded) {
            // Whatever the resampler still holds, then the end.
            SampleBuffer buffer;
            if (c.resampler) {
                // An upper bound on what is still held; the buffer is cut to the real count after
                // converting.
                const int room = std::max(swr_get_out_samples(c.resampler, 0), 0);
                buffer.samples.resize(std::size_t(room) * std::size_t(c.outChannels));
                auto* out = reinterpret_cast<std::uint8_t*>(buffer.samples.data());
                // No input makes the resampler give out its remaining samples.
                const int made = room > 0 ? swr_convert(c.resampler, &out, room, nullptr, 0) : 0;
                if (made < 0)
                    return fail("Cannot convert the audio: " + ffmpegErrorText(made));
                buffer.samples.resize(std::size_t(made) * std::size_t(c.outChannels));
                // Freed once emptied, so that the next call skips this block and goes on to the
                // check of the length.
                swr_free(&c.resampler);
                if (made > 0) {
                    buffer.presentationTime = c.next ? media::MediaTime(*c.next, c.outRate) : media::MediaTime::invalid();
                    if (c.next)
                        *c.next += made;
                    c.madeFrames += made;
                    return buffer;
                }
            }
            if (endsEarly())
                return failTruncated();
            status_ = Status::completed;
            return std::nullopt;
        }

        // Frames are taken out before a packet is sent, so the decoder has room for the packet
        // when it gets one.
        const int received = avcodec_receive_frame(c.decoder, c.frame);
        if (received == AVERROR_EOF) {
            c.decoderEnded = true;
            continue;
        }
        if (received == AVERROR(EAGAIN)) {
            // After the end was signalled the decoder owes either frames or AVERROR_EOF. A request
            // for more input could never be met and would keep the loop turning.
            if (c.inputEnded)
                return fail("The audio decoder stopped early");
            const int read = av_read_frame(c.format, c.packet);
            if (read == AVERROR_EOF) {
                c.inputEnded = true;
                // A null packet switches the decoder to draining: it gives the frames it still
                // holds and then AVERROR_EOF.
                avcodec_send_packet(c.decoder, nullptr);
                continue;
            }
            if (read < 0) {
                // Cancelling can itself make the read fail, so the flag is looked at first and the
                // status becomes cancelled instead of failed.
                if (stopIfCancelled())
                    return std::nullopt;
                return fail("Cannot read the media file: " + ffmpegErrorText(read));
            }
            if (c.packet->stream_index == c.stream) {
                // On the file's own timeline, as every reader reads it.
                c.file->placeOnTimeline(*c.packet, c.format->streams[c.stream]);
                const int sent = avcodec_send_packet(c.decoder, c.packet);
                // A damaged packet is skipped, as players do; anything else ends reading.
                if (sent < 0 && !media::isDamagedPacket(sent)) {
                    av_packet_unref(c.packet);
                    return fail("Cannot decode the audio: " + ffmpegErrorText(sent));
                }
            }
            av_packet_unref(c.packet);
            continue;
        }
        if (received < 0) {
            if (media::isDamagedPacket(received))
                continue;
            return fail("Cannot decode the audio: " + ffmpegErrorText(received));
        }

        // One decoded frame: (re)build the resampler for its format, then convert.
        AVFrame* frame = c.frame;
        const int inChannels = frame->ch_layout.nb_channels;
        // Tested on the frame itself, because a stream can decode to something other than what its
        // header said in setOutput.
        if (inChannels < 1 || inChannels > maximumChannels || frame->sample_rate < 1
            || frame->sample_rate > maximumSourceRate || frame->nb_samples < 0
            || frame->nb_samples > maximumFrameSamples) {
            av_frame_unref(frame);
            return fail("The audio track's format is out of bounds");
        }
        // Owned by this turn until it is either released or handed to inLayout. A frame that gives
        // only a channel count gets the default layout for it, such as stereo for 2.
        AVChannelLayout layout{};
        if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&layout, inChannels);
        else if (av_channel_layout_copy(&layout, &frame->ch_layout) < 0)
            av_channel_layout_default(&layout, inChannels);
        // The format may change in mid-stream, and a resampler works only for the input it was set
        // up with.
        if (!c.resampler || c.inRate != frame->sample_rate || c.inFormat != frame->format
            || av_channel_layout_compare(&c.inLayout, &layout) != 0) {
            swr_free(&c.resampler);
            AVChannelLayout outLayout{};
            av_channel_layout_default(&outLayout, c.outChannels);
            const int made = swr_alloc_set_opts2(&c.resampler, &outLayout, AV_SAMPLE_FMT_FLT, c.outRate, &layout,
                                                 AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr);
            av_channel_layout_uninit(&outLayout);
            if (made < 0 || swr_init(c.resampler) < 0) {
                av_channel_layout_uninit(&layout);
                av_frame_unref(frame);
                return fail("Cannot convert the audio track's format");
            }
            c.inRate = frame->sample_rate;
            c.inFormat = frame->format;
            av_channel_layout_uninit(&c.inLayout);
            // A plain struct assignment passes ownership on, so `layout` must not be released on
            // this path.
            c.inLayout = layout;
        } else {
            av_channel_layout_uninit(&layout);
        }

        // Where this frame's first sample lands in the output, after what the
        // resampler still holds.
        std::optional<double> ideal;
        const std::int64_t pts = frame->best_effort_timestamp;
        if (pts != AV_NOPTS_VALUE && c.timeBase.num > 0 && c.timeBase.den > 0) {
            // Samples held back from earlier frames come out first, so the output starts that much
            // before this frame. A frame at 1 s with 16 output frames held at 48000 Hz gives
            // 47984.
            const double delay = double(swr_get_delay(c.resampler, c.outRate));
            ideal = double(pts) * c.timeBase.num / c.timeBase.den * c.outRate - delay;
        }
        if (ideal) {
            const double tick = double(c.timeBase.num) / c.timeBase.den * c.outRate;
            // At least 2 ms, or two ticks of the time base if that is longer. Millisecond
            // timestamps at 48000 Hz make a tick 48 frames, so both give 96, while a 1/100 time
            // base widens it to 960.
            const double tolerance = std::max(0.002 * c.outRate, 2 * tick);
            // Small differences are rounding in the timestamps, and the running count is kept so
            // that buffers join without gaps. A larger one is a real jump, and the count moves to
            // the new place.
            if (!c.next || std::abs(*ideal - double(*c.next)) > tolerance)
                c.next = std::int64_t(std::llround(*ideal));
        }

        c.largestFrame = std::max(c.largestFrame, frame->nb_samples * c.outRate / std::max(frame->sample_rate, 1) + 1);
        const int room = swr_get_out_samples(c.resampler, frame->nb_samples);
        // Checked before the allocation, which is sized by this number.
        if (room < 0 || room > 4 * maximumFrameSamples) {
            av_frame_unref(frame);
            return fail("Cannot convert the audio");
        }
        SampleBuffer buffer;
        buffer.samples.resize(std::size_t(room) * std::size_t(c.outChannels));
        auto* out = reinterpret_cast<std::uint8_t*>(buffer.samples.data());
        const int made = swr_convert(c.resampler, &out, room, const_cast<const std::uint8_t**>(frame->extended_data),
                                     frame->nb_samples);
        av_frame_unref(frame);
        if (made < 0)
            return fail("Cannot convert the audio: " + ffmpegErrorText(made));
        // The resampler kept all the input for now. Nothing was handed out, so the counts stay as
        // they are.
        if (made == 0)
            continue;
        buffer.samples.resize(std::size_t(made) * std::size_t(c.outChannels));
        buffer.presentationTime = c.next ? media::MediaTime(*c.next, c.outRate) : media::MediaTime::invalid();
        // Advanced by the frames really made, so the next buffer starts exactly where this one
        // ends.
        if (c.next)
            *c.next += made;
        c.madeFrames += made;
        return buffer;
    }
}

} // namespace audio
