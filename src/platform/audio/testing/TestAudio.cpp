#include "platform/audio/testing/TestAudio.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <stdexcept>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace audio::testing {

namespace {

void check(int result, const char* what)
{
    if (result < 0)
        throw std::runtime_error(std::string("test audio: ") + what);
}

// A two-pole resonator, for formants.
struct Resonator {
    double a1 = 0, a2 = 0, b0 = 0, y1 = 0, y2 = 0;
    void tune(double frequency, double bandwidth, double rate)
    {
        const double r = std::exp(-std::numbers::pi * bandwidth / rate);
        a1 = -2 * r * std::cos(2 * std::numbers::pi * frequency / rate);
        a2 = r * r;
        b0 = 1 - r;
    }
    double run(double x)
    {
        const double y = b0 * x - a1 * y1 - a2 * y2;
        y2 = y1;
        y1 = y;
        return y;
    }
};

} // namespace

void writeTestAudio(const QString& path, const TestAudioSpec& spec)
{
    const int channels = int(spec.channels.size());
    if (channels < 1 || channels > 8)
        throw std::runtime_error("test audio: 1 to 8 channels");
    const std::int64_t frames = std::int64_t(spec.channels.front().size());
    const QByteArray name = QFile::encodeName(path);
    AVFormatContext* format = nullptr;
    check(avformat_alloc_output_context2(&format, nullptr, nullptr, name.constData()), "no container for the name");
    struct Close {
        AVFormatContext* format;
        ~Close()
        {
            if (format->pb)
                avio_closep(&format->pb);
            avformat_free_context(format);
        }
    } close{format};
    AVStream* stream = avformat_new_stream(format, nullptr);
    if (!stream)
        throw std::runtime_error("test audio: no stream");
    stream->codecpar->codec_type = AVMEDIA_TYPE_AUDIO;
    stream->codecpar->codec_id = AV_CODEC_ID_PCM_F32LE;
    stream->codecpar->sample_rate = spec.sampleRate;
    av_channel_layout_default(&stream->codecpar->ch_layout, channels);
    stream->codecpar->bits_per_coded_sample = 32;
    stream->codecpar->block_align = 4 * channels;
    stream->codecpar->frame_size = spec.packetFrames;
    stream->time_base = AVRational{1, spec.sampleRate};
    check(avio_open(&format->pb, name.constData(), AVIO_FLAG_WRITE), "cannot create the file");
    check(avformat_write_header(format, nullptr), "cannot write the header");

    AVPacket* packet = av_packet_alloc();
    const std::int64_t jump = std::llround(spec.jumpSeconds * spec.sampleRate);
    for (std::int64_t start = 0; start < frames; start += spec.packetFrames) {
        const std::int64_t count = std::min<std::int64_t>(spec.packetFrames, frames - start);
        check(av_new_packet(packet, int(count * channels * 4)), "no packet");
        auto* out = reinterpret_cast<float*>(packet->data);
        for (std::int64_t i = 0; i < count; ++i) {
            for (int c = 0; c < channels; ++c)
                out[i * channels + c] = spec.channels[std::size_t(c)][std::size_t(start + i)];
        }
        const std::int64_t time = start + (spec.jumpAtFrame >= 0 && start >= spec.jumpAtFrame ? jump : 0);
        packet->pts = packet->dts = av_rescale_q(time, AVRational{1, spec.sampleRate}, stream->time_base);
        packet->duration = av_rescale_q(count, AVRational{1, spec.sampleRate}, stream->time_base);
        packet->stream_index = stream->index;
        const int written = av_write_frame(format, packet);
        av_packet_unref(packet);
        if (written < 0) {
            av_packet_free(&packet);
            throw std::runtime_error("test audio: cannot write a packet");
        }
    }
    av_packet_free(&packet);
    check(av_write_trailer(format), "cannot finish the file");
}

std::vector<float> sine(double frequency, double amplitude, int frames, double sampleRate)
{
    std::vector<float> out(std::size_t(std::max(frames, 0)));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = float(amplitude * std::sin(2 * std::numbers::pi * frequency * double(i) / sampleRate));
    return out;
}

std::vector<float> voice(int frames, double sampleRate, double amplitude, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> uniform(0, 1);
    std::vector<float> out(std::size_t(std::max(frames, 0)), 0.0f);
    static const double formants[][3] = {
        {700, 1220, 2600}, {300, 2300, 3000}, {500, 900, 2400}, {400, 1900, 2550}, {600, 1000, 2500}};
    Resonator f1, f2, f3;
    double phase = 0;
    std::size_t position = 0;
    for (int syllable = 0; position < out.size(); ++syllable) {
        const auto length = std::size_t(sampleRate * (0.15 + 0.2 * uniform(random)));
        const double pause = uniform(random) < 0.3 ? 0.4 + 0.5 * uniform(random) : 0.05 + 0.05 * uniform(random);
        const auto& f = formants[syllable % 5];
        f1.tune(f[0], 90, sampleRate);
        f2.tune(f[1], 110, sampleRate);
        f3.tune(f[2], 160, sampleRate);
        const double pitch = 100 + 70 * uniform(random);
        for (std::size_t i = 0; i < length && position < out.size(); ++i, ++position) {
            const double t = double(i) / double(length);
            phase += pitch * (1 + 0.1 * std::sin(2 * std::numbers::pi * 3 * t)) / sampleRate;
            double pulse = 0;
            if (phase >= 1) {
                phase -= 1;
                pulse = 1;
            }
            const double source = pulse + 0.02 * (uniform(random) - 0.5);
            out[position] = float((f1.run(source) + 0.6 * f2.run(source) + 0.3 * f3.run(source))
                                  * std::sin(std::numbers::pi * t));
        }
        for (std::size_t i = 0; i < std::size_t(pause * sampleRate) && position < out.size(); ++i, ++position) {
            f1.run(0);
            f2.run(0);
            f3.run(0);
        }
    }
    float peak = 0;
    for (const float sample : out)
        peak = std::max(peak, std::fabs(sample));
    if (peak > 0) {
        for (float& sample : out)
            sample = float(sample / peak * amplitude);
    }
    return out;
}

std::vector<float> roomNoise(int frames, double sampleRate, double rms, unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> normal(0, 1);
    std::vector<double> raw(std::size_t(std::max(frames, 0)));
    double b0 = 0, b1 = 0, b2 = 0;
    double energy = 0;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const double white = normal(random);
        b0 = 0.99765 * b0 + white * 0.0990460;
        b1 = 0.96300 * b1 + white * 0.2965164;
        b2 = 0.57000 * b2 + white * 1.0526913;
        raw[i] = 0.5 * (b0 + b1 + b2 + white * 0.1848) + 0.5 * white
               + 0.25 * std::sin(2 * std::numbers::pi * 60 * double(i) / sampleRate);
        energy += raw[i] * raw[i];
    }
    const double scale = raw.empty() || energy == 0 ? 0 : rms / std::sqrt(energy / double(raw.size()));
    std::vector<float> out(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i)
        out[i] = float(raw[i] * scale);
    return out;
}

} // namespace audio::testing
