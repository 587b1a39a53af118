#include "platform/media/testing/TestMedia.h"

#include "platform/media/FFmpeg.h"

#include <QFile>
#include <QProcess>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <numbers>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/bsf.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libavutil/channel_layout.h>
}

namespace media::testing {

namespace {

// Ticks of the video encoder's clock.
constexpr int kVideoTimescale = 600;

void check(int result, const char* what)
{
    if (result < 0)
        throw std::runtime_error(std::string("test media: ") + what + ": " + detail::ffmpegErrorText(result));
}

template <typename T>
T* checked(T* pointer, const char* what)
{
    if (!pointer)
        throw std::runtime_error(std::string("test media: ") + what);
    return pointer;
}

// One encoder and the stream its packets go to.
struct Track {
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    // Durations of the frames sent and not yet received as packets, in codec ticks.
    std::deque<std::int64_t> durations;
    std::int64_t nextPts = 0;
    bool finished = false;

    ~Track() { avcodec_free_context(&codec); }
};

class Writer {
public:
    Writer(const QString& path, const TestMediaSpec& spec) : spec_(spec)
    {
        detail::prepareFFmpeg();
        const QByteArray name = QFile::encodeName(path);
        check(avformat_alloc_output_context2(&format_, nullptr, nullptr, name.constData()), "no container for the name");
        format_->output_ts_offset = spec.startOffsetMicroseconds;
        if (spec.frameCount > 0)
            openVideo();
        if (spec.audioSeconds > 0)
            openAudio();
        if (!(format_->oformat->flags & AVFMT_NOFILE))
            check(avio_open(&format_->pb, name.constData(), AVIO_FLAG_WRITE), "cannot create the file");
        check(avformat_write_header(format_, nullptr), "cannot write the header");
        packet_ = checked(av_packet_alloc(), "no packet");
    }

    ~Writer()
    {
        av_packet_free(&packet_);
        if (format_ && format_->pb && !(format_->oformat->flags & AVFMT_NOFILE))
            avio_closep(&format_->pb);
        avformat_free_context(format_);
    }

    void write()
    {
        // Send whichever stream is behind, so the file interleaves as a camera's would.
        for (;;) {
            const bool videoLeft = video_.codec && !video_.finished;
            const bool audioLeft = audio_.codec && !audio_.finished;
            if (!videoLeft && !audioLeft)
                break;
            const double videoTime = videoLeft ? double(video_.nextPts) / kVideoTimescale : INFINITY;
            const double audioTime = audioLeft ? double(audio_.nextPts) / spec_.sampleRate : INFINITY;
            if (videoTime <= audioTime)
                sendVideoFrame();
            else
                sendAudioFrame();
        }
        check(av_write_trailer(format_), "cannot finish the file");
    }

private:
    void openVideo()
    {
        const AVCodec* encoder = spec_.hevc   ? checked(avcodec_find_encoder_by_name("libx265"), "no HEVC encoder")
                                 : spec_.h264 ? checked(avcodec_find_encoder_by_name("libx264"), "no H.264 encoder")
                                              : checked(avcodec_find_encoder(AV_CODEC_ID_MPEG4), "no MPEG-4 encoder");
        AVCodecContext* c = video_.codec = checked(avcodec_alloc_context3(encoder), "no video encoder");
        c->width = spec_.width;
        c->height = spec_.height;
        c->pix_fmt = AV_PIX_FMT_YUV420P;
        c->time_base = AVRational{1, kVideoTimescale};
        c->framerate = AVRational{spec_.frameRate, 1};
        c->gop_size = spec_.gopSize;
        c->max_b_frames = spec_.maxBFrames;
        c->bit_rate = 400'000;
        if (spec_.bt709) {
            c->color_primaries = AVCOL_PRI_BT709;
            c->color_trc = AVCOL_TRC_BT709;
            c->colorspace = AVCOL_SPC_BT709;
            c->color_range = AVCOL_RANGE_MPEG;
        }
        if (format_->oformat->flags & AVFMT_GLOBALHEADER)
            c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        AVDictionary* options = nullptr;
        if (spec_.h264) {
            av_dict_set(&options, "preset", "ultrafast", 0);
            av_dict_set(&options, "crf", "20", 0);
            // Only the pictures at gop_size are key frames, so a seek must decode on.
            av_dict_set(&options, "x264-params", "scenecut=0", 0);
            c->bit_rate = 0;
        }
        if (spec_.hevc) {
            hevcUse_.emplace();
            av_dict_set(&options, "preset", "ultrafast", 0);
            av_dict_set(&options, "crf", "20", 0);
            // One thread: the pictures come the same on any machine.
            av_dict_set(&options, "x265-params", "log-level=error:scenecut=0:pools=1:frame-threads=1", 0);
            c->codec_tag = MKTAG('h', 'v', 'c', '1');
            c->bit_rate = 0;
        }
        const int opened = avcodec_open2(c, encoder, &options);
        av_dict_free(&options);
        check(opened, "cannot open the video encoder");
        video_.stream = addStream(c);
        if (spec_.frameDurations.empty())
            video_.stream->avg_frame_rate = c->framerate;
        if (spec_.displayTransform) {
            const AffineTransform& t = *spec_.displayTransform;
            const auto fixed = [](double v) { return static_cast<std::int32_t>(std::lround(v * 65536.0)); };
            const std::int32_t matrix[9] = {fixed(t.a), fixed(t.b), 0, fixed(t.c), fixed(t.d), 0,
                                            fixed(t.tx), fixed(t.ty), 1 << 30};
            std::uint8_t* data = checked(av_stream_new_side_data(video_.stream, AV_PKT_DATA_DISPLAYMATRIX, sizeof matrix),
                                         "no display matrix");
            std::memcpy(data, matrix, sizeof matrix);
        }
    }

