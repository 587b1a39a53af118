#include "platform/media/PictureCheck.h"

#include "platform/media/FFmpeg.h"
#include "platform/media/InputFile.h"
#include "platform/media/MediaError.h"
#include "platform/runtime/Task.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace media {

namespace {

// How many of its packets a take may take to give its first picture: a stream cut in the
// middle of a long group of pictures reaches its next key picture within them. The same
// holds from every key picture the check seeks to.
constexpr int kPacketsBeforeFirstPicture = 600;
// Where across its stated length a take's pictures are read again, as fractions of it:
// the last is its end, which a seek answers with the take's last key picture.
constexpr double kCheckedFractions[] = {0.25, 0.5, 0.75, 1.0};
// How far the pixels of a decoded picture's side may lie from the header's: an encoder
// codes whole blocks of 16 and the header may state the coded size, not the cropped one.
constexpr int kSizeSlack = 16;

[[noreturn]] void unreadable(const std::string& why)
{
    throw MediaError(MediaError::Code::cannotDecode, "The take's pictures can't be read: " + why);
}

std::unique_ptr<AVFrame, detail::FrameDeleter> makePicture()
{
    std::unique_ptr<AVFrame, detail::FrameDeleter> frame(av_frame_alloc());
    if (!frame)
        throw std::bad_alloc();
    return frame;
}

double secondsOf(std::int64_t ticks, AVRational base) { return static_cast<double>(ticks) * av_q2d(base); }

// Every sample takes at least a byte of the file, and every sample the index places lies
// inside it.
void checkSampleTable(AVFormatContext* format, AVStream* stream)
{
    const std::int64_t size = avio_size(format->pb);
    if (size <= 0)
        return;
    if (stream->nb_frames > size)
        unreadable("its sample table names more pictures than the file has bytes");
    const int entries = avformat_index_get_entries_count(stream);
    for (int i = 0; i < entries; ++i) {
        const AVIndexEntry* entry = avformat_index_get_entry(stream, i);
        if (entry && (entry->pos < 0 || entry->pos > size - entry->size))
            unreadable("the file ends before its pictures do");
    }
}

// Where the take says it ends, in seconds on its timeline: its picture track's own length,
// else the file's (Matroska and WebM state none per track); none when neither is stated.
std::optional<double> statedEndOf(const AVStream* stream, const AVFormatContext* format)
{
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0 && stream->time_base.num > 0) {
        const std::int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
        return secondsOf(start, stream->time_base) + secondsOf(stream->duration, stream->time_base);
    }
    if (format->duration != AV_NOPTS_VALUE && format->duration > 0) {
        const std::int64_t start = format->start_time != AV_NOPTS_VALUE ? format->start_time : 0;
        return (static_cast<double>(start) + static_cast<double>(format->duration)) / AV_TIME_BASE;
    }
    return std::nullopt;
}

