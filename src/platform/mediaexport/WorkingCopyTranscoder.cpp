#include "platform/mediaexport/WorkingCopyTranscoder.h"
#include "platform/mediaexport/UndecodedPictures.h"
#include "platform/mediaexport/WorkingCopyProcess.h"

#include "platform/audio/AudioTrackReader.h"
#include "platform/media/FFmpeg.h"
#include "platform/media/InputFile.h"
#include "platform/runtime/LongestTake.h"
#include "platform/media/MediaError.h"
#include "platform/media/UnreferencedPictures.h"
#include "platform/media/VideoTrackReader.h"
#include "platform/runtime/Task.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QFile>
#include <QUrl>

#include <fcntl.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace mediaexport {

namespace {

constexpr int kAudioRate = 48000;
constexpr int kAudioChannels = 2;
constexpr std::int64_t kAudioBitRate = 128000;
constexpr double kKeyFrameInterval = 2.0;
// x265 gives a picture its decoding time from the pictures it holds back for B pictures
// (two with its B-pyramid) and leaves that time unset when the take ends before more
// than that many came: the muxer then refuses the pair ("pts/dts pair unsupported") or
// writes a picture far from its own time. A take that ends within this many pictures is
// encoded without B pictures, which it is too short to gain from anyway.
constexpr std::size_t kReorderReadAhead = 4;
// The B pictures between the preview's reference pictures.
constexpr int kPreviewReorders = 2;
// How far short of the end its video track states a take's pictures may stop: the copy of
// a take whose file ends early, or whose later pictures do not decode, would be sent as
// the whole take.
constexpr double kPicturesShortfall = 0.5;

struct FrameFree {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct EncoderFree {
    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};
struct ScalerFree {
    void operator()(SwsContext* scaler) const { sws_freeContext(scaler); }
};
using Frame = std::unique_ptr<AVFrame, FrameFree>;
using Packet = std::unique_ptr<AVPacket, PacketFree>;
using Encoder = std::unique_ptr<AVCodecContext, EncoderFree>;

Frame makeFrame()
{
    Frame frame(av_frame_alloc());
    if (!frame)
        throw WorkingCopyFailure("couldn't start: out of memory");
    return frame;
}

void checkStop(const std::atomic<bool>* stop)
{
    if (stop && stop->load(std::memory_order_relaxed))
        throw runtime::CancellationError();
}

// The first stream of a type that is real media (an attached cover picture is not).
int firstStream(AVFormatContext* format, AVMediaType type)
{
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* stream = format->streams[i];
        if (stream->codecpar->codec_type == type && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            return static_cast<int>(i);
    }
    return -1;
}

bool isHDR(const AVCodecParameters* parameters)
{
    return parameters->color_trc == AVCOL_TRC_SMPTE2084 || parameters->color_trc == AVCOL_TRC_ARIB_STD_B67;
}

double seconds(std::int64_t value, AVRational base)
{
    return static_cast<double>(value) * av_q2d(base);
}

// A write to the copy that FFmpeg reports failed, with the system's errno when it is one.
WorkingCopyFailure writeFailure(const char* what, int error)
{
    const int system = error < 0 && error > -4096 ? AVUNERROR(error) : 0;
    return WorkingCopyFailure(what + media::ffmpegErrorText(error), system);
}

// The muxer and its streams, opened on a file made 0600 beforehand.
class Output {
public:
    explicit Output(const QString& path)
    {
        const QByteArray name = QFile::encodeName(path);
        const int made = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (made < 0) {
            const int error = errno;
            throw WorkingCopyFailure("couldn't start: " + std::string(std::strerror(error)), error);
        }
        ::close(made);
        if (avformat_alloc_output_context2(&format, nullptr, "mp4", name.constData()) < 0 || !format)
            throw WorkingCopyFailure("couldn't start: no MPEG-4 muxer");
    }
    ~Output()
    {
        if (format && format->pb)
            avio_closep(&format->pb);
        avformat_free_context(format);
    }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    AVStream* addStream(const AVCodecContext* encoder)
    {
        AVStream* stream = avformat_new_stream(format, nullptr);
        if (!stream || avcodec_parameters_from_context(stream->codecpar, encoder) < 0)
            throw WorkingCopyFailure("couldn't start: no stream");
        stream->time_base = encoder->time_base;
        return stream;
    }