    void openAudio()
    {
        const AVCodec* encoder = checked(avcodec_find_encoder(AV_CODEC_ID_AAC), "no AAC encoder");
        AVCodecContext* c = audio_.codec = checked(avcodec_alloc_context3(encoder), "no audio encoder");
        c->sample_fmt = AV_SAMPLE_FMT_FLTP;
        c->sample_rate = spec_.sampleRate;
        av_channel_layout_default(&c->ch_layout, spec_.channels);
        c->bit_rate = 64'000;
        c->time_base = AVRational{1, spec_.sampleRate};
        if (format_->oformat->flags & AVFMT_GLOBALHEADER)
            c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        check(avcodec_open2(c, encoder, nullptr), "cannot open the audio encoder");
        audio_.stream = addStream(c);
        audioSamples_ = std::llround(spec_.audioSeconds * spec_.sampleRate);
    }

    AVStream* addStream(const AVCodecContext* codec)
    {
        AVStream* stream = checked(avformat_new_stream(format_, nullptr), "no stream");
        stream->time_base = codec->time_base;
        check(avcodec_parameters_from_context(stream->codecpar, codec), "no stream parameters");
        return stream;
    }

    void sendVideoFrame()
    {
        const int index = videoFrames_++;
        if (index >= spec_.frameCount) {
            finish(video_);
            return;
        }
        Frame frame;
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = spec_.width;
        frame->height = spec_.height;
        check(av_frame_get_buffer(frame.get(), 0), "no picture buffer");
        // A diagonal pattern that moves a little with every picture.
        for (int y = 0; y < spec_.height; ++y) {
            for (int x = 0; x < spec_.width; ++x)
                frame->data[0][y * frame->linesize[0] + x] = static_cast<std::uint8_t>((x + y + 3 * index) & 0xff);
        }
        for (int plane = 1; plane < 3; ++plane) {
            for (int y = 0; y < spec_.height / 2; ++y)
                std::memset(frame->data[plane] + y * frame->linesize[plane], 128 + 40 * (plane == 1 ? 1 : -1), spec_.width / 2);
        }
        if (spec_.frameNumberBars)
            drawFrameNumber(*frame.get(), index);
        const std::int64_t duration = spec_.frameDurations.empty() ? kVideoTimescale / spec_.frameRate
                                                                   : spec_.frameDurations.at(static_cast<std::size_t>(index));
        frame->pts = video_.nextPts;
        video_.nextPts += duration;
        video_.durations.push_back(duration);
        send(video_, frame.get());
    }

