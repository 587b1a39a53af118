/*
 * Joins stretches of movie files end to end in one QuickTime movie by copying their compressed
 * packets, with no decoding. The output's tracks are described by the first stretch alone and
 * later packets are written under that description, so sameCodecParameters exists to compare files
 * before copyWithoutEncoding joins them. Each stretch is read twice: once to find the key frame to
 * begin at, then again from there to copy. A running offset places its packets after the stretch
 * before. Failures and cancellation leave the copy as exceptions, while the comparison answers
 * false.
 */
#include "platform/mediaexport/PassthroughCopy.h"

#include "platform/media/FFmpeg.h"
#include "platform/media/InputFile.h"
#include "platform/mediaexport/MovieWriter.h"
#include "platform/mediaexport/values/ExportError.h"
#include "platform/runtime/Task.h"

#include <QFile>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace mediaexport {

namespace {

struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;

// Freeing a format context does not close its file, so that comes first. This covers an exception
// thrown midway; after a normal end `pb` is already null and is not closed twice.
struct OutputDeleter {
    void operator()(AVFormatContext* format) const
    {
        if (format->pb)
            avio_closep(&format->pb);
        avformat_free_context(format);
    }
};

[[noreturn]] void failWriting(const std::string& what, int error)
{
    // FFmpeg passes system errors as negated errno values, and its own codes are far larger
    // negatives. So -28 gives 28, while AVERROR_EOF gives 0, meaning no system error.
    const int systemError = error < 0 && error > -4096 ? -error : 0;
    throw ExportError(ExportError::Code::cannotWrite, what + ": " + media::ffmpegErrorText(error), systemError);
}

[[noreturn]] void failReading(const std::string& what) { throw ExportError(ExportError::Code::cannotRead, what); }

// Cover art is stored as a video stream too, hence the disposition test. The stream belongs to
// `format` and is gone once that closes; null when there is none.
const AVStream* firstStream(const AVFormatContext* format, AVMediaType type)
{
    for (unsigned index = 0; index < format->nb_streams; ++index) {
        const AVStream* stream = format->streams[index];
        if (stream->codecpar->codec_type == type && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            return stream;
    }
    return nullptr;
}

// Extradata holds decoder setup, such as H.264 parameter sets, which a movie track stores apart
// from its packets. The size test keeps memcmp away from null pointers when both are empty.
bool sameBytes(const AVCodecParameters& a, const AVCodecParameters& b)
{
    return a.extradata_size == b.extradata_size &&
           (a.extradata_size == 0 || std::memcmp(a.extradata, b.extradata, static_cast<std::size_t>(a.extradata_size)) == 0);
}

bool sameVideo(const AVCodecParameters& a, const AVCodecParameters& b)
{
    return a.codec_id == b.codec_id && a.width == b.width && a.height == b.height && a.format == b.format &&
           a.profile == b.profile && sameBytes(a, b);
}

bool sameAudio(const AVCodecParameters& a, const AVCodecParameters& b)
{
    return a.codec_id == b.codec_id && a.sample_rate == b.sample_rate && a.ch_layout.nb_channels == b.ch_layout.nb_channels &&
           sameBytes(a, b);
}

// A time in units of `base`: first to 1/den s, then divided by num, rounding to nearest. With base
// 1001/30000, 2 s is 60000, and 60000 / 1001 gives tick 60.
std::int64_t ticks(const media::MediaTime& time, AVRational base)
{
    const media::MediaTime converted = time.convertScale(base.den);
    return av_rescale(converted.value(), 1, base.num);
}

void throwIfStopped(const std::atomic<bool>* stop)
{
    if (stop && stop->load())
        throw runtime::CancellationError();
}

} // namespace

bool sameCodecParameters(const std::vector<QString>& paths)
{
    if (paths.empty())
        return false;
    // Keeps the files open to the end, as `firstVideo` and `firstAudio` point into the first one.
    std::vector<std::unique_ptr<media::InputFile>> files;
    const AVStream* firstVideo = nullptr;
    const AVStream* firstAudio = nullptr;
    try {
        for (const QString& path : paths) {
            files.push_back(media::InputFile::open(QUrl::fromLocalFile(path), nullptr));
            const AVFormatContext* format = files.back()->format();
            const AVStream* videoStream = firstStream(format, AVMEDIA_TYPE_VIDEO);
            const AVStream* audioStream = firstStream(format, AVMEDIA_TYPE_AUDIO);
            if (!videoStream)
                return false;
            if (files.size() == 1) {
                firstVideo = videoStream;
                firstAudio = audioStream;
                continue;
            }
            if (!sameVideo(*firstVideo->codecpar, *videoStream->codecpar))
                return false;
            // Either all files have sound or none has.
            if ((firstAudio == nullptr) != (audioStream == nullptr))
                return false;
            if (firstAudio && !sameAudio(*firstAudio->codecpar, *audioStream->codecpar))
                return false;
        }
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// Copying can only start at a key frame, so the movie may begin before the range asked for;
// `leadIn` is that surplus in seconds and `duration` includes it. With a key frame at 4 s and a
// range of 5 to 9 s, they are 1 and 5.
PassthroughCopy copyWithoutEncoding(const std::vector<PassthroughStretch>& stretches, const QString& destination,
                                    const media::AffineTransform& transform, const std::atomic<bool>* stop)
{
    if (stretches.empty())
        throw ExportError(ExportError::Code::invalidSettings, "Nothing to copy");
    media::prepareFFmpeg();
    // Happens before any input is opened, so the destination must not be one of the stretches' own
    // files.
    QFile::remove(destination);

    std::unique_ptr<AVFormatContext, OutputDeleter> output;
    AVStream* videoOut = nullptr;
    AVStream* audioOut = nullptr;
    PacketPtr packet(av_packet_alloc());
    if (!packet)
        throw std::bad_alloc();

    PassthroughCopy copied;
    // Where the next stretch begins in the output, seconds as exact times.
    media::MediaTime offset = media::MediaTime::zero();
    // The lowest value stands for "nothing written to this track yet".
    std::int64_t lastVideoDts = std::numeric_limits<std::int64_t>::min();
    std::int64_t lastAudioDts = std::numeric_limits<std::int64_t>::min();

    for (std::size_t index = 0; index < stretches.size(); ++index) {
        throwIfStopped(stop);
        const auto& stretch = stretches[index];
        auto file = media::InputFile::open(QUrl::fromLocalFile(stretch.path), stop);
        AVFormatContext* input = file->format();
        const AVStream* videoIn = firstStream(input, AVMEDIA_TYPE_VIDEO);
        const AVStream* audioIn = firstStream(input, AVMEDIA_TYPE_AUDIO);
        if (!videoIn)
            failReading("A take has no picture");

        // Made once, from the first stretch. If that has no sound, `audioOut` stays null and sound
        // in later stretches is dropped.
        if (!output) {
            AVFormatContext* made = nullptr;
            // The prefix keeps a colon in the path from being read as a protocol name.
            const QByteArray url = "file:" + QFile::encodeName(destination);
            if (const int allocated = avformat_alloc_output_context2(&made, nullptr, "mov", url.constData()); allocated < 0)
                failWriting("Cannot make the movie", allocated);
            output.reset(made);
            videoOut = avformat_new_stream(output.get(), nullptr);
            if (!videoOut || avcodec_parameters_copy(videoOut->codecpar, videoIn->codecpar) < 0)
                throw std::bad_alloc();
            videoOut->codecpar->codec_tag = videoIn->codecpar->codec_tag;
            // Only a request: writing the header may choose another base, so packets are converted
            // to the stream's base as it stands afterwards.
            videoOut->time_base = videoIn->time_base;
            if (!transform.isIdentity()) {
                auto* matrix = reinterpret_cast<std::int32_t*>(
                    av_stream_new_side_data(videoOut, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(std::int32_t)));
                if (!matrix)
                    throw std::bad_alloc();
                detail::writeDisplayMatrix(transform, matrix);
            }
            if (audioIn) {
                audioOut = avformat_new_stream(output.get(), nullptr);
                if (!audioOut || avcodec_parameters_copy(audioOut->codecpar, audioIn->codecpar) < 0)
                    throw std::bad_alloc();
                audioOut->codecpar->codec_tag = audioIn->codecpar->codec_tag;
                audioOut->time_base = audioIn->time_base;
            }
            AVDictionary* options = nullptr;
            av_dict_set(&options, "protocol_whitelist", "file", 0);
            const int opened = avio_open2(&output->pb, url.constData(), AVIO_FLAG_WRITE, nullptr, &options);
            av_dict_free(&options);
            if (opened < 0)
                failWriting("Cannot create the movie file", opened);
            if (const int written = avformat_write_header(output.get(), nullptr); written < 0)
                failWriting("Cannot write the movie", written);
        }

        // The stretch in the file's video time base; copying begins at the key frame at
        // or before its start (the first stretch) or at its start (the file's beginning).
        const std::int64_t start = ticks(stretch.range.start, videoIn->time_base);
        const std::int64_t end = ticks(stretch.range.end(), videoIn->time_base);
        // The last key frame not after `start`. With key frames at 0, 600 and 1200 and a start of
        // 700, it ends as 600.
        std::int64_t begin = std::numeric_limits<std::int64_t>::min();
        while (av_read_frame(input, packet.get()) >= 0) {
            const bool usable = packet->stream_index == videoIn->index && packet->pts != AV_NOPTS_VALUE;
            if (usable && packet->pts > start) {
                av_packet_unref(packet.get());
                break;
            }
            if (usable && (packet->flags & AV_PKT_FLAG_KEY))
                begin = packet->pts;
            av_packet_unref(packet.get());
        }
        if (begin == std::numeric_limits<std::int64_t>::min())
            failReading("A take has no key frame before the window");
        throwIfStopped(stop);
        // The search has read past `begin`. Landing too early does no harm, because the copy loop
        // drops what lies before it.
        if (av_seek_frame(input, videoIn->index, begin, AVSEEK_FLAG_BACKWARD) < 0 &&
            av_seek_frame(input, -1, 0, AVSEEK_FLAG_BACKWARD) < 0)
            failReading("A take cannot be read again");

        const media::MediaTime beginTime(begin * videoIn->time_base.num, videoIn->time_base.den);
        if (index == 0)
            copied.leadIn = (stretch.range.start - beginTime).seconds();
        const media::MediaTime endTime = stretch.range.end();
        // A packet beyond the end does not stop the loop: packets come in decoding order with the
        // tracks interleaved, so one inside may still follow.
        while (av_read_frame(input, packet.get()) >= 0) {
            throwIfStopped(stop);
            const bool isVideo = packet->stream_index == videoIn->index;
            const bool isAudio = audioIn && audioOut && packet->stream_index == audioIn->index;
            if ((!isVideo && !isAudio) || packet->pts == AV_NOPTS_VALUE) {
                av_packet_unref(packet.get());
                continue;
            }
            const AVStream* from = isVideo ? videoIn : audioIn;
            AVStream* to = isVideo ? videoOut : audioOut;
            const media::MediaTime at(packet->pts * from->time_base.num, from->time_base.den);
            // The end is exclusive. Video is compared in its own ticks; audio has another time
            // base, so it is compared as exact times.
            const bool inside = isVideo ? (packet->pts >= begin && packet->pts < end)
                                        : (at >= beginTime && at < endTime);
            if (!inside) {
                av_packet_unref(packet.get());
                continue;
            }
            // Onto the output's clock: the stretch begins where the one before ended.
            const media::MediaTime shift = offset - beginTime;
            const std::int64_t pts = ticks(at + shift, to->time_base);
            const std::int64_t dts =
                packet->dts == AV_NOPTS_VALUE ? pts
                                              : ticks(media::MediaTime(packet->dts * from->time_base.num, from->time_base.den) + shift,
                                                      to->time_base);
            std::int64_t& last = isVideo ? lastVideoDts : lastAudioDts;
            // The muxer refuses decoding times that do not rise and pictures shown before they are
            // decoded. After a last dts of 1000, a packet with dts 998 and pts 1000 gets 1001 for
            // both.
            packet->dts = std::max(dts, last == std::numeric_limits<std::int64_t>::min() ? dts : last + 1);
            packet->pts = std::max(pts, packet->dts);
            packet->duration = av_rescale_q(packet->duration, from->time_base, to->time_base);
            last = packet->dts;
            packet->stream_index = to->index;
            // The byte position in the input means nothing in the output; -1 is unknown.
            packet->pos = -1;
            // Takes over the packet's data and leaves it blank, so no unref is needed here.
            if (const int written = av_interleaved_write_frame(output.get(), packet.get()); written < 0)
                failWriting("Cannot write the movie", written);
        }
        // Advances by the stretch's span, not by its last packet, so both tracks start the next
        // stretch from the same point.
        offset = offset + (endTime - beginTime);
    }
    // Writes out packets still held for interleaving, then the index, so it must precede closing.
    if (const int written = av_write_trailer(output.get()); written < 0)
        failWriting("Cannot finish the movie", written);
    // Checked because buffered bytes may only fail to reach the disk here.
    if (const int closed = avio_closep(&output->pb); closed < 0)
        failWriting("Cannot finish the movie", closed);
    copied.duration = offset.seconds();
    return copied;
}

} // namespace mediaexport
