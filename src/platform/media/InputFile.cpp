#include "platform/media/InputFile.h"

#include "platform/media/FFmpeg.h"
#include "platform/media/MediaError.h"
#include "platform/media/MediaInput.h"

#include "platform/runtime/Task.h"

#include <QFile>

#include <cmath>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace media {

using detail::ffmpegErrorText;
using detail::MediaInput;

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
    const int opened = avformat_open_input(&raw, path.constData(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0)
        throw MediaError(MediaError::Code::cannotOpen, "Cannot open the media file: " + ffmpegErrorText(opened));
    file->format_ = raw;
    if (const int found = avformat_find_stream_info(raw, nullptr); found < 0)
        throw MediaError(MediaError::Code::cannotOpen, "Cannot read the media file: " + ffmpegErrorText(found));
    return file;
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
    if (stream->codecpar->codec_type != mediaType)
        throw MediaError(MediaError::Code::cannotOpen, "The track holds another kind of media");
    for (unsigned i = 0; i < format_->nb_streams; ++i)
        format_->streams[i]->discard = static_cast<int>(i) == index ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    return stream;
}

CodecContextPtr InputFile::openDecoder(AVStream* stream, int threads)
{
    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!decoder)
        throw MediaError(MediaError::Code::cannotOpen, "No decoder for the track");
    CodecContextPtr codec(avcodec_alloc_context3(decoder));
    if (!codec)
        throw std::bad_alloc();
    if (const int copied = avcodec_parameters_to_context(codec.get(), stream->codecpar); copied < 0)
        throw MediaError(MediaError::Code::cannotOpen, "Cannot read the track: " + ffmpegErrorText(copied));
    codec->pkt_timebase = stream->time_base;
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
            const int sent = avcodec_send_packet(codec, nullptr);
            if (sent < 0 && sent != AVERROR_EOF)
                fail(sent);
            return false;
        }
        if (read < 0)
            fail(read);
        if (packet_->stream_index != stream->index) {
            av_packet_unref(packet_);
            continue;
        }
        if (beforeSend && !beforeSend(*packet_)) {
            av_packet_unref(packet_);
            continue;
        }
        const int sent = avcodec_send_packet(codec, packet_);
        av_packet_unref(packet_);
        // A damaged packet is skipped: what lies around it still decodes.
        if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA)
            fail(sent);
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
