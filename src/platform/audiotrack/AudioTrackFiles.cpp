#include "platform/audiotrack/AudioTrackFiles.h"

#include "platform/runtime/LongestTake.h"
#include "platform/media/FFmpeg.h"
#include "platform/media/InputFile.h"

#include <QFile>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace audiotrack {

namespace {

constexpr int kSampleRate = 48000;
// The highest rate a real recording uses. The resampler's filter grows with the ratio of
// its rates, so a file stating hundreds of megahertz would have it take gigabytes.
constexpr int kHighestSourceRate = 768000;
// No take's sound lies further from its start than the longest take, in output frames.
constexpr double kLongestTimeline = double(runtime::longestTakeSeconds) * kSampleRate;

// The movie as every reader of a take opens it: a regular file of a single-file format,
// of which only the first picture and sound streams are read.
struct Input {
    std::unique_ptr<media::InputFile> file;
    AVFormatContext* context = nullptr;
    int stream = -1;

    bool open(const QString& path)
    {
        try {
            file = media::InputFile::open(QUrl::fromLocalFile(path), nullptr);
        } catch (const std::exception&) {
            return false;
        }
        context = file->format();
        stream = av_find_best_stream(context, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        return true;
    }
    AVStream* audio() const { return stream >= 0 ? context->streams[stream] : nullptr; }
};

struct Output {
    AVFormatContext* context = nullptr;
    bool headerWritten = false;
    ~Output()
    {
        if (context && !(context->oformat->flags & AVFMT_NOFILE))
            avio_closep(&context->pb);
        avformat_free_context(context);
    }

    bool open(const char* format, const QString& path)
    {
        if (avformat_alloc_output_context2(&context, nullptr, format, QFile::encodeName(path).constData()) < 0)
            return false;
        return avio_open(&context->pb, QFile::encodeName(path).constData(), AVIO_FLAG_WRITE) >= 0;
    }
};

struct Packet {
    AVPacket* packet = av_packet_alloc();
    ~Packet() { av_packet_free(&packet); }
};

struct Frame {
    AVFrame* frame = av_frame_alloc();
    ~Frame() { av_frame_free(&frame); }
};

struct Codec {
    AVCodecContext* context = nullptr;
    ~Codec() { avcodec_free_context(&context); }
};

struct Resampler {
    SwrContext* context = nullptr;
    ~Resampler() { swr_free(&context); }
};

struct Fifo {
    AVAudioFifo* fifo = nullptr;
    ~Fifo()
    {
        if (fifo)
            av_audio_fifo_free(fifo);
    }
};

bool failWith(const QString& destination)
{
    QFile::remove(destination);
    return false;
}

// Sends one frame (or the flush, with none) to the encoder and writes what comes out.
bool encodeFrame(AVCodecContext* encoder, AVFrame* frame, Output& output, AVStream* stream)
{
    if (avcodec_send_frame(encoder, frame) < 0)
        return false;
    Packet packet;
    for (;;) {
        const int received = avcodec_receive_packet(encoder, packet.packet);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return true;
        if (received < 0)
            return false;
        av_packet_rescale_ts(packet.packet, encoder->time_base, stream->time_base);
        packet.packet->stream_index = stream->index;
        if (av_interleaved_write_frame(output.context, packet.packet) < 0)
            return false;
    }
}

} // namespace

AudioTrackInfo probe(const QString& path)
{
    Input input;
    if (!input.open(path))
        throw std::runtime_error("the movie cannot be read");
    AudioTrackInfo info;
    if (const AVStream* stream = input.audio()) {
        info.hasAudio = true;
        info.isAAC = stream->codecpar->codec_id == AV_CODEC_ID_AAC;
        info.estimatedBitRate = stream->codecpar->bit_rate;
    }
    return info;
}

bool copyTrack(const QString& source, const QString& destination)
{
    Input input;
    if (!input.open(source) || !input.audio())
        return false;
    {
        Output output;
        if (!output.open("mp4", destination))
            return failWith(destination);
        AVStream* stream = avformat_new_stream(output.context, nullptr);
        if (!stream || avcodec_parameters_copy(stream->codecpar, input.audio()->codecpar) < 0)
            return failWith(destination);
        stream->codecpar->codec_tag = 0;
        stream->time_base = input.audio()->time_base;
        if (avformat_write_header(output.context, nullptr) < 0)
            return failWith(destination);
        Packet packet;
        int read = 0;
        while ((read = av_read_frame(input.context, packet.packet)) >= 0) {
            if (packet.packet->stream_index == input.stream) {
                av_packet_rescale_ts(packet.packet, input.audio()->time_base, stream->time_base);
                packet.packet->stream_index = 0;
                packet.packet->pos = -1;
                if (av_interleaved_write_frame(output.context, packet.packet) < 0)
                    return failWith(destination);
            }
            av_packet_unref(packet.packet);
        }
        if (read != AVERROR_EOF || av_write_trailer(output.context) < 0)
            return failWith(destination);
    }
    return true;
}

bool encode(const QString& source, const QString& destination, int bitRate, const std::function<bool()>& cancelled)
{
    Input input;
    if (!input.open(source) || !input.audio())
        return false;
    const AVCodecParameters* parameters = input.audio()->codecpar;
    const AVCodec* decoderCodec = avcodec_find_decoder(parameters->codec_id);
    const AVCodec* encoderCodec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!decoderCodec || !encoderCodec)
        return false;
    Codec decoder;
    decoder.context = avcodec_alloc_context3(decoderCodec);
    if (!decoder.context || avcodec_parameters_to_context(decoder.context, parameters) < 0)
        return false;
    // The decoder moves a frame's time past the encoder delay it leaves out.
    decoder.context->pkt_timebase = input.audio()->time_base;
    if (avcodec_open2(decoder.context, decoderCodec, nullptr) < 0)
        return false;
    if (decoder.context->sample_rate < 1 || decoder.context->sample_rate > kHighestSourceRate)
        return false;