    void drawFrameNumber(AVFrame& frame, int index) const
    {
        for (int y = 0; y < spec_.height / 2; ++y) {
            for (int x = 0; x < spec_.width; ++x) {
                const int bit = x * kFrameNumberBits / spec_.width;
                frame.data[0][y * frame.linesize[0] + x] = (index >> bit) & 1 ? 235 : 16;
            }
        }
        for (int plane = 1; plane < 3; ++plane) {
            for (int y = 0; y < spec_.height / 4; ++y)
                std::memset(frame.data[plane] + y * frame.linesize[plane], 128, spec_.width / 2);
        }
    }

    void sendAudioFrame()
    {
        const std::int64_t left = audioSamples_ - audio_.nextPts;
        if (left <= 0) {
            finish(audio_);
            return;
        }
        AVCodecContext* c = audio_.codec;
        const bool smallLast = c->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME;
        const int count = left < c->frame_size && smallLast ? static_cast<int>(left) : c->frame_size;
        Frame frame;
        frame->format = c->sample_fmt;
        frame->sample_rate = c->sample_rate;
        frame->nb_samples = count;
        check(av_channel_layout_copy(&frame->ch_layout, &c->ch_layout), "no channel layout");
        check(av_frame_get_buffer(frame.get(), 0), "no sample buffer");
        for (int channel = 0; channel < c->ch_layout.nb_channels; ++channel) {
            auto* samples = reinterpret_cast<float*>(frame->data[channel]);
            for (int i = 0; i < count; ++i) {
                const std::int64_t n = audio_.nextPts + i;
                samples[i] = n < audioSamples_
                    ? static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * spec_.toneFrequency * double(n) / c->sample_rate))
                    : 0.0f;
            }
        }
        frame->pts = audio_.nextPts;
        audio_.nextPts += count;
        send(audio_, frame.get());
    }

    void finish(Track& track)
    {
        send(track, nullptr);
        track.finished = true;
    }

    // Sends a frame (null to drain) and writes every packet the encoder has ready.
    void send(Track& track, const AVFrame* frame)
    {
        check(avcodec_send_frame(track.codec, frame), "cannot encode");
        for (;;) {
            const int received = avcodec_receive_packet(track.codec, packet_);
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return;
            check(received, "cannot encode");
            if (&track == &video_ && !track.durations.empty()) {
                packet_->duration = track.durations.front();
                track.durations.pop_front();
            }
            av_packet_rescale_ts(packet_, track.codec->time_base, track.stream->time_base);
            packet_->stream_index = track.stream->index;
            check(av_interleaved_write_frame(format_, packet_), "cannot write a packet");
        }
    }

    struct Frame {
        Frame() : frame(checked(av_frame_alloc(), "no frame")) {}
        ~Frame() { av_frame_free(&frame); }
        AVFrame* operator->() const { return frame; }
        AVFrame* get() const { return frame; }
        AVFrame* frame;
    };

    const TestMediaSpec& spec_;
    AVFormatContext* format_ = nullptr;
    AVPacket* packet_ = nullptr;
    // Before the video track: it ends once the encoder is freed.
    std::optional<HevcEncoderUse> hevcUse_;
    Track video_;
    Track audio_;
    int videoFrames_ = 0;
    std::int64_t audioSamples_ = 0;
};

} // namespace

int readFrameNumber(const QImage& picture)
{
    if (picture.isNull())
        return -1;
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    int number = 0;
    for (int bit = 0; bit < kFrameNumberBits; ++bit) {
        const int x = (2 * bit + 1) * rgb.width() / (2 * kFrameNumberBits);
        const int level = qGray(rgb.pixel(x, rgb.height() / 4));
        if (level > 96 && level < 160)
            return -1;
        if (level >= 160)
            number |= 1 << bit;
    }
    return number;
}