    void open()
    {
        if (const int opened = avio_open(&format->pb, format->url, AVIO_FLAG_WRITE); opened < 0)
            throw writeFailure("couldn't start: ", opened);
        if (const int written = avformat_write_header(format, nullptr); written < 0)
            throw writeFailure("couldn't start: ", written);
    }

    // Every packet the encoder has ready, to its stream. `refused` names the failure;
    // `lengths`, when given, holds how long each picture shows by its time in the
    // encoder's time base (the encoder leaves packets' durations unset), and loses the
    // entries written.
    void drain(AVCodecContext* encoder, AVStream* stream, const char* refused,
               std::map<std::int64_t, std::int64_t>* lengths = nullptr)
    {
        Packet packet(av_packet_alloc());
        for (;;) {
            const int received = avcodec_receive_packet(encoder, packet.get());
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return;
            if (received < 0)
                throw WorkingCopyFailure(refused + media::ffmpegErrorText(received));
            if (lengths) {
                if (const auto length = lengths->find(packet->pts); length != lengths->end()) {
                    packet->duration = length->second;
                    lengths->erase(length);
                }
            }
            av_packet_rescale_ts(packet.get(), encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (const int written = av_interleaved_write_frame(format, packet.get()); written < 0)
                throw writeFailure("failed: ", written);
        }
    }

    void finish()
    {
        if (const int written = av_write_trailer(format); written < 0)
            throw writeFailure("couldn't finish: ", written);
        if (const int closed = avio_closep(&format->pb); closed < 0)
            throw writeFailure("couldn't finish: ", closed);
    }

    AVFormatContext* format = nullptr;
};

// The take's pictures, decoded one at a time.
class VideoSource {
public:
    // `threads`: the decoder's frame threads; 0 decodes on the calling thread.
    // `rule`: which pictures the copy keeps; the take's picture length is found here.
    VideoSource(const QString& path, int threads, PictureKeeping rule, const std::atomic<bool>* stop)
        : keeping(rule), file_(media::InputFile::open(QUrl::fromLocalFile(path), stop)), undecoded_(rule)
    {
        const int index = firstStream(file_->format(), AVMEDIA_TYPE_VIDEO);
        if (index < 0)
            throw WorkingCopyFailure::unreadableTake("no video track");
        stream = file_->selectStream(index, AVMEDIA_TYPE_VIDEO);
        for (const AVRational rate : {stream->avg_frame_rate, stream->r_frame_rate})
            if (rate.num > 0 && rate.den > 0) {
                keeping.pictureLength = av_q2d(av_inv_q(rate));
                break;
            }
        undecoded_ = UndecodedPictures(keeping);
        decoder_ = file_->openDecoder(stream, threads);
        framing_ = media::nal::framingOf(*stream->codecpar);
    }

    // The next picture, or false at the end.
    bool next(AVFrame* frame)
    {
        for (;;) {
            const int received = avcodec_receive_frame(decoder_.get(), frame);
            if (received == 0)
                return true;
            if (received == AVERROR_EOF || (received == AVERROR(EAGAIN) && drained_))
                return false;
            if (received != AVERROR(EAGAIN))
                throw WorkingCopyFailure("failed: " + media::ffmpegErrorText(received));
            if (!file_->sendNextPacket(decoder_.get(), stream, [this](const AVPacket& packet) { return send(packet); }))
                drained_ = true;
        }
    }

    // A picture left out of the decoder (UndecodedPictures.h): its time and how long it
    // shows (0: unknown), in seconds on the take's timeline.
    struct Undecoded {
        double time = 0;
        double shows = 0;
    };
    // Those left out since the last call, in the order read.
    std::vector<Undecoded> takeUndecoded() { return std::exchange(undecodedTimes_, {}); }
    // A picture left out undecoded was one the copy keeps: no more are left out.
    void decodeEveryPicture() { undecoded_.stop(); }
    // The time in seconds of the last of the take's pictures the decoder refused as
    // damaged; none while none was.
    std::optional<double> lastDamagedTime() const
    {
        const std::int64_t stamp = file_->lastDamagedTime();
        return stamp == AV_NOPTS_VALUE ? std::nullopt : std::optional(seconds(stamp, stream->time_base));
    }

    // A picture's time in seconds on the take's timeline, where its sound lies too; a
    // picture without a time comes at the start.
    double time(const AVFrame* frame) const
    {
        const std::int64_t stamp = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
        return stamp == AV_NOPTS_VALUE ? 0 : seconds(stamp, stream->time_base);
    }