    Output output;
    if (!output.open("ipod", destination))
        return failWith(destination);
    Codec encoder;
    encoder.context = avcodec_alloc_context3(encoderCodec);
    if (!encoder.context)
        return failWith(destination);
    AVCodecContext* e = encoder.context;
    e->sample_rate = kSampleRate;
    e->sample_fmt = AV_SAMPLE_FMT_FLTP;
    av_channel_layout_default(&e->ch_layout, 1);
    e->bit_rate = bitRate;
    e->time_base = AVRational{1, kSampleRate};
    if (output.context->oformat->flags & AVFMT_GLOBALHEADER)
        e->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(e, encoderCodec, nullptr) < 0)
        return failWith(destination);
    AVStream* stream = avformat_new_stream(output.context, nullptr);
    if (!stream || avcodec_parameters_from_context(stream->codecpar, e) < 0)
        return failWith(destination);
    stream->time_base = e->time_base;
    if (avformat_write_header(output.context, nullptr) < 0)
        return failWith(destination);

    Resampler resampler;
    AVChannelLayout inputLayout{};
    if (decoder.context->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || decoder.context->ch_layout.nb_channels == 0)
        av_channel_layout_default(&inputLayout, std::max(1, decoder.context->ch_layout.nb_channels));
    else
        av_channel_layout_copy(&inputLayout, &decoder.context->ch_layout);
    const int configured = swr_alloc_set_opts2(&resampler.context, &e->ch_layout, e->sample_fmt, kSampleRate,
                                               &inputLayout, decoder.context->sample_fmt,
                                               decoder.context->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&inputLayout);
    if (configured < 0 || swr_init(resampler.context) < 0)
        return failWith(destination);

    Fifo fifo;
    fifo.fifo = av_audio_fifo_alloc(e->sample_fmt, 1, e->frame_size > 0 ? e->frame_size * 4 : 4096);
    if (!fifo.fifo)
        return failWith(destination);
    // The track keeps its place on the movie's timeline: it starts at its first sample's
    // time, a gap in its timestamps is silence, and sound before zero or overlapping is
    // left out. `nextPts` is the time of the fifo's first sample, in output frames.
    std::int64_t nextPts = 0;
    bool started = false;
    std::int64_t owedDrop = 0;
    const AVRational base = input.audio()->time_base;
    const int frameSize = e->frame_size > 0 ? e->frame_size : 1024;
    // Timestamps closer than this to where the sound stands are rounding, not a gap.
    const double tolerance = std::max(0.002 * kSampleRate, 2 * av_q2d(base) * kSampleRate);

    // Converted samples into the fifo; whole encoder frames out of it (the last one
    // shorter when `flushing`).
    const auto drain = [&](bool flushing) {
        while (av_audio_fifo_size(fifo.fifo) >= frameSize || (flushing && av_audio_fifo_size(fifo.fifo) > 0)) {
            const int count = std::min(frameSize, av_audio_fifo_size(fifo.fifo));
            Frame frame;
            frame.frame->nb_samples = count;
            frame.frame->format = e->sample_fmt;
            frame.frame->sample_rate = kSampleRate;
            av_channel_layout_copy(&frame.frame->ch_layout, &e->ch_layout);
            if (av_frame_get_buffer(frame.frame, 0) < 0 ||
                av_audio_fifo_read(fifo.fifo, reinterpret_cast<void**>(frame.frame->data), count) < count)
                return false;
            frame.frame->pts = nextPts;
            nextPts += count;
            if (!encodeFrame(e, frame.frame, output, stream))
                return false;
        }
        return true;
    };
    // A gap may run to the longest take's length: minutes of encoding, so the caller's
    // cancel is asked within it too, not only between packets.
    const auto silence = [&](std::int64_t frames) {
        std::vector<float> zeros(std::size_t(frameSize), 0.0f);
        void* planes[] = {zeros.data()};
        while (frames > 0) {
            if (cancelled && cancelled())
                return false;
            const int count = int(std::min<std::int64_t>(frames, frameSize));
            if (av_audio_fifo_write(fifo.fifo, planes, count) < count || !drain(false))
                return false;
            frames -= count;
        }
        return true;
    };
    // Where a decoded frame's first sample lands against where the sound stands.
    const auto place = [&](const AVFrame* decoded) {
        // A frame without a time goes on where the sound stands (from zero, first).
        if (decoded->best_effort_timestamp == AV_NOPTS_VALUE) {
            started = true;
            return true;
        }
        const double at = double(decoded->best_effort_timestamp) * av_q2d(base) * kSampleRate
            - double(swr_get_delay(resampler.context, kSampleRate));
        if (!std::isfinite(at) || std::abs(at) > kLongestTimeline)
            return false;
        if (!started) {
            started = true;
            nextPts = std::max<std::int64_t>(std::llround(at), 0);
        }
        // Where the next converted sample would go: the fifo's end, less what is still to
        // be dropped before it.
        const double stands = double(nextPts + av_audio_fifo_size(fifo.fifo) - owedDrop);
        if (at - stands > tolerance)
            return silence(std::llround(at - stands));
        if (stands - at > tolerance)
            owedDrop += std::llround(stands - at);
        return true;
    };
    const auto convert = [&](const AVFrame* decoded) {
        const int room = swr_get_out_samples(resampler.context, decoded ? decoded->nb_samples : 0);
        if (room <= 0)
            return true;
        Frame converted;
        converted.frame->nb_samples = room;
        converted.frame->format = e->sample_fmt;
        av_channel_layout_copy(&converted.frame->ch_layout, &e->ch_layout);
        converted.frame->sample_rate = kSampleRate;
        if (av_frame_get_buffer(converted.frame, 0) < 0)
            return false;
        const int got = swr_convert(resampler.context, converted.frame->data, room,
                                    decoded ? const_cast<const uint8_t**>(decoded->extended_data) : nullptr,
                                    decoded ? decoded->nb_samples : 0);
        if (got < 0)
            return false;
        const int dropped = int(std::min<std::int64_t>(owedDrop, got));
        owedDrop -= dropped;
        auto* kept = reinterpret_cast<float*>(converted.frame->data[0]) + dropped;
        void* planes[] = {kept};
        if (got > dropped && av_audio_fifo_write(fifo.fifo, planes, got - dropped) < got - dropped)
            return false;
        return true;
    };
    const auto receiveDecoded = [&] {
        Frame decoded;
        for (;;) {
            const int received = avcodec_receive_frame(decoder.context, decoded.frame);
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return true;
            if (received < 0 || !place(decoded.frame) || !convert(decoded.frame) || !drain(false))
                return false;
            av_frame_unref(decoded.frame);
        }
    };

    Packet packet;
    int read = 0;
    while ((read = av_read_frame(input.context, packet.packet)) >= 0) {
        if (cancelled && cancelled())
            return failWith(destination);
        if (packet.packet->stream_index == input.stream) {
            // A damaged packet is skipped, as a player would; anything else ends the encode.
            const int sent = avcodec_send_packet(decoder.context, packet.packet);
            if ((sent < 0 && !media::isDamagedPacket(sent)) || !receiveDecoded())
                return failWith(destination);
        }
        av_packet_unref(packet.packet);
    }
    if (read != AVERROR_EOF)
        return failWith(destination);
    avcodec_send_packet(decoder.context, nullptr);
    if (!receiveDecoded() || !convert(nullptr) || !drain(true) || !encodeFrame(e, nullptr, output, stream))
        return failWith(destination);
    if (av_write_trailer(output.context) < 0)
        return failWith(destination);
    return true;
}

} // namespace audiotrack