void patchTrackMatrix(const QString& path, const std::int32_t (&matrix)[9])
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        throw std::runtime_error("cannot open the movie to patch");
    QByteArray bytes = file.readAll();
    const qsizetype at = bytes.indexOf("tkhd");
    if (at < 4 || at + 4 >= bytes.size())
        throw std::runtime_error("the movie has no track header");
    // After the box's size and type: version and flags, two times, the track ID, 4
    // reserved bytes and the duration (times and duration 8 bytes each in version 1),
    // 8 reserved bytes, layer, alternate group, volume and 2 reserved bytes.
    const qsizetype box = at - 4;
    const qsizetype offset = box + (bytes[at + 4] == 1 ? 60 : 48);
    if (offset + 36 > bytes.size())
        throw std::runtime_error("the movie's track header is cut short");
    for (int i = 0; i < 9; ++i) {
        const auto value = static_cast<std::uint32_t>(matrix[i]);
        for (int byte = 0; byte < 4; ++byte)
            bytes[offset + 4 * i + byte] = static_cast<char>((value >> (24 - 8 * byte)) & 0xff);
    }
    if (!file.seek(0) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write the patched movie");
}

void patchTimescale(const QString& path, const char* type, int nth, std::uint32_t timescale)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        throw std::runtime_error("cannot open the movie to patch");
    QByteArray bytes = file.readAll();
    qsizetype at = -1;
    for (int seen = 0; seen <= nth; ++seen)
        if ((at = bytes.indexOf(type, at + 1)) < 0)
            throw std::runtime_error("the movie has no such header");
    // After the type: version and flags, then two times (8 bytes each in version 1).
    const qsizetype offset = at + 4 + (bytes[at + 4] == 1 ? 20 : 12);
    if (offset + 4 > bytes.size())
        throw std::runtime_error("the movie's header is cut short");
    for (int byte = 0; byte < 4; ++byte)
        bytes[offset + byte] = static_cast<char>((timescale >> (24 - 8 * byte)) & 0xff);
    if (!file.seek(0) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write the patched movie");
}

namespace {

std::uint32_t bigEndian32(const QByteArray& bytes, qsizetype at)
{
    std::uint32_t value = 0;
    for (int byte = 0; byte < 4; ++byte)
        value = value << 8 | static_cast<std::uint8_t>(bytes[at + byte]);
    return value;
}

void putBigEndian(QByteArray& bytes, qsizetype at, std::uint64_t value, int size)
{
    for (int byte = 0; byte < size; ++byte)
        bytes[at + byte] = static_cast<char>((value >> (8 * (size - 1 - byte))) & 0xff);
}

// Where the first box of `type` starts (its size field), or throws.
qsizetype boxAt(const QByteArray& bytes, const char* type)
{
    const qsizetype at = bytes.indexOf(type);
    if (at < 4)
        throw std::runtime_error(std::string("the take has no box ") + type);
    return at - 4;
}

} // namespace

const std::vector<DamagedTake>& damagedTakes()
{
    static const std::vector<DamagedTake> all = {
        {TakeDamage::descriptionSize, "described.mp4"},
        {TakeDamage::endsAfterIndex, "header-only.mp4"},
        {TakeDamage::claimedPictures, "claimed.mp4"},
        {TakeDamage::cutHalfway, "half.mp4"},
    };
    return all;
}