    // How long a picture shows, in seconds; 0 when the file does not say.
    double length(const AVFrame* frame) const
    {
        return frame->pkt_duration > 0 ? seconds(frame->pkt_duration, stream->time_base) : 0;
    }

    double duration() const
    {
        if (stream->duration > 0)
            return seconds(stream->duration, stream->time_base);
        const auto* format = file_->format();
        return format->duration > 0 ? static_cast<double>(format->duration) / AV_TIME_BASE : 0;
    }

    // Where the track says its pictures end on the take's timeline, in seconds; none when
    // it states no length of its own. Matroska and WebM keep no length per track: what
    // libavformat gives a stream of theirs is the file's.
    std::optional<double> statedEnd() const
    {
        if (stream->duration == AV_NOPTS_VALUE || stream->duration <= 0
            || std::strstr(file_->format()->iformat->name, "matroska"))
            return std::nullopt;
        const double start = stream->start_time != AV_NOPTS_VALUE ? seconds(stream->start_time, stream->time_base) : 0;
        return start + seconds(stream->duration, stream->time_base);
    }

    // Where the file says the take ends, for a track that states no length of its own:
    // that of its longest stream, which may be its sound's. None when the track states
    // its own or the file states none.
    std::optional<double> fileEnd() const
    {
        const auto* format = file_->format();
        if (statedEnd() || format->duration == AV_NOPTS_VALUE || format->duration <= 0)
            return std::nullopt;
        const std::int64_t start = format->start_time != AV_NOPTS_VALUE ? format->start_time : 0;
        return (static_cast<double>(start) + static_cast<double>(format->duration)) / AV_TIME_BASE;
    }

    // Which pictures the copy keeps, with the take's picture length.
    PictureKeeping keeping;
    AVStream* stream = nullptr;

private:
    // Whether the decoder gets the packet: not when the copy leaves its picture out and
    // nothing refers to it.
    bool send(const AVPacket& packet)
    {
        const auto time = [&](std::int64_t stamp) {
            return stamp == AV_NOPTS_VALUE ? std::nullopt : std::optional(seconds(stamp, stream->time_base));
        };
        if (!undecoded_.leaveOut({.time = time(packet.pts),
                                  .decodingTime = time(packet.dts),
                                  .unreferenced = media::nal::onlyUnreferencedSlices(packet, framing_)}))
            return true;
        undecodedTimes_.push_back({.time = seconds(packet.pts, stream->time_base),
                                   .shows = packet.duration > 0 ? seconds(packet.duration, stream->time_base) : 0});
        return false;
    }

    std::unique_ptr<media::InputFile> file_;
    media::CodecContextPtr decoder_;
    bool drained_ = false;
    std::optional<media::nal::Framing> framing_;
    UndecodedPictures undecoded_;
    std::vector<Undecoded> undecodedTimes_;
};

// The take's pictures from time zero on: of those before it only the last is kept, and
// shown from zero, as a player showing the take from its start does.
class PicturesFromZero {
public:
    explicit PicturesFromZero(VideoSource& video) : video_(video), early_(makeFrame()), later_(makeFrame()) {}

