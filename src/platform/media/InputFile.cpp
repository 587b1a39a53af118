#include "platform/media/InputFile.h"

#include "platform/media/FFmpeg.h"
#include "platform/media/MediaError.h"
#include "platform/media/MediaInput.h"

#include "platform/runtime/Task.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace media {

using detail::ffmpegErrorText;
using detail::MediaInput;

namespace {

// An Opus stream's pre-skip is a 16-bit count of 48 kHz samples: a codec delay beyond it
// is no Opus encoder's.
constexpr std::int64_t kLongestOpusDelay = 65535;

// Whether libavformat 59.30 or older wrote the Matroska file, by the name it gave itself.
bool oldLibavformatWrote(const AVFormatContext* format)
{
    const AVDictionaryEntry* encoder = av_dict_get(format->metadata, "encoder", nullptr, 0);
    int major = 0;
    int minor = 0;
    int micro = 0;
    if (!encoder || std::sscanf(encoder->value, "Lavf%d.%d.%d", &major, &minor, &micro) != 3)
        return false;
    return major < 59 || (major == 59 && (minor < 30 || (minor == 30 && micro <= 100)));
}

// Where the stream starts, in seconds; none when it does not say.
std::optional<double> startOf(const AVStream* stream)
{
    if (stream->start_time == AV_NOPTS_VALUE || stream->time_base.num <= 0 || stream->time_base.den <= 0)
        return std::nullopt;
    return static_cast<double>(stream->start_time) * av_q2d(stream->time_base);
}

// The codec delay, in 48 kHz samples, that the Matroska file's muxer wrote for its Opus
// stream `opus` but left out of that stream's times: the demuxer takes the delay off them,
// so as read the sound lies that much before its picture. 0 when the file keeps its sound
// where its picture is.
//
// libavformat 59.30 and older did so. Its name is left out by its bit-exact mode and lost
// in a copy by another muxer, so such a file is known by its shape too. An encoder starts
// Opus the delay before the picture (its pre-skip, decoded and left out); that muxer
// wrote it there and the demuxer takes the delay off again, so the first time of each
// other stream read lies twice the delay after the sound's, whether the muxer then moved
// every stream on to start at zero or not. A writer that puts the delay into the sound's
// times starts them one delay apart. Matroska's times are whole milliseconds, so a delay
// of 6.5 ms puts them 13 or 14 ms apart.
std::int64_t delayLeftOutOfTimes(const AVFormatContext* format, const AVStream* opus)
{
    const std::int64_t delay = opus->codecpar->initial_padding;
    if (!std::strstr(format->iformat->name, "matroska") || delay <= 0 || delay > kLongestOpusDelay)
        return 0;
    if (oldLibavformatWrote(format))
        return delay;
    const std::optional<double> soundStart = startOf(opus);
    if (!soundStart)
        return 0;
    constexpr double kRounding = 0.0015;
    bool others = false;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* stream = format->streams[i];
        if (stream == opus || stream->discard == AVDISCARD_ALL)
            continue;
        const std::optional<double> start = startOf(stream);
        if (!start || std::abs(*start - *soundStart - 2.0 * double(delay) / 48000) > kRounding)
            return 0;
        others = true;
    }
    return others ? delay : 0;
}

// Whether the stream holds what a take is read for: its pictures (cover art is a picture
// of the file, not of the take) or its sound.
bool isTakeStream(const AVStream* stream, AVMediaType type)
{
    return stream->codecpar->codec_type == type && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC);
}