void writeDamagedTake(const QString& good, const QString& copy, TakeDamage damage)
{
    QFile in(good);
    if (!in.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the take to damage");
    QByteArray bytes = in.readAll();
    const qsizetype index = boxAt(bytes, "moov");
    const qsizetype media = boxAt(bytes, "mdat");
    if (media < index)
        throw std::runtime_error("the take's index does not lie ahead of its media");
    switch (damage) {
    case TakeDamage::descriptionSize: {
        // A size of 1 says a 64-bit size follows the type.
        const qsizetype box = boxAt(bytes, "avcC");
        putBigEndian(bytes, box, 1, 4);
        putBigEndian(bytes, box + 8, std::uint64_t(1) << 63, 8);
        break;
    }
    case TakeDamage::endsAfterIndex:
        bytes.truncate(index + bigEndian32(bytes, index) + 16);
        break;
    case TakeDamage::claimedPictures:
        // After size, type, version and flags and the entry count: the first entry's count.
        putBigEndian(bytes, boxAt(bytes, "stts") + 16, std::uint64_t(1) << 31, 4);
        break;
    case TakeDamage::cutHalfway:
        bytes.truncate(media + 8 + (bigEndian32(bytes, media) - 8) / 2);
        break;
    }
    QFile out(copy);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write the damaged take");
}

namespace {

// Sets the forbidden bit of every NAL unit header in an H.264 packet, framed by lengths of
// `lengthSize` bytes or (0) by start codes.
void setForbiddenBits(AVPacket& packet, int lengthSize)
{
    std::uint8_t* data = packet.data;
    const auto size = static_cast<std::size_t>(packet.size);
    if (lengthSize > 0) {
        for (std::size_t at = 0; at + static_cast<std::size_t>(lengthSize) < size;) {
            std::size_t length = 0;
            for (int i = 0; i < lengthSize; ++i)
                length = length << 8 | data[at++];
            if (length == 0 || length > size - at)
                return;
            data[at] |= 0x80;
            at += length;
        }
        return;
    }
    for (std::size_t at = 0; at + 3 < size; ++at)
        if (data[at] == 0 && data[at + 1] == 0 && data[at + 2] == 1)
            data[at + 3] |= 0x80;
}

struct BitstreamFilterDeleter {
    void operator()(AVBSFContext* filter) const { av_bsf_free(&filter); }
};

} // namespace

const std::vector<DamagedPictures>& damagedPictures()
{
    static const std::vector<DamagedPictures> all = {
        {PictureDamage::zeroedAfterFirst, "zeroed after the first picture"},
        {PictureDamage::forbiddenBits, "forbidden bits after the first picture"},
        {PictureDamage::setupOfAnotherSize, "a decoder setup of 16 x 16 pictures"},
    };
    return all;
}

void writeDamagedPictures(const QString& good, const QString& copy, PictureDamage damage)
{
    detail::prepareFFmpeg();
    AVFormatContext* input = nullptr;
    check(avformat_open_input(&input, QFile::encodeName(good).constData(), nullptr, nullptr), "open the take to damage");
    const std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> in(input, [](AVFormatContext* f) { avformat_close_input(&f); });
    check(avformat_find_stream_info(input, nullptr), "read the take to damage");
    AVFormatContext* output = nullptr;
    check(avformat_alloc_output_context2(&output, nullptr, nullptr, QFile::encodeName(copy).constData()), "make the copy");
    const std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> out(output, [](AVFormatContext* f) {
        if (f->pb)
            avio_closep(&f->pb);
        avformat_free_context(f);
    });
    const int video = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (video < 0 || input->streams[video]->codecpar->codec_id != AV_CODEC_ID_H264)
        throw std::runtime_error("the take to damage has no H.264 pictures");
    const AVCodecParameters* pictures = input->streams[video]->codecpar;
    const int lengthSize = pictures->extradata_size >= 7 && pictures->extradata[0] == 1 ? (pictures->extradata[4] & 3) + 1 : 0;
    std::unique_ptr<AVBSFContext, BitstreamFilterDeleter> filter;
    if (damage == PictureDamage::setupOfAnotherSize) {
        AVBSFContext* made = nullptr;
        check(av_bsf_alloc(checked(av_bsf_get_by_name("h264_metadata"), "no h264_metadata filter"), &made), "make the filter");
        filter.reset(made);
        check(avcodec_parameters_copy(made->par_in, pictures), "set the filter up");
        made->time_base_in = input->streams[video]->time_base;
        // Cropped from the coded size, whole blocks of 16.
        check(av_opt_set_int(made->priv_data, "crop_right", (pictures->width + 15) / 16 * 16 - 16, 0), "crop");
        check(av_opt_set_int(made->priv_data, "crop_bottom", (pictures->height + 15) / 16 * 16 - 16, 0), "crop");
        check(av_bsf_init(made), "start the filter");
    }
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        AVStream* stream = checked(avformat_new_stream(output, nullptr), "add a stream");
        check(avcodec_parameters_copy(stream->codecpar, input->streams[i]->codecpar), "copy a stream");
        stream->codecpar->codec_tag = 0;
        stream->time_base = input->streams[i]->time_base;
        if (filter && int(i) == video) {
            // The filter's setup, under the size the take states.
            av_freep(&stream->codecpar->extradata);
            const int size = filter->par_out->extradata_size;
            stream->codecpar->extradata = checked(static_cast<std::uint8_t*>(av_mallocz(std::size_t(size) + AV_INPUT_BUFFER_PADDING_SIZE)), "copy the setup");
            std::memcpy(stream->codecpar->extradata, filter->par_out->extradata, std::size_t(size));
            stream->codecpar->extradata_size = size;
        }
    }
    check(avio_open(&output->pb, QFile::encodeName(copy).constData(), AVIO_FLAG_WRITE), "write the copy");
    check(avformat_write_header(output, nullptr), "write the copy's header");
    AVPacket* packet = checked(av_packet_alloc(), "packet");
    const std::unique_ptr<AVPacket, void (*)(AVPacket*)> held(packet, [](AVPacket* p) { av_packet_free(&p); });
    const auto write = [&](AVPacket* p, int index) {
        p->stream_index = index;
        av_packet_rescale_ts(p, input->streams[index]->time_base, output->streams[index]->time_base);
        p->pos = -1;
        check(av_interleaved_write_frame(output, p), "write a packet");
    };
    int picture = 0;
    const std::int64_t pictureCount = input->streams[video]->nb_frames;
    std::minstd_rand noise(7);
    while (av_read_frame(input, packet) >= 0) {
        const int index = packet->stream_index;
        if (index != video) {
            write(packet, index);
            continue;
        }
        if (filter) {
            check(av_bsf_send_packet(filter.get(), packet), "filter a packet");
            while (av_bsf_receive_packet(filter.get(), packet) == 0)
                write(packet, index);
            continue;
        }
        if (damage == PictureDamage::noiseInLastQuarter) {
            if (pictureCount < 4)
                throw std::runtime_error("the take to damage has too few pictures");
            if (4 * picture++ >= 3 * pictureCount) {
                check(av_packet_make_writable(packet), "damage a packet");
                std::generate_n(packet->data, packet->size, [&] { return std::uint8_t(noise()); });
            }
        } else if (picture++ > 0) {
            check(av_packet_make_writable(packet), "damage a packet");
            if (damage == PictureDamage::zeroedAfterFirst)
                std::memset(packet->data, 0, std::size_t(packet->size));
            else
                setForbiddenBits(*packet, lengthSize);
        }
        write(packet, index);
    }
    check(av_write_trailer(output), "finish the copy");
}