    // The next picture into `frame` with its time and how long it shows (0: unknown).
    bool next(AVFrame* frame, double& time, double& shows)
    {
        if (hasLater_) {
            hasLater_ = false;
            av_frame_move_ref(frame, later_.get());
            time = laterTime_;
            shows = laterShows_;
            return true;
        }
        for (;;) {
            if (!video_.next(frame)) {
                if (!hasEarly_)
                    return false;
                hasEarly_ = false;
                av_frame_move_ref(frame, early_.get());
                time = 0;
                shows = earlyEnd_ > 0 ? earlyEnd_ : 0;
                return true;
            }
            time = video_.time(frame);
            shows = video_.length(frame);
            if (time < 0) {
                av_frame_unref(early_.get());
                av_frame_move_ref(early_.get(), frame);
                hasEarly_ = true;
                earlyEnd_ = shows > 0 ? time + shows : 0;
                continue;
            }
            if (!hasEarly_)
                return true;
            hasEarly_ = false;
            if (time == 0) {
                // Zero's own picture replaces the one before it.
                av_frame_unref(early_.get());
                return true;
            }
            av_frame_move_ref(later_.get(), frame);
            laterTime_ = time;
            laterShows_ = shows;
            hasLater_ = true;
            av_frame_move_ref(frame, early_.get());
            shows = time;
            time = 0;
            return true;
        }
    }

private:
    VideoSource& video_;
    Frame early_;
    bool hasEarly_ = false;
    double earlyEnd_ = 0;
    Frame later_;
    bool hasLater_ = false;
    double laterTime_ = 0;
    double laterShows_ = 0;
};

// A picture ready for the encoder and its time in seconds on the take's timeline.
struct TakePicture {
    Frame frame;
    double time = 0;
};

// A time on the take's timeline in the copy's microseconds, rounded down: a picture
// stamped a fraction of a microsecond late (2/30 s as 66,667) is not yet on screen at its
// own time, which a reader asking for 2/30 s finds at 66,666, and the picture before
// would show in its place.
std::int64_t microsecondsAtOrBefore(double seconds)
{
    return static_cast<std::int64_t>(std::floor(seconds * 1'000'000));
}

// The take's pictures scaled for the encoder, those the request's keeping does not keep
// left out, a key frame asked for at least every kKeyFrameInterval.
class TakePictures {
public:
    TakePictures(VideoSource& video, const WorkingCopyRequest& request, AVPixelFormat format,
                const std::atomic<bool>* stop)
        : source_(video), video_(video), request_(request), format_(format), stop_(stop), decoded_(makeFrame())
    {
    }

    // The next picture kept, or none at the end.
    std::optional<TakePicture> next()
    {
        for (;;) {
            checkStop(stop_);
            double t = 0;
            double shows = 0;
            const bool read = video_.next(decoded_.get(), t, shows);
            // Those the decoder never saw come in their place among the pictures read.
            for (const auto& undecoded : source_.takeUndecoded())
                undecoded_.emplace(undecoded.time, undecoded.shows);
            while (!undecoded_.empty() && (!read || undecoded_.begin()->first < t)) {
                // Left out as foreseen, or the reading went otherwise (a damaged picture
                // before it): from here on every picture is decoded.
                if (!leaveOut(undecoded_.begin()->first, undecoded_.begin()->second))
                    source_.decodeEveryPicture();
                undecoded_.erase(undecoded_.begin());
            }
            if (!read)
                return std::nullopt;
            checkNoBreak(t);
            if (leaveOut(t, shows)) {
                av_frame_unref(decoded_.get());
                continue;
            }
            // The preview's copy averages each source area (a 4K take to 720: three by
            // three): the same picture as bilinear's wider filter within a few tenths of a
            // dB, in about 60 % of its time, which beside a playing take is time the copy
            // does not get. Fast bilinear is faster still but aliases fine detail.
            const int filter = request_.readBy == WorkingCopyReader::preview ? SWS_AREA : SWS_BILINEAR;
            scaler_.reset(sws_getCachedContext(scaler_.release(), decoded_->width, decoded_->height,
                                               AVPixelFormat(decoded_->format), request_.width, request_.height,
                                               format_, filter, nullptr, nullptr, nullptr));
            if (!scaler_)
                throw WorkingCopyFailure("video can't be read or written");
            TakePicture picture{.frame = makeFrame(), .time = t};
            AVFrame* frame = picture.frame.get();
            frame->format = format_;
            frame->width = request_.width;
            frame->height = request_.height;
            if (av_frame_get_buffer(frame, 0) < 0)
                throw WorkingCopyFailure("frame refused: out of memory");
            sws_scale(scaler_.get(), decoded_->data, decoded_->linesize, 0, decoded_->height, frame->data,
                      frame->linesize);
            av_frame_unref(decoded_.get());
            frame->pts = microsecondsAtOrBefore(t);
            if (t - lastKey_ >= kKeyFrameInterval - 0.001) {
                frame->pict_type = AV_PICTURE_TYPE_I;
                lastKey_ = t;
            }
            // A file that gives no length: the announced rate's.
            const double length = shows > 0 ? shows : 1 / std::max(request_.frameRate, 1.0);
            lengths[frame->pts] = std::max<std::int64_t>(1, microsecondsAtOrBefore(t + length) - frame->pts);
            end = std::max(end, t + length);
            ++kept;
            kept_ = true;
            lastKept_ = t;
            lastStamp_ = frame->pts;
            return picture;
        }
    }