// Keeps the first picture stream and the first sound stream among `from` onwards of the
// file's streams (those before count as chosen already when `video` or `audio` is set) and
// discards every other at the demuxer.
void keepTakeStreams(AVFormatContext* format, unsigned from, int& video, int& audio)
{
    for (unsigned i = from; i < format->nb_streams; ++i) {
        AVStream* stream = format->streams[i];
        if (video < 0 && isTakeStream(stream, AVMEDIA_TYPE_VIDEO)) {
            video = static_cast<int>(i);
        } else if (audio < 0 && isTakeStream(stream, AVMEDIA_TYPE_AUDIO)) {
            audio = static_cast<int>(i);
        } else {
            stream->discard = AVDISCARD_ALL;
            // libavformat's probe opens a decoder for every stream whose parameters it
            // lacks, discarded or not, and reads on until it has them: a stream left
            // without a codec needs neither.
            stream->codecpar->codec_type = AVMEDIA_TYPE_DATA;
            stream->codecpar->codec_id = AV_CODEC_ID_NONE;
        }
    }
}

// The allowed demuxer that the file's opening bytes name beyond doubt, read through `io`
// and put back; none when they name none plainly (an MP3 or AAC stream, a tagged file, a
// head no demuxer here is sure of), which leaves the choice to libavformat's probe among
// the allowed ones. That probe runs every demuxer libavformat has, in this version
// whatever the allowed list, and so reads in the code of each, a tracker-module library's
// among them: a take of a kind known by its head never runs it.
const AVInputFormat* formatNamedByHead(AVIOContext* io)
{
    constexpr int kHead = 600;
    unsigned char head[kHead] = {};
    // A read that fails (given up, an I/O error) fails libavformat's own read again.
    const int got = avio_read(io, head, kHead);
    if (got <= 0 || avio_seek(io, 0, SEEK_SET) != 0)
        return nullptr;
    const auto at = [&](int offset, const char* bytes) {
        const int length = int(std::strlen(bytes));
        return offset + length <= got && std::memcmp(head + offset, bytes, std::size_t(length)) == 0;
    };
    const char* name = nullptr;
    if (at(4, "ftyp") || at(4, "moov") || at(4, "mdat") || at(4, "wide") || at(4, "free") || at(4, "skip"))
        name = "mov";
    else if (at(0, "\x1A\x45\xDF\xA3"))
        name = "matroska";
    else if (at(0, "RIFF") && at(8, "AVI "))
        name = "avi";
    else if ((at(0, "RIFF") || at(0, "RF64") || at(0, "BW64")) && at(8, "WAVE"))
        name = "wav";
    else if (at(0, "FORM") && (at(8, "AIFF") || at(8, "AIFC")))
        name = "aiff";
    else if (at(0, "caff"))
        name = "caf";
    else if (at(0, "fLaC"))
        name = "flac";
    else if (at(0, "OggS"))
        name = "ogg";
    else if (at(0, "\x47") && at(188, "\x47") && at(376, "\x47"))
        name = "mpegts";
    else if (at(4, "\x47") && at(196, "\x47") && at(388, "\x47"))
        name = "mpegts"; // a Blu-ray camera's packets, each after a 4-byte clock
    return name ? av_find_input_format(name) : nullptr;
}

} // namespace

const char* InputFile::allowedFormats()
{
    // Demuxers whose names list several (mov: mp4, m4a; matroska: webm) match by any.
    return "mov,matroska,avi,mpegts,wav,aiff,caf,mp3,aac,flac,ogg";
}