void writeNoiseOverEnd(const QString& good, const QString& copy, double fraction, unsigned seed)
{
    QFile in(good);
    if (!in.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the take to write over");
    QByteArray bytes = in.readAll();
    std::minstd_rand noise(seed);
    const auto from = static_cast<qsizetype>(static_cast<double>(bytes.size()) * std::clamp(fraction, 0.0, 1.0));
    std::generate(bytes.begin() + from, bytes.end(), [&] { return char(noise()); });
    QFile out(copy);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write the overwritten take");
}

void writeCutFile(const QString& good, const QString& copy, double fraction)
{
    QFile in(good);
    if (!in.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the file to cut");
    const QByteArray bytes = in.readAll();
    QFile out(copy);
    const auto kept = static_cast<qsizetype>(static_cast<double>(bytes.size()) * std::clamp(fraction, 0.0, 1.0));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes.left(kept)) != kept)
        throw std::runtime_error("cannot write the cut file");
}

void writeZeroedCopy(const QString& good, const QString& copy, double from, double to)
{
    QFile in(good);
    if (!in.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the file to zero");
    QByteArray bytes = in.readAll();
    in.close();
    const auto at = [&](double fraction) {
        return static_cast<qsizetype>(static_cast<double>(bytes.size()) * std::clamp(fraction, 0.0, 1.0));
    };
    std::fill(bytes.begin() + at(from), bytes.begin() + std::max(at(from), at(to)), '\0');
    QFile out(copy);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write the zeroed copy");
}

QString writeTakeToDamage(const QString& path, int width, int height, double seconds)
{
    const QString length = QString::number(seconds);
    return runFfmpeg({"-f", "lavfi", "-i", QStringLiteral("testsrc2=size=%1x%2:rate=30:duration=%3").arg(width).arg(height).arg(length),
                      "-f", "lavfi", "-i", "sine=frequency=440:duration=" + length, "-c:v", "libx264",
                      "-pix_fmt", "yuv420p", "-c:a", "aac", "-movflags", "+faststart", path});
}

void writeTestMedia(const QString& path, const TestMediaSpec& spec)
{
    Writer writer(path, spec);
    writer.write();
}

QString runFfmpeg(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("ffmpeg"),
                  QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-nostdin"), QStringLiteral("-y")}
                      + arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("ffmpeg failed: ") + QString::fromUtf8(process.readAllStandardError());
    return {};
}

QString writeToneWithOneRefusedFrame(const QString& path, double seconds, FrameRefusal refusal)
{
    const QString made = runFfmpeg(
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("sine=f=440:sample_rate=48000:d=%1").arg(seconds), QStringLiteral("-c:a"), QStringLiteral("aac"),
         QStringLiteral("-b:a"), QStringLiteral("24k"), path});
    if (!made.isEmpty())
        return made;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return QStringLiteral("cannot open the stream");
    QByteArray bytes = file.readAll();
    // Each ADTS frame: a 7-byte header (no CRC), its 13-bit length at bit 30, the payload.
    const auto frameLength = [&](qsizetype at) {
        return qsizetype(((std::uint8_t(bytes[at + 3]) & 0x03) << 11) | (std::uint8_t(bytes[at + 4]) << 3)
                         | (std::uint8_t(bytes[at + 5]) >> 5));
    };
    std::vector<qsizetype> frames;
    for (qsizetype at = 0; at + 7 <= bytes.size(); at += frameLength(at)) {
        if (std::uint8_t(bytes[at]) != 0xFF || (std::uint8_t(bytes[at + 1]) & 0xF0) != 0xF0 || frameLength(at) < 7)
            return QStringLiteral("not an ADTS stream");
        frames.push_back(at);
    }
    if (frames.size() < 10)
        return QStringLiteral("too few frames");
    const qsizetype frame = frames[frames.size() / 2];
    const qsizetype length = frameLength(frame);
    // Found by trying: a program configuration that runs past the frame, and bits that
    // ask for a tool the decoder does not have.
    const QByteArray damage =
        refusal == FrameRefusal::bareMinusOne
            ? QByteArray::fromHex("f9d57eb74d725045e4c0a84d2b4f4407e012c9c301b33696b8194ae855810c157f"
                                  "26234ee7899240b4df33da207d260af258aa42adc415")
            : QByteArray::fromHex("a96e55");
    if (length < 7 + damage.size())
        return QStringLiteral("a frame of %1 bytes").arg(length);
    bytes.replace(frame + 7, length - 7, damage.leftJustified(length - 7, '\0'));
    file.seek(0);
    return file.write(bytes) == bytes.size() ? QString() : QStringLiteral("cannot write the stream");
}