    // How long each picture kept and not yet written shows, by its time in
    // microseconds: the last one's is where the video track ends.
    std::map<std::int64_t, std::int64_t> lengths;
    // How many pictures were kept, and where the last of those read stops showing, in
    // seconds on the take's timeline.
    std::int64_t kept = 0;
    double end = 0;

private:
    // The service's copy holds the whole take or is no copy: where damaged packets leave
    // the pictures broken off for longer than kPicturesShortfall, in the middle as at the
    // end, the take's pictures cannot be read (the copy would show the picture before the
    // break over the sound after it). A still picture of a take of varying rate shows for
    // its whole time and breaks nothing; the preview's copy of a take already taken in
    // keeps what the take plays.
    void checkNoBreak(double t) const
    {
        if (request_.readBy != WorkingCopyReader::service || t - end <= kPicturesShortfall)
            return;
        if (const auto damaged = source_.lastDamagedTime(); damaged && *damaged >= end)
            throw WorkingCopyFailure::unreadableTake("failed: the take's pictures break off before its end");
    }

    // A picture at `t` that shows for `shows` seconds, when the request's keeping does not
    // keep it after the last one kept: that one shows on through it. False: it is kept.
    bool leaveOut(double t, double shows)
    {
        end = std::max(end, t + shows);
        if (source_.keeping.keeps(kept_ ? std::optional(lastKept_) : std::nullopt, t))
            return false;
        if (const auto last = lengths.find(lastStamp_); last != lengths.end() && shows > 0)
            last->second = std::max<std::int64_t>(last->second, microsecondsAtOrBefore(t + shows) - lastStamp_);
        return true;
    }

    VideoSource& source_;
    PicturesFromZero video_;
    // Pictures the decoder never saw, by time, until the pictures read pass them.
    std::multimap<double, double> undecoded_;
    const WorkingCopyRequest& request_;
    AVPixelFormat format_;
    const std::atomic<bool>* stop_;
    Frame decoded_;
    std::unique_ptr<SwsContext, ScalerFree> scaler_;
    bool kept_ = false;
    double lastKept_ = 0;
    std::int64_t lastStamp_ = 0;
    double lastKey_ = -kKeyFrameInterval;
};

// `reorders`: B pictures allowed. `cores` holds x265's threads where this thread may run.
Encoder openVideoEncoder(const WorkingCopyRequest& request, const AVCodecParameters* source, bool hdr, bool reorders,
                         const media::EncoderCores& cores)
{
    const bool preview = request.readBy == WorkingCopyReader::preview;
    const AVCodec* codec = avcodec_find_encoder_by_name(preview ? "libx264" : "libx265");
    if (!codec)
        throw WorkingCopyFailure("video can't be read or written");
    Encoder encoder(avcodec_alloc_context3(codec));
    encoder->width = request.width;
    encoder->height = request.height;
    encoder->pix_fmt = hdr ? AV_PIX_FMT_YUV420P10LE : AV_PIX_FMT_YUV420P;
    encoder->sample_aspect_ratio = AVRational{1, 1};
    // Times in microseconds: fine enough for any source's stamps.
    encoder->time_base = AVRational{1, 1'000'000};
    encoder->framerate = av_d2q(request.frameRate, 1'000'000);
    encoder->bit_rate = request.bitRate;
    encoder->gop_size = std::max(1, static_cast<int>(std::floor(kKeyFrameInterval * request.frameRate)));
    encoder->color_range = AVCOL_RANGE_MPEG;
    encoder->color_primaries = source->color_primaries;
    encoder->color_trc = source->color_trc;
    encoder->colorspace = source->color_space;
    if (!preview)
        encoder->codec_tag = MKTAG('h', 'v', 'c', '1');
    encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    encoder->thread_count = 0;
    AVDictionary* options = nullptr;
    // x265 3.5 makes SAO buffers for each row of each frame encoder whatever the setting
    // and frees them only with SAO on, which this preset turns off: each copy leaves about
    // 100 KB with the allocator for good (working_copy_memory_bench). SAO on, even applied
    // to no slice, changes the copy's pictures.
    av_dict_set(&options, "preset", preview ? previewCopyPreset : workingCopyPreset, 0);
    av_dict_set(&options, "forced-idr", "1", 0);
    const std::string keyint = "keyint=" + std::to_string(encoder->gop_size);
    if (preview) {
        // x264's fastest preset with its arithmetic coding, its deblocking and two B
        // pictures back: at the proxy's rate its picture is within 0.2 dB of "superfast"
        // (PSNR, a noisy 720p take; better on a clean one) in half the encoding time.
        encoder->max_b_frames = reorders ? kPreviewReorders : 0;
        av_dict_set(&options, "x264-params", ("open-gop=0:cabac=1:deblock=0,0:" + keyint).c_str(), 0);
    } else {
        std::string params = "log-level=error:open-gop=0:" + keyint;
        if (!reorders)
            params += ":bframes=0";
        if (const std::string pools = cores.pools(); !pools.empty())
            params += ":" + pools;
        av_dict_set(&options, "x265-params", params.c_str(), 0);
    }
    const int opened = avcodec_open2(encoder.get(), codec, &options);
    av_dict_free(&options);
    if (opened < 0)
        throw WorkingCopyFailure("couldn't start: " + media::ffmpegErrorText(opened));
    return encoder;
}

Encoder openAudioEncoder()
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec)
        throw WorkingCopyFailure("sound can't be read or written");
    Encoder encoder(avcodec_alloc_context3(codec));
    encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
    encoder->sample_rate = kAudioRate;
    av_channel_layout_default(&encoder->ch_layout, kAudioChannels);
    encoder->bit_rate = kAudioBitRate;
    encoder->time_base = AVRational{1, kAudioRate};
    encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (const int opened = avcodec_open2(encoder.get(), codec, nullptr); opened < 0)
        throw WorkingCopyFailure("couldn't start: " + media::ffmpegErrorText(opened));
    return encoder;
}

// Interleaved float sound to the AAC encoder in frames of its size, each buffer where
// the take's timeline puts it: the track starts at its first sample's time, a gap in it
// is filled with silence, and what lies before zero or overlaps is left out. A gap can be
// hours long in a damaged take, so `stop` is heard at every second of silence.
class SoundPump {
public:
    SoundPump(std::unique_ptr<audio::AudioTrackReader> reader, AVCodecContext* encoder, AVStream* stream, Output& output,
              const std::atomic<bool>* stop)
        : reader_(std::move(reader)), encoder_(encoder), stream_(stream), output_(output), stop_(stop)
    {
    }