class Check {
public:
    Check(const QUrl& url, const std::atomic<bool>* stop, int wholeUpToShortSide)
        : stop_(stop), file_(InputFile::open(url, stop))
    {
        AVFormatContext* format = file_->format();
        int video = -1;
        for (unsigned i = 0; i < format->nb_streams; ++i) {
            AVStream* stream = format->streams[i];
            if (stream->discard == AVDISCARD_ALL)
                continue;
            if (video < 0 && stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
                video = static_cast<int>(i);
            else if (!sound_ && stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
                sound_ = stream;
        }
        if (video < 0)
            throw MediaError(MediaError::Code::cannotOpen, "The take has no pictures");
        stream_ = file_->selectStream(video, AVMEDIA_TYPE_VIDEO);
        const auto [width, height] = file_->statedPictureSize(stream_);
        statedWidth_ = width > 0 && height > 0 ? width : stream_->codecpar->width;
        statedHeight_ = width > 0 && height > 0 ? height : stream_->codecpar->height;
        checkSampleTable(format, stream_);
        decodesWhole_ = std::min(statedWidth_, statedHeight_) <= wholeUpToShortSide;
        decoder_ = file_->openDecoder(stream_, 1);
        picture_ = makePicture();
    }

    CheckedTake run()
    {
        if (!picture())
            unreadable("none of its first pictures decodes");
        CheckedTake checked;
        checked.statedEnd = statedEndOf(stream_, file_->format());
        // On the take's timeline, where its packets are read (InputFile).
        const double start = (stream_->start_time != AV_NOPTS_VALUE ? secondsOf(stream_->start_time, stream_->time_base) : 0)
            + secondsOf(file_->timeOffset(stream_), stream_->time_base);
        for (const double fraction : kCheckedFractions) {
            const bool last = fraction == kCheckedFractions[std::size(kCheckedFractions) - 1];
            // A take of no stated length is read at its end alone.
            if (!checked.statedEnd && !last)
                continue;
            const double at = checked.statedEnd ? start + fraction * std::max(*checked.statedEnd - start, 0.0) : 0;
            if (last && sound_)
                sound_->discard = AVDISCARD_DEFAULT;
            seekTo(last && !checked.statedEnd ? std::nullopt : std::optional<double>(at));
            if (!picture())
                unreadable("a picture " + std::to_string(static_cast<int>(fraction * 100)) + "% into it doesn't decode");
        }
        checked.readEnd = std::max(reached_, readWhole(start, checked.statedEnd));
        if (checked.statedEnd && checked.readEnd < *checked.statedEnd - kTakeReadShortfall)
            unreadable("it ends before the length its file states");
        return checked;
    }

private:
    void checkStop() const
    {
        if (stop_ && stop_->load())
            throw runtime::CancellationError();
    }

    // Reading goes on from the key picture at or before `seconds`, or the last one.
    void seekTo(std::optional<double> seconds)
    {
        const std::int64_t ticks = seconds
            ? static_cast<std::int64_t>(std::clamp(*seconds / av_q2d(stream_->time_base), -9.0e15, 9.0e15))
                - file_->timeOffset(stream_)
            : std::numeric_limits<std::int64_t>::max() / 2;
        avcodec_flush_buffers(decoder_.get());
        drained_ = false;
        const detail::FileLog::Scope logging(file_->log());
        if (const int sought = av_seek_frame(file_->format(), stream_->index, ticks, AVSEEK_FLAG_BACKWARD); sought < 0) {
            checkStop();
            unreadable("its pictures past its start can't be reached: " + ffmpegErrorText(sought));
        }
    }

    // The decoder's next picture, sending it at most kPacketsBeforeFirstPicture packets;
    // false when none came by then or by the end of the stream. One at another size than
    // the header states is damage.
    bool picture()
    {
        for (int sent = 0;;) {
            const int received = avcodec_receive_frame(decoder_.get(), picture_.get());
            if (received == 0) {
                const AVFrame& got = *picture_;
                if (got.width <= 0 || got.height <= 0) {
                    av_frame_unref(picture_.get());
                    continue;
                }
                if (std::abs(got.width - statedWidth_) > kSizeSlack || std::abs(got.height - statedHeight_) > kSizeSlack)
                    unreadable("a picture decodes at " + std::to_string(got.width) + " x " + std::to_string(got.height)
                               + " while the file states " + std::to_string(statedWidth_) + " x "
                               + std::to_string(statedHeight_));
                const std::int64_t stamp = got.best_effort_timestamp;
                if (stamp != AV_NOPTS_VALUE)
                    reached_ = std::max(reached_, secondsOf(stamp, stream_->time_base)
                                                      + secondsOf(std::max<std::int64_t>(got.pkt_duration, 0), stream_->time_base));
                av_frame_unref(picture_.get());
                return true;
            }
            if (received != AVERROR(EAGAIN) || drained_ || sent >= kPacketsBeforeFirstPicture)
                return false;
            drained_ = !file_->sendNextPacket(decoder_.get(), stream_);
            ++sent;
        }
    }

    // Reads every packet from the start, picture and sound, and decodes the pictures
    // (unless the take is too large to, below): where the last packet ends, in seconds. A
    // read that fails (a file cut inside a packet) ends there. Where picture packets that
    // give no picture (damaged ones the decoder refuses or drops) leave the pictures broken
    // off for longer than kTakeReadShortfall, in the middle or before the stated end, the
    // take cannot be sent as it is: the samples above may all fall outside the break. A
    // still picture that shows long has no packets in its time and breaks nothing.
    double readWhole(double start, std::optional<double> statedEnd)
    {
        // Every picture is decoded (one none is made from may show for seconds in a take of
        // varying rate), on the threads a decoder may take: what came out is weighed once
        // all is in, so pictures that come late or out of order change nothing. The loop
        // filter only smooths what decodes. A take not decoded whole has its packets read
        // on from its last key picture, where the samples left off.
        if (decodesWhole_) {
            seekTo(start);
            decoder_ = file_->openDecoder(stream_, decoderThreadCount(), AV_CODEC_FLAG2_FAST);
            decoder_->skip_loop_filter = AVDISCARD_ALL;
        }
        std::unique_ptr<AVPacket, void (*)(AVPacket*)> packet(av_packet_alloc(), [](AVPacket* p) { av_packet_free(&p); });
        if (!packet)
            throw std::bad_alloc();
        const detail::FileLog::Scope logging(file_->log());
        double end = 0;
        for (;;) {
            checkStop();
            if (av_read_frame(file_->format(), packet.get()) < 0) {
                checkStop();
                break;
            }
            const AVStream* from = file_->format()->streams[packet->stream_index];
            if (from == stream_ || from == sound_) {
                file_->placeOnTimeline(*packet, from);
                const std::int64_t stamp = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
                if (stamp != AV_NOPTS_VALUE)
                    end = std::max(end, secondsOf(stamp, from->time_base)
                                            + secondsOf(std::max<std::int64_t>(packet->duration, 0), from->time_base));
                if (from == stream_ && decodesWhole_)
                    decode(packet.get());
            }
            av_packet_unref(packet.get());
        }
        if (decodesWhole_) {
            decode(nullptr);
            checkNoBreak(start, statedEnd);
        }
        return end;
    }

    // Sends one packet (null: the end) and takes the pictures it gives.
    void decode(AVPacket* packet)
    {
        if (packet && packet->pts != AV_NOPTS_VALUE)
            sent_.push_back(secondsOf(packet->pts, stream_->time_base));
        int sent = avcodec_send_packet(decoder_.get(), packet);
        if (sent == AVERROR(EAGAIN)) {
            // Full of pictures not yet taken: taken, it has room for the packet.
            takePictures();
            sent = avcodec_send_packet(decoder_.get(), packet);
        }
        if (sent < 0 && sent != AVERROR_EOF && !isDamagedPacket(sent))
            unreadable("its pictures don't decode: " + ffmpegErrorText(sent));
        takePictures();
    }

    void takePictures()
    {
        for (;;) {
            const int received = avcodec_receive_frame(decoder_.get(), picture_.get());
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return;
            if (received < 0) {
                if (isDamagedPacket(received))
                    continue;
                unreadable("its pictures don't decode: " + ffmpegErrorText(received));
            }
            const std::int64_t at = picture_->best_effort_timestamp;
            const std::int64_t lasts = std::max<std::int64_t>(picture_->pkt_duration, 0);
            av_frame_unref(picture_.get());
            if (at != AV_NOPTS_VALUE)
                shown_.push_back({secondsOf(at, stream_->time_base), secondsOf(at + lasts, stream_->time_base)});
        }
    }

    // Between the pictures shown (and from the take's start, and to its stated end), a gap
    // longer than kTakeReadShortfall that picture packets fall in is a break.
    void checkNoBreak(double start, std::optional<double> statedEnd)
    {
        std::sort(sent_.begin(), sent_.end());
        std::sort(shown_.begin(), shown_.end());
        const auto checkGap = [&](double from, double to) {
            if (to - from <= kTakeReadShortfall)
                return;
            const auto first = std::lower_bound(sent_.begin(), sent_.end(), from);
            if (first != sent_.end() && *first < to)
                unreadable("its pictures break off at " + std::to_string(from) + " s");
        };
        double shownTo = start;
        for (const auto& [from, to] : shown_) {
            checkGap(shownTo, from);
            shownTo = std::max(shownTo, to);
        }
        if (statedEnd)
            checkGap(shownTo, *statedEnd);
    }

    const std::atomic<bool>* stop_;
    std::unique_ptr<InputFile> file_;
    AVStream* stream_ = nullptr;
    AVStream* sound_ = nullptr;
    int statedWidth_ = 0;
    int statedHeight_ = 0;
    CodecContextPtr decoder_;
    std::unique_ptr<AVFrame, detail::FrameDeleter> picture_;
    bool drained_ = false;
    // The end of the latest picture decoded, in seconds.
    double reached_ = 0;
    // Through the whole read: the times of the picture packets sent, and where each
    // picture decoded starts and ends, in seconds.
    std::vector<double> sent_;
    std::vector<std::pair<double, double>> shown_;
    bool decodesWhole_ = true;
};

} // namespace

CheckedTake checkTakePictures(const QUrl& url, const std::atomic<bool>* stop, int wholeUpToShortSide)
{
    Check check(url, stop, wholeUpToShortSide);
    return check.run();
}

} // namespace media