const std::vector<SoundLayout>& soundLayouts()
{
    static const std::vector<SoundLayout> layouts = {
        {.name = "sound starting late", .extension = "mp4", .start = 0.98},
        {.name = "sound starting early", .extension = "mkv", .start = -0.5},
        {.name = "sound with a gap", .extension = "mkv", .start = 0, .gapAfter = 1.0, .gapSeconds = 0.6},
    };
    return layouts;
}

QString writeLaidOutTake(const QString& path, const SoundLayout& layout, const QString& picture,
                         const QStringList& sound, const QString& soundCodec)
{
    QStringList arguments{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), picture};
    // Sound before zero stays there only when the times are kept as they are.
    if (layout.start < 0)
        arguments.prepend(QStringLiteral("-copyts"));
    arguments << QStringLiteral("-itsoffset") << QString::number(layout.start, 'f', 3) << sound;
    arguments << QStringLiteral("-map") << QStringLiteral("0:v") << QStringLiteral("-map") << QStringLiteral("1:a");
    if (layout.gapSeconds > 0)
        arguments << QStringLiteral("-af")
                  << QStringLiteral("asetpts='PTS+if(gte(T,%1),%2/TB,0)'").arg(layout.gapAfter).arg(layout.gapSeconds);
    arguments << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-pix_fmt")
              << QStringLiteral("yuv420p") << QStringLiteral("-c:a") << soundCodec;
    if (layout.start < 0)
        arguments << QStringLiteral("-avoid_negative_ts") << QStringLiteral("disabled");
    arguments << path;
    return runFfmpeg(arguments);
}