    bool done() const { return done_; }
    // Where the sound sent so far ends, in seconds on the take's timeline.
    double time() const { return static_cast<double>(queued()) / kAudioRate; }

    void step()
    {
        auto buffer = reader_->copyNextSampleBuffer();
        if (!buffer) {
            if (reader_->status() == audio::AudioTrackReader::Status::failed)
                throw WorkingCopyFailure::unreadableTake("failed: the sound could not be read");
            if (reader_->status() == audio::AudioTrackReader::Status::cancelled)
                throw runtime::CancellationError();
            send(true);
            done_ = true;
            return;
        }
        if (!started_) {
            // A late start stays a start: the first frame's time carries it.
            started_ = true;
            if (buffer->presentationTime.isNumeric())
                written_ = std::max<std::int64_t>(buffer->presentationTime.convertScale(kAudioRate).value(), 0);
        }
        const auto placed = audio::placeBuffer(*buffer, kAudioChannels, kAudioRate, queued());
        if (placed.silence > kLongestSilence || written_ > kLongestSilence)
            throw WorkingCopyFailure::unreadableTake("failed: the sound could not be read");
        for (std::int64_t owed = placed.silence; owed > 0;) {
            checkStop(stop_);
            const auto now = std::min<std::int64_t>(owed, kAudioRate);
            pending_.insert(pending_.end(), std::size_t(now * kAudioChannels), 0.0f);
            owed -= now;
            send(false);
        }
        pending_.insert(pending_.end(), buffer->samples.begin() + std::ptrdiff_t(placed.dropped * kAudioChannels),
                        buffer->samples.end());
        send(false);
    }

    void cancel() { reader_->cancelReading(); }

private:
    // A gap or a start later than the longest take is no take's sound (timestamps of a
    // damaged file).
    static constexpr std::int64_t kLongestSilence = runtime::longestTakeSeconds * kAudioRate;

    std::int64_t queued() const { return written_ + std::int64_t(pending_.size() / kAudioChannels); }