std::unique_ptr<InputFile> InputFile::open(const QUrl& url, const std::atomic<bool>* stop)
{
    if (!url.isLocalFile())
        throw MediaError(MediaError::Code::cannotOpen, "Only local files can be opened as media");
    detail::prepareFFmpeg();
    std::unique_ptr<InputFile> file(new InputFile);
    file->log_ = std::make_shared<detail::FileLog>();
    const detail::FileLog::Scope logging(file->log_.get());
    file->stop_ = stop;
    file->packet_ = av_packet_alloc();
    if (!file->packet_)
        throw std::bad_alloc();
    file->input_ = MediaInput::open(url.toLocalFile(), stop);
    AVFormatContext* raw = avformat_alloc_context();
    if (!raw)
        throw std::bad_alloc();
    if (stop) {
        raw->interrupt_callback.callback = detail::interruptWhenSet;
        raw->interrupt_callback.opaque = const_cast<std::atomic<bool>*>(stop);
    }
    file->input_->attach(raw);
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", allowedFormats(), 0);
    const QByteArray path = QFile::encodeName(url.toLocalFile());
    const AVInputFormat* named = formatNamedByHead(raw->pb);
    const int opened = avformat_open_input(&raw, path.constData(), named, &options);
    av_dict_free(&options);
    if (opened < 0)
        throw MediaError(MediaError::Code::cannotOpen, "Cannot open the media file: " + ffmpegErrorText(opened));
    file->format_ = raw;
    int video = -1;
    int audio = -1;
    keepTakeStreams(raw, 0, video, audio);
    const unsigned known = raw->nb_streams;
    for (unsigned i = 0; i < known; ++i)
        file->statedSizes_.emplace_back(std::max(raw->streams[i]->codecpar->width, 0),
                                        std::max(raw->streams[i]->codecpar->height, 0));
    if (const int found = avformat_find_stream_info(raw, nullptr); found < 0)
        throw MediaError(MediaError::Code::cannotOpen, "Cannot read the media file: " + ffmpegErrorText(found));
    // Streams the probe found beyond those the header named.
    keepTakeStreams(raw, known, video, audio);
    file->timeOffsets_.assign(raw->nb_streams, 0);
    if (audio >= 0 && raw->streams[audio]->codecpar->codec_id == AV_CODEC_ID_OPUS) {
        // The sound stays where its times put it, where every other reader of the file
        // (ffmpeg, the service) hears it: the picture goes back under it.
        const std::int64_t delay = delayLeftOutOfTimes(raw, raw->streams[audio]);
        for (unsigned i = 0; delay > 0 && i < raw->nb_streams; ++i) {
            const AVRational base = raw->streams[i]->time_base;
            if (static_cast<int>(i) != audio && base.num > 0 && base.den > 0)
                file->timeOffsets_[i] = -av_rescale_q(delay, AVRational{1, 48000}, base);
        }
    }
    return file;
}

void InputFile::placeOnTimeline(AVPacket& packet, const AVStream* stream) const
{
    if (const std::int64_t offset = timeOffset(stream); offset != 0)
        for (std::int64_t* time : {&packet.pts, &packet.dts})
            if (*time != AV_NOPTS_VALUE && __builtin_add_overflow(*time, offset, time))
                *time = AV_NOPTS_VALUE;
}

std::pair<int, int> InputFile::statedPictureSize(const AVStream* stream) const
{
    return stream && stream->index >= 0 && std::size_t(stream->index) < statedSizes_.size()
        ? statedSizes_[std::size_t(stream->index)]
        : std::pair<int, int>{0, 0};
}

std::int64_t InputFile::timeOffset(const AVStream* stream) const
{
    return stream && stream->index >= 0 && std::size_t(stream->index) < timeOffsets_.size() ? timeOffsets_[std::size_t(stream->index)]
                                                                                          : 0;
}

InputFile::~InputFile()
{
    av_packet_free(&packet_);
    if (format_)
        avformat_close_input(&format_);
}

void CodecContextDeleter::operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }

AVStream* InputFile::selectStream(int index, int mediaType)
{
    if (index < 0 || static_cast<unsigned>(index) >= format_->nb_streams)
        throw MediaError(MediaError::Code::cannotOpen, "The media file has no such track");
    AVStream* stream = format_->streams[index];
    // A stream the file is not read for shows as data without a codec, so it is refused here.
    if (stream->codecpar->codec_type != mediaType)
        throw MediaError(MediaError::Code::cannotOpen, "The track holds another kind of media");
    for (unsigned i = 0; i < format_->nb_streams; ++i)
        format_->streams[i]->discard = static_cast<int>(i) == index ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    return stream;
}