QString writeBeepTake(const QString& path, const SoundLayout& layout, double at, const QString& soundCodec)
{
    const double beep = layout.soundTime(at);
    return writeLaidOutTake(path, layout,
                            QStringLiteral("color=c=black:size=128x128:rate=30:duration=4,"
                                           "drawbox=c=white:t=fill:enable='between(t,%1,%2)'")
                                .arg(at)
                                .arg(at + 0.099),
                            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                             QStringLiteral("aevalsrc='if(between(t,%1,%2),0.5*sin(2*PI*1000*t),0)':s=48000:d=%3")
                                 .arg(beep)
                                 .arg(beep + 0.1)
                                 .arg(beep + 1)},
                            soundCodec);
}

QRect brightBox(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(row[x]) > 128)
                box = box.united(QRect(x, y, 1, 1));
        }
    }
    return box;
}

namespace {

// ffmpeg's standard output, or nothing when it fails.
std::optional<QByteArray> ffmpegOutput(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("ffmpeg"),
                  QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-nostdin")} + arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

} // namespace

double firstBrightPicture(const QString& path)
{
    const auto printed = ffmpegOutput({QStringLiteral("-copyts"), QStringLiteral("-i"), path, QStringLiteral("-map"), QStringLiteral("0:v:0"),
                                       QStringLiteral("-vf"),
                                       QStringLiteral("signalstats,metadata=print:key=lavfi.signalstats.YAVG:file=-"),
                                       QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
    if (!printed)
        return std::nan("");
    // "frame:N pts:P pts_time:T" then "lavfi.signalstats.YAVG=Y", for every picture.
    double time = std::nan("");
    for (const QByteArray& line : printed->split('\n')) {
        if (const auto at = line.indexOf("pts_time:"); at >= 0)
            time = line.mid(at + 9).trimmed().toDouble();
        else if (const auto luma = line.indexOf("YAVG="); luma >= 0 && line.mid(luma + 5).trimmed().toDouble() > 128)
            return time;
    }
    return std::nan("");
}

double firstLoudSound(const QString& path)
{
    constexpr int rate = 8000;
    const auto samples = ffmpegOutput({QStringLiteral("-copyts"), QStringLiteral("-i"), path, QStringLiteral("-map"), QStringLiteral("0:a:0"),
                                       QStringLiteral("-af"), QStringLiteral("aresample=async=1:first_pts=0"),
                                       QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-ar"),
                                       QString::number(rate), QStringLiteral("-f"), QStringLiteral("s16le"),
                                       QStringLiteral("-")});
    if (!samples)
        return std::nan("");
    for (qsizetype i = 0; i + 1 < samples->size(); i += 2) {
        std::int16_t sample = 0;
        std::memcpy(&sample, samples->constData() + i, sizeof sample);
        if (std::abs(int(sample)) > 3277)
            return double(i / 2) / rate;
    }
    return std::nan("");
}

QStringList probeFile(const QString& path, const QString& entries, const QStringList& options)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"), QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                                       entries, QStringLiteral("-of"), QStringLiteral("csv=p=0")}
                                               + options + QStringList{path});
    if (!probe.waitForFinished(60000) || probe.exitCode() != 0)
        return {};
    return QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace media::testing