    void send(bool last)
    {
        const int size = encoder_->frame_size > 0 ? encoder_->frame_size : 1024;
        while (pending_.size() >= std::size_t(size * kAudioChannels) || (last && !pending_.empty())) {
            const int frames = static_cast<int>(std::min<std::size_t>(size, pending_.size() / kAudioChannels));
            auto frame = makeFrame();
            frame->format = AV_SAMPLE_FMT_FLTP;
            frame->sample_rate = kAudioRate;
            frame->nb_samples = frames;
            av_channel_layout_default(&frame->ch_layout, kAudioChannels);
            if (av_frame_get_buffer(frame.get(), 0) < 0)
                throw WorkingCopyFailure("sound refused: out of memory");
            for (int channel = 0; channel < kAudioChannels; ++channel) {
                auto* plane = reinterpret_cast<float*>(frame->data[channel]);
                for (int i = 0; i < frames; ++i)
                    plane[i] = pending_[std::size_t(i * kAudioChannels + channel)];
            }
            pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(frames * kAudioChannels));
            frame->pts = written_;
            written_ += frames;
            if (const int sent = avcodec_send_frame(encoder_, frame.get()); sent < 0)
                throw WorkingCopyFailure("sound refused: " + media::ffmpegErrorText(sent));
            output_.drain(encoder_, stream_, "sound refused: ");
        }
        if (last) {
            avcodec_send_frame(encoder_, nullptr);
            output_.drain(encoder_, stream_, "sound refused: ");
        }
    }

    std::unique_ptr<audio::AudioTrackReader> reader_;
    AVCodecContext* encoder_;
    AVStream* stream_;
    Output& output_;
    const std::atomic<bool>* stop_;
    std::deque<float> pending_;
    // The timeline frame of the next sample to the encoder.
    std::int64_t written_ = 0;
    bool started_ = false;
    bool done_ = false;
};

std::unique_ptr<audio::AudioTrackReader> soundOf(const QString& path, const std::atomic<bool>* stop)
{
    int index = -1;
    {
        const auto file = media::InputFile::open(QUrl::fromLocalFile(path), stop);
        index = firstStream(file->format(), AVMEDIA_TYPE_AUDIO);
    }
    if (index < 0)
        return nullptr;
    media::AssetTrack track;
    track.mediaType = media::MediaType::audio;
    track.url = QUrl::fromLocalFile(path);
    track.streamIndex = index;
    auto reader = std::make_unique<audio::AudioTrackReader>(track);
    if (!reader->setOutput(kAudioChannels, kAudioRate))
        throw WorkingCopyFailure("sound can't be read or written");
    return reader;
}

// A copy holds the whole take or is no copy: it fails when no picture could be read, or
// when the pictures stop well before the end the take's video track states.
void checkPicturesRead(const TakePictures& pictures, const VideoSource& video)
{
    if (pictures.kept == 0)
        throw WorkingCopyFailure::unreadableTake("failed: no picture of the take could be read");
    if (const auto end = video.statedEnd(); end && pictures.end < *end - kPicturesShortfall)
        throw WorkingCopyFailure::unreadableTake("failed: the take's pictures stop before its end");
}

// A take whose track states no length is read to the end its file states, by its
// pictures or its sound (a picture may stop while the sound runs on): a file cut short
// states the length it had.
void checkTakeRead(const TakePictures& pictures, const SoundPump* sound, const VideoSource& video)
{
    const double reached = std::max(pictures.end, sound ? sound->time() : 0.0);
    if (const auto end = video.fileEnd(); end && reached < *end - kPicturesShortfall)
        throw WorkingCopyFailure::unreadableTake("failed: the take's pictures stop before its end");
}

} // namespace

std::optional<TakeVideoFacts> inspectTakeVideo(const QString& path, const std::atomic<bool>* stop)
{
    media::prepareFFmpeg();
    const auto file = media::InputFile::open(QUrl::fromLocalFile(path), stop);
    const int index = firstStream(file->format(), AVMEDIA_TYPE_VIDEO);
    if (index < 0)
        return std::nullopt;
    const AVStream* stream = file->format()->streams[index];
    const AVCodecParameters* parameters = stream->codecpar;
    TakeVideoFacts facts;
    facts.width = media::shownWidth(stream, parameters->width, media::VideoTrackReader::kMaximumPictureSide);
    facts.height = parameters->height;
    if (stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0)
        facts.frameRate = av_q2d(stream->avg_frame_rate);
    facts.dataRate = std::max<std::int64_t>(0, parameters->bit_rate);
    facts.hdr = isHDR(parameters);
    return facts;
}