CodecContextPtr InputFile::openDecoder(AVStream* stream, int threads, int flags2)
{
    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!decoder)
        throw MediaError(MediaError::Code::cannotOpen, "No decoder for the track");
    CodecContextPtr codec(avcodec_alloc_context3(decoder), CodecContextDeleter{.log = log_});
    if (!codec)
        throw std::bad_alloc();
    log_->claim(codec.get());
    if (const int copied = avcodec_parameters_to_context(codec.get(), stream->codecpar); copied < 0)
        throw MediaError(MediaError::Code::cannotOpen, "Cannot read the track: " + ffmpegErrorText(copied));
    codec->pkt_timebase = stream->time_base;
    codec->flags2 |= flags2;
    if (threads > 0) {
        codec->thread_count = threads;
        codec->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    }
    if (const int opened = avcodec_open2(codec.get(), decoder, nullptr); opened < 0)
        throw MediaError(MediaError::Code::cannotOpen, "Cannot open the decoder: " + ffmpegErrorText(opened));
    return codec;
}

bool InputFile::sendNextPacket(AVCodecContext* codec, const AVStream* stream,
                               const std::function<bool(const AVPacket&)>& beforeSend)
{
    const detail::FileLog::Scope logging(log_.get());
    const auto fail = [this](int error) {
        if (stop_ && stop_->load())
            throw runtime::CancellationError();
        throw MediaError(MediaError::Code::cannotDecode, "Cannot decode the media: " + ffmpegErrorText(error));
    };
    for (;;) {
        if (stop_ && stop_->load())
            throw runtime::CancellationError();
        const int read = av_read_frame(format_, packet_);
        if (read == AVERROR_EOF) {
            int sent = avcodec_send_packet(codec, nullptr);
            // A damaged packet's refusal may come only now, from the decoder's frame
            // threads, in place of taking the end: it is skipped, and the end sent again.
            if (isDamagedPacket(sent))
                sent = avcodec_send_packet(codec, nullptr);
            if (sent < 0 && sent != AVERROR_EOF && !isDamagedPacket(sent))
                fail(sent);
            return false;
        }
        if (read < 0)
            fail(read);
        if (packet_->stream_index != stream->index) {
            av_packet_unref(packet_);
            continue;
        }
        placeOnTimeline(*packet_, stream);
        if (beforeSend && !beforeSend(*packet_)) {
            av_packet_unref(packet_);
            continue;
        }
        const int sent = avcodec_send_packet(codec, packet_);
        const std::int64_t time = packet_->pts;
        av_packet_unref(packet_);
        // A damaged packet is skipped: what lies around it still decodes.
        if (isDamagedPacket(sent)) {
            if (time != AV_NOPTS_VALUE)
                lastDamagedTime_ = time;
        } else if (sent < 0 && sent != AVERROR(EAGAIN)) {
            fail(sent);
        }
        return true;
    }
}

namespace {

// Whether the stream's display matrix stretches one way more than the other: libavformat
// then reports that stretch as the container's sample aspect ratio, and a matrix's scale
// is never taken (only its turn is).
bool matrixStretches(const AVStream* stream)
{
    std::size_t size = 0;
    const std::uint8_t* data = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (!data || size < 9 * sizeof(std::int32_t))
        return false;
    std::int32_t m[9];
    std::memcpy(m, data, sizeof m);
    const double x = std::hypot(double(m[0]), double(m[3]));
    const double y = std::hypot(double(m[1]), double(m[4]));
    return x > 0 && y > 0 && std::abs(x / y - 1) > 0.01;
}

} // namespace

int shownWidth(const AVStream* stream, int storedWidth, int limit)
{
    AVRational aspect = matrixStretches(stream) ? AVRational{0, 1} : stream->sample_aspect_ratio;
    if (aspect.num <= 0 || aspect.den <= 0)
        aspect = stream->codecpar->sample_aspect_ratio;
    if (aspect.num <= 0 || aspect.den <= 0 || aspect.num == aspect.den)
        return storedWidth;
    const double shown = std::round(double(storedWidth) * aspect.num / aspect.den);
    return shown >= 1 && shown <= limit ? static_cast<int>(shown) : storedWidth;
}

} // namespace media