void writeWorkingCopyHere(const WorkingCopyRequest& request, const std::function<void(double)>& progress,
                          const std::atomic<bool>* stop)
{
    media::prepareFFmpeg();
    // The preview's copy decodes on every core it may use. The service's stays on one
    // thread: frame threads report a damaged picture as the reading's failure, where the
    // copy's own checks give the reason an upload shows.
    VideoSource video(request.source,
                      request.readBy == WorkingCopyReader::preview ? media::decoderThreadCount() : 0,
                      keepingOf(request), stop);
    const AVCodecParameters* parameters = video.stream->codecpar;
    const bool hdr = isHDR(parameters);
    auto sound = soundOf(request.source, stop);

    Output output(request.destination);
    TakePictures pictures(video, request, hdr ? AV_PIX_FMT_YUV420P10LE : AV_PIX_FMT_YUV420P, stop);
    std::deque<TakePicture> ahead;
    bool videoEnded = false;
    while (!videoEnded && ahead.size() < kReorderReadAhead) {
        if (auto picture = pictures.next())
            ahead.push_back(std::move(*picture));
        else
            videoEnded = true;
    }
    // Only x265 leaves the process's cores; x264 keeps to them.
    const bool x265 = request.readBy != WorkingCopyReader::preview;
    const media::EncoderCores encoderCores;
    // Outlives the encoder: x265's tables go once the last of its encoders has.
    std::optional<media::HevcEncoderUse> hevcUse;
    if (x265)
        hevcUse.emplace();
    auto videoEncoder = openVideoEncoder(request, parameters, hdr, !videoEnded, encoderCores);
    AVStream* videoStream = output.addStream(videoEncoder.get());
    // The picture keeps its orientation: the source's display matrix goes along.
    std::size_t matrixSize = 0;
    if (const std::uint8_t* matrix = av_stream_get_side_data(video.stream, AV_PKT_DATA_DISPLAYMATRIX, &matrixSize);
        matrix && matrixSize >= 9 * sizeof(std::int32_t)) {
        std::uint8_t* copy = av_stream_new_side_data(videoStream, AV_PKT_DATA_DISPLAYMATRIX, matrixSize);
        if (!copy)
            throw WorkingCopyFailure("couldn't start: out of memory");
        std::memcpy(copy, matrix, matrixSize);
    }
    Encoder audioEncoder;
    std::unique_ptr<SoundPump> pump;
    if (sound) {
        audioEncoder = openAudioEncoder();
        AVStream* audioStream = output.addStream(audioEncoder.get());
        sound->startReading();
        pump = std::make_unique<SoundPump>(std::move(sound), audioEncoder.get(), audioStream, output, stop);
    }
    output.open();

    const double duration = video.duration();
    bool videoDone = false;
    double lastWritten = 0;
    double reported = -1;

    try {
        while (!videoDone || (pump && !pump->done())) {
            checkStop(stop);
            if (!videoDone && (!pump || pump->done() || lastWritten <= pump->time())) {
                std::optional<TakePicture> picture;
                if (!ahead.empty()) {
                    picture = std::move(ahead.front());
                    ahead.pop_front();
                } else if (!videoEnded) {
                    picture = pictures.next();
                    videoEnded = !picture;
                }
                if (!picture) {
                    checkPicturesRead(pictures, video);
                    avcodec_send_frame(videoEncoder.get(), nullptr);
                    output.drain(videoEncoder.get(), videoStream, "frame refused: ", &pictures.lengths);
                    videoDone = true;
                    continue;
                }
                if (const int sent = avcodec_send_frame(videoEncoder.get(), picture->frame.get()); sent < 0)
                    throw WorkingCopyFailure("frame refused: " + media::ffmpegErrorText(sent));
                if (x265)
                    encoderCores.hold();
                output.drain(videoEncoder.get(), videoStream, "frame refused: ", &pictures.lengths);
                const double t = picture->time;
                lastWritten = t;
                const double fraction =
                    duration > 0 && std::isfinite(duration) ? std::floor(std::min(t / duration, 1.0) * 100) / 100 : 0;
                if (fraction > reported) {
                    reported = fraction;
                    progress(fraction);
                }
            } else {
                pump->step();
            }
        }
        checkTakeRead(pictures, pump.get(), video);
        output.finish();
    } catch (...) {
        if (pump)
            pump->cancel();
        throw;
    }
}

} // namespace mediaexport
