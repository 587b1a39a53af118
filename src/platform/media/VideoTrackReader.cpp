#include "platform/media/VideoTrackReader.h"

#include "platform/media/FFmpeg.h"
#include "platform/media/InputFile.h"
#include "platform/media/MediaError.h"
#include "platform/media/UnreferencedPictures.h"
#include "platform/runtime/Task.h"
#include "platform/runtime/ThreadSafety.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>
#include <new>
#include <utility>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/macros.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace media {

namespace {

// Without an index, a time this far ahead is still reached by decoding on.
constexpr double kForwardWindowSeconds = 3.0;
// How far before a time a seek goes again when it landed after it (key frames indexed
// by decoding time, reordered pictures), in seconds; the last try reads from the start.
constexpr double kSeekBackoffs[] = {0.0, 1.0, 4.0, 16.0};

using detail::FrameDeleter;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

struct ScalerDeleter {
    void operator()(SwsContext* scaler) const { sws_freeContext(scaler); }
};

MediaTime decodedTime(std::int64_t value, AVRational base)
{
    // Stream time bases are small; the product fits for any timestamp a stream can hold.
    const __int128 ticks = static_cast<__int128>(value) * base.num;
    if (ticks > std::numeric_limits<std::int64_t>::max() || ticks < std::numeric_limits<std::int64_t>::min())
        return MediaTime::fromSeconds(static_cast<double>(value) * av_q2d(base));
    return MediaTime(static_cast<std::int64_t>(ticks), base.den);
}

// The tick of `base` that holds `time`: the last at or before it, or, where the stream's
// pictures come at times its base cannot hold (30 fps in milliseconds, as Matroska
// stamps, or in microseconds), the nearest. There the writer stamped each picture with
// the tick nearest its time, which may lie a fraction of a tick after it (2/30 s as
// 67 ms), and the last tick at or before the time would take that picture for the next
// one's and hand out the one before it in its place.
std::int64_t streamTicksOf(const MediaTime& time, AVRational base, bool nearest)
{
    if (time.isNegativeInfinity())
        return std::numeric_limits<std::int64_t>::min() / 2;
    if (!time.isNumeric())
        return std::numeric_limits<std::int64_t>::max() / 2;
    __int128 n = static_cast<__int128>(time.value()) * base.den;
    __int128 d = static_cast<__int128>(time.timescale()) * base.num;
    if (nearest) {
        n = 2 * n + d;
        d = 2 * d;
    }
    __int128 q = n / d;
    if (n % d != 0 && n < 0)
        --q;
    return static_cast<std::int64_t>(std::clamp<__int128>(q, std::numeric_limits<std::int64_t>::min() / 2,
                                                          std::numeric_limits<std::int64_t>::max() / 2));
}

// Whether the stream's nominal picture times fall between the ticks of its base.
bool picturesFallBetweenTicks(const AVStream& stream)
{
    AVRational rate = stream.avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0)
        rate = stream.r_frame_rate;
    const AVRational base = stream.time_base;
    if (rate.num <= 0 || rate.den <= 0 || base.num <= 0 || base.den <= 0)
        return false;
    // A picture lasts rate.den / rate.num seconds, base.den * rate.den / (base.num * rate.num) ticks.
    const __int128 ticks = static_cast<__int128>(base.den) * rate.den;
    const __int128 per = static_cast<__int128>(base.num) * rate.num;
    return ticks % per != 0;
}

// `ticks` moved by `by`, held at the ends of the range.
std::int64_t movedBy(std::int64_t ticks, std::int64_t by)
{
    std::int64_t moved = 0;
    if (__builtin_add_overflow(ticks, by, &moved))
        return by < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    return moved;
}

// Keeps QImage memory alive for an AVFrame that writes into it.
void releaseNothing(void*, std::uint8_t*) {}

// The memory of converted pictures of one size, taken again once a picture's last copy
// is gone: with every block of a megabyte or more mapped on its own, a fresh picture
// is a fresh mapping faulted in page by page as swscale writes it, then unmapped. Only
// free memory is held, at most `capacity` blocks, so a picture anyone still holds is
// never written over; pictures may outlive the pool (and its reader) and then free
// their own memory.
struct PicturePool {
    runtime::Mutex mutex;
    std::vector<void*> free TOVO_GUARDED_BY(mutex);
    // Set once, before the pool is shared.
    std::size_t bytes = 0;
    std::size_t capacity = 0;

    PicturePool(std::size_t blockBytes, std::size_t kept) : bytes(blockBytes), capacity(kept) {}
    ~PicturePool()
    {
        runtime::MutexLock lock(mutex);
        for (void* memory : free)
            av_free(memory);
    }
    PicturePool(const PicturePool&) = delete;
    PicturePool& operator=(const PicturePool&) = delete;

    void* take()
    {
        {
            runtime::MutexLock lock(mutex);
            if (!free.empty()) {
                void* memory = free.back();
                free.pop_back();
                return memory;
            }
        }
        return av_malloc(bytes);
    }
    void giveBack(void* memory)
    {
        {
            runtime::MutexLock lock(mutex);
            if (free.size() < capacity) {
                free.push_back(memory);
                return;
            }
        }
        av_free(memory);
    }
};

// Handed to QImage's cleanup with the picture's memory.
struct PictureLease {
    std::weak_ptr<PicturePool> pool;
    void* memory = nullptr;
};

void releasePicture(void* info)
{
    auto* lease = static_cast<PictureLease*>(info);
    if (auto pool = lease->pool.lock())
        pool->giveBack(lease->memory);
    else
        av_free(lease->memory);
    delete lease;
}

// Free pictures a reader keeps for reuse: the few an export's stages let go of between
// two reads, and no more than a preview may hold at rest.
constexpr std::size_t kSparePictures = 3;

// A part of a picture converted alone is widened by this much each side: swscale's
// filters reach past a pixel, and near the part's cut edge they see an edge where the
// whole picture has more pixels. 8 measured too few for 10-bit 4:2:0 (a level off by
// a corner), 16 enough; twice that leaves room. Past it every pixel converts as it does
// in the whole picture.
constexpr int kPartMargin = 32;
// It starts on a row and a column that are multiples of this: swscale dithers deeper
// samples by an 8 x 8 pattern laid from where it starts, and writes aligned rows fastest.
constexpr int kPartAlignment = 16;

} // namespace

struct VideoTrackReader::State {
    // A decoded picture not yet handed out, with its time in stream ticks.
    struct Pending {
        FramePtr frame;
        std::int64_t pts = 0;
    };
    struct Cached {
        // Its image is converted on the first ask for one.
        DecodedFrame frame;
        // The part of the image converted (State::convertedPart); empty: all of it.
        QRect converted;
        std::int64_t pts = 0;
        // The next frame's time; none for the stream's last frame.
        std::optional<std::int64_t> end;
        // No frame comes before it: it also answers earlier times.
        bool first = false;
        // Handed out before the next frame was decoded (Options::answersOnPictureStart):
        // `end` is the tick after its own until the next frame decoded gives it.
        bool endOpen = false;
    };

    Options options;
    std::atomic<bool> stop{false};
    std::unique_ptr<InputFile> file;
    AVStream* stream = nullptr;
    // What the file's timeline adds to the stream's times as libavformat holds them
    // (InputFile::timeOffset): the packets come moved, its start, seeks and index do not.
    std::int64_t offset = 0;
    // The stream's pictures come between its ticks: a time is read as its nearest tick.
    bool nearestTicks = false;
    std::int64_t ticksOf(const MediaTime& time) const { return streamTicksOf(time, stream->time_base, nearestTicks); }
    CodecContextPtr codec;
    std::optional<nal::Framing> nalUnits;
    // One converter for whole pictures, one for the part a request draws.
    struct Scaler {
        std::unique_ptr<SwsContext, ScalerDeleter> context;
        int width = 0, height = 0, format = -1;
    };
    Scaler wholeScaler;
    Scaler partScaler;
    // The part of the picture the request being answered draws (frameAt's `drawn`);
    // empty: all of it.
    QRect drawnPart;
    QSize outputSize;
    // The picture's size as shown (its stored height, its width by the sample aspect ratio).
    QSize shownPicture;
    // Pictures reduced below their shown size (Options::longestSide): how much, else 1.
    double reducedRatio = 1;
    // The device pixel ratio the pictures carry: the reduction, or the ratio to the size
    // they stand in for (Options::shownAs).
    double pixelRatio = 1;
    // The pictures' sample aspect ratio, set on every decoded picture.
    AVRational aspect{1, 1};

    // Decoding state: pictures decoded and not handed out, in presentation order.
    std::deque<Pending> pending;
    bool demuxEnded = false;
    bool decoderDrained = false;
    // Where decoding stands: the time of the last picture the decoder gave, if any.
    std::optional<std::int64_t> decodedUpTo;
    // The next picture the decoder gives is the stream's first.
    bool atStreamStart = true;
    bool nextIsFirst = true;
    // While decoding toward this time, pictures no other picture refers to (reordered
    // B pictures) are not decoded when a later picture sent since the seek still lies
    // at or before it: such a picture is never on screen then, and leaving it out
    // changes no other. Set for one request at a time.
    std::optional<std::int64_t> skipBefore;
    // The latest presentation time of a packet sent since the seek.
    std::optional<std::int64_t> sentLatest;
    // Every picture nothing refers to is left out (setDecodingFewer), or with `drawnEvery`
    // only those no drawn time shows: the times from the last one asked for (`drawnFrom`,
    // in seconds on the stream's timeline), a step apart.
    bool fewer = false;
    // Decoding every picture again without a seek (decodeEveryPictureOnwards), until
    // the next key frame is sent: a picture that would show before one already decoded
    // is dropped.
    bool droppingBackward = false;
    std::optional<double> drawnEvery;
    double drawnFrom = 0;
    // The pictures left out as undrawn since the seek, oldest first (the last few): a
    // time that another drawn step reads (another cut of the source, a seek between the
    // drawn times) may fall on one, and the picture before it must not answer for it.
    std::deque<std::int64_t> undrawnLeftOut;
    static constexpr std::size_t kUndrawnLeftOutKept = 64;
    // How far a key frame past the stream's first was seen to show after its decoding
    // time, in ticks; none before one is read.
    std::optional<std::int64_t> keyLead;
    // The time prepare() last sought for, until the next seek.
    std::optional<std::int64_t> preparedSeek;
    // Whether Options::beforeDecoding was called for the picture coming out next, as its
    // first packet went to the decoder (perhaps in a call that ended before it came out).
    bool pictureCharged = false;

    std::deque<Cached> cache;
    // Some kept picture may be smaller than the pictures converted now (the size grew
    // with them kept).
    bool keptSmaller = false;
    // The stream's last picture, once decoded: every later time shows it.
    std::optional<Cached> lastPicture;
    // For pictures of `outputSize`; made with the first, let go when the size changes.
    std::shared_ptr<PicturePool> picturePool;

    std::int64_t decodedCount = 0;
    std::int64_t convertedPixels = 0;
    std::int64_t seeks = 0;
    std::int64_t leftOut = 0;

    void checkStop() const
    {
        if (stop.load())
            throw runtime::CancellationError();
    }

    [[noreturn]] void failDecoding(int error) const
    {
        checkStop();
        throw MediaError(MediaError::Code::cannotDecode, "Cannot decode the video: " + detail::ffmpegErrorText(error));
    }

    void open(const AssetTrack& track)
    {
        file = InputFile::open(track.url, &stop);
        stream = file->selectStream(track.streamIndex, AVMEDIA_TYPE_VIDEO);
        offset = file->timeOffset(stream);
        nearestTicks = picturesFallBetweenTicks(*stream);
        const AVCodecParameters* parameters = stream->codecpar;
        if (parameters->width < 1 || parameters->height < 1 || parameters->width > kMaximumPictureSide
            || parameters->height > kMaximumPictureSide)
            throw MediaError(MediaError::Code::cannotOpen, "The video's picture size cannot be read");
        codec = file->openDecoder(stream, options.threads > 0 ? options.threads : decoderThreadCount());
        nalUnits = nal::framingOf(*parameters);
        loadDeferredIndex();
        // Pictures of non-square samples are shown wider or narrower than stored.
        const int shown = shownWidth(stream, parameters->width, kMaximumPictureSide);
        aspect = shown == parameters->width ? AVRational{1, 1} : AVRational{shown, parameters->width};
        shownPicture = QSize(shown, parameters->height);
        sizeOutput();
        options.cachedFrames = std::max(options.cachedFrames, 1);
    }

    // The size pictures are converted to, from the options and the picture as shown.
    void sizeOutput()
    {
        reducedRatio = 1;
        outputSize = options.outputSize.isEmpty() ? shownPicture
                                                  : options.outputSize.boundedTo(QSize(kMaximumPictureSide, kMaximumPictureSide));
        const int longer = std::max(outputSize.width(), outputSize.height());
        if (options.outputSize.isEmpty() && options.longestSide > 0 && longer > options.longestSide
            && longer > options.keepsUpTo) {
            reducedRatio = double(options.longestSide) / longer;
            outputSize = QSize(std::max(1, static_cast<int>(std::lround(outputSize.width() * reducedRatio))),
                               std::max(1, static_cast<int>(std::lround(outputSize.height() * reducedRatio))));
            reducedRatio = double(outputSize.width()) / shownPicture.width();
        }
        pixelRatio = reducedRatio;
        if (options.outputSize.isEmpty() && options.shownAs.width() > 0 && options.shownAs.height() > 0)
            pixelRatio = double(outputSize.width()) / options.shownAs.width();
    }

    // Pictures converted from now on are reduced to `longestSide` (0: never). Smaller,
    // those already converted serve on (placed by their own device pixel ratio); larger,
    // they are let go, so that the picture on screen is decoded again sharp, unless
    // `keepKept`, until a later call without it.
    void setLongestSide(int longestSide, int keepsUpTo, bool keepKept)
    {
        longestSide = std::max(longestSide, 0);
        keepsUpTo = std::max(keepsUpTo, 0);
        if (longestSide != options.longestSide || keepsUpTo != options.keepsUpTo) {
            options.longestSide = longestSide;
            options.keepsUpTo = keepsUpTo;
            const QSize before = outputSize;
            sizeOutput();
            if (outputSize != before) {
                wholeScaler = {};
                partScaler = {};
                picturePool.reset();
            }
            if (outputSize.width() > before.width())
                keptSmaller = true;
        }
        if (keptSmaller && !keepKept) {
            cache.clear();
            lastPicture.reset();
            keptSmaller = false;
        }
    }

    // libavformat's Matroska reader leaves its cues unread until the first seek, and
    // until then its index holds only the key frames read so far: a time far into the
    // file then seems to have no key frame after the stream's start, and a first read
    // there would decode every picture before it (six seconds of 4K at a cut into the
    // sixth second). A seek to the start, where the reader stands anyway, reads them.
    void loadDeferredIndex()
    {
        if (!isMatroska())
            return;
        // A seek that fails leaves the reader where it stood, with the index it had.
        const std::int64_t start = demuxed(streamStart());
        avformat_seek_file(file->format(), stream->index, std::numeric_limits<std::int64_t>::min(), start, start,
                           AVSEEK_FLAG_BACKWARD);
    }

    // Decodes one more picture into `pending`; false at the end of the stream.
    bool decodeOne() { return decode(std::numeric_limits<int>::max()) == Decoded::picture; }

    enum class Decoded { picture, ended, unfinished };
    // Decodes toward the next picture, sending the decoder at most `packets` packets: a
    // picture into `pending`, the end of the stream, or none yet (the packets sent; the
    // next call goes on with it). The pictures an edit list hides before a take's start
    // (a phone's trimmed clip: from the key frame a second before it) are decoded, as
    // the first shown one refers to them, and never come out: all of them go in before
    // the first picture comes out.
    Decoded decode(int packets)
    {
        FramePtr frame(av_frame_alloc());
        if (!frame)
            throw std::bad_alloc();
        for (;;) {
            checkStop();
            const int received = avcodec_receive_frame(codec.get(), frame.get());
            // Just after decoding every picture again without a seek, a picture sent
            // since that shows before one already decoded is not shown at all: its
            // place went to the picture that stood for it.
            if (received == 0 && droppingBackward && decodedUpTo && frame->best_effort_timestamp != AV_NOPTS_VALUE
                && frame->best_effort_timestamp <= *decodedUpTo) {
                av_frame_unref(frame.get());
                if (!pictureCharged)
                    charge();
                pictureCharged = false;
                ++decodedCount;
                continue;
            }
            if (received == 0)
                break;
            if (received == AVERROR_EOF) {
                decoderDrained = true;
                endedAfterOpenEnd();
                return Decoded::ended;
            }
            // A frame thread's word that a picture sent earlier was damaged: that picture
            // is skipped, as when the send itself refuses it.
            if (isDamagedPacket(received))
                continue;
            if (received != AVERROR(EAGAIN))
                failDecoding(received);
            if (demuxEnded) {
                decoderDrained = true;
                endedAfterOpenEnd();
                return Decoded::ended;
            }
            if (packets <= 0)
                return Decoded::unfinished;
            --packets;
            feedPacket();
        }
        // Out of packets sent before (the decoder holds pictures back to reorder them).
        if (!pictureCharged)
            charge();
        pictureCharged = false;
        ++decodedCount;
        if (frame->width < 1 || frame->height < 1 || frame->width > kMaximumPictureSide || frame->height > kMaximumPictureSide)
            throw MediaError(MediaError::Code::cannotDecode, "The video holds a picture of an impossible size");
        // The ratio the picture is shown at, as the file gives it (the container's wins
        // over the codec's); square when it gives none that fits.
        frame->sample_aspect_ratio = aspect;
        std::int64_t pts = frame->best_effort_timestamp;
        if (pts == AV_NOPTS_VALUE)
            pts = decodedUpTo ? *decodedUpTo + std::max<std::int64_t>(frame->pkt_duration, 1) : 0;
        // Times must rise for the lookup; a picture that goes back is shown a tick later.
        if (decodedUpTo && pts <= *decodedUpTo)
            pts = *decodedUpTo + 1;
        decodedUpTo = pts;
        if (!cache.empty() && cache.back().endOpen) {
            cache.back().end = pts;
            cache.back().endOpen = false;
        }
        pending.push_back({std::move(frame), pts});
        return Decoded::picture;
    }

    // The stream ended after a frame handed out before its end was known: it was the last.
    void endedAfterOpenEnd()
    {
        if (cache.empty() || !cache.back().endOpen || !pending.empty())
            return;
        cache.back().end.reset();
        cache.back().endOpen = false;
        lastPicture = cache.back();
    }

    // Options::beforeDecoding, for one picture.
    void charge() const
    {
        if (options.beforeDecoding)
            options.beforeDecoding();
    }

    void feedPacket()
    {
        const auto send = [this](const AVPacket& packet) {
            if (!chooseSkip(packet))
                return false;
            // A hidden picture is decoded too, though none comes out for it.
            if (packet.flags & AV_PKT_FLAG_DISCARD) {
                charge();
            } else if (!pictureCharged) {
                charge();
                pictureCharged = true;
            }
            return true;
        };
        if (!file->sendNextPacket(codec.get(), stream, send))
            demuxEnded = true;
    }

    // Sets what the decoder may skip of the packet; false leaves the packet out.
    bool chooseSkip(const AVPacket& packet)
    {
        bool skip = false;
        // From a key frame on, every picture sent shows after those before it.
        if (packet.flags & AV_PKT_FLAG_KEY)
            droppingBackward = false;
        // The stream's first picture opens no group whose pictures show before it.
        if ((packet.flags & AV_PKT_FLAG_KEY) && packet.pts != AV_NOPTS_VALUE && packet.dts != AV_NOPTS_VALUE
            && packet.pts > streamStart())
            keyLead = std::max(keyLead.value_or(0), movedBy(packet.pts, -packet.dts));
        if (packet.pts != AV_NOPTS_VALUE) {
            skip = skipBefore && sentLatest && packet.pts < *sentLatest && *sentLatest <= *skipBefore;
            if (!sentLatest || packet.pts > *sentLatest)
                sentLatest = packet.pts;
        }
        const bool undrawn = !skip && fewer && drawnEvery && !shownAtADrawnTime(packet);
        const bool leaving = skip || (fewer && !shownAtADrawnTime(packet));
        codec->skip_frame = leaving ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
        // A picture left out that shows after a frame whose end is still open may be the
        // one after it: the next one decoded would give it too late an end.
        if (leaving && !cache.empty() && cache.back().endOpen
            && (packet.pts == AV_NOPTS_VALUE || packet.pts > cache.back().pts))
            cache.back().endOpen = false;
        // A picture left out before the first one decoded (open GOP leading pictures):
        // that one no longer answers the times before it.
        if (skip && nextIsFirst && (pending.empty() || packet.pts < pending.front().pts))
            nextIsFirst = false;
        // A picture the decoder would skip whole never reaches it: with frame threads a
        // skipped packet still takes a thread's turn, and the reference pictures on
        // either side of it are then decoded one after the other instead of together.
        if (leaving && nal::onlyUnreferencedSlices(packet, nalUnits)) {
            ++leftOut;
            if (undrawn && packet.pts != AV_NOPTS_VALUE) {
                undrawnLeftOut.push_back(packet.pts);
                if (undrawnLeftOut.size() > kUndrawnLeftOutKept)
                    undrawnLeftOut.pop_front();
            }
            return false;
        }
        return true;
    }

    // Whether a drawn time falls inside the packet's picture (while drawn times are
    // known; a picture of unknown length counts as shown). Times are compared a
    // microsecond early, past the rounding of seconds: a drawn time on the picture's
    // start shows it (a 50 fps picture on a whole second drawn at 30), one on its end
    // the next (every other 60 fps picture drawn at 30).
    bool shownAtADrawnTime(const AVPacket& packet) const
    {
        if (!drawnEvery)
            return false;
        if (packet.pts == AV_NOPTS_VALUE)
            return true;
        // The packet's own length or the stream's nominal one, the longer: a length
        // written too short would leave out a drawn picture.
        std::int64_t length = packet.duration;
        const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
        if (rate.num > 0 && rate.den > 0)
            length = std::max(length, av_rescale_q(1, AVRational{rate.den, rate.num}, stream->time_base));
        if (length <= 0)
            return true;
        const double tick = av_q2d(stream->time_base);
        // A time reads the tick it falls on, or where pictures fall between ticks the
        // nearest one: half a tick sooner.
        const double shift = nearestTicks ? tick / 2 : 0;
        const std::int64_t pts = packet.pts;
        const double start = static_cast<double>(pts) * tick - shift - kDrawnSlack;
        const double end = static_cast<double>(movedBy(pts, length)) * tick - shift - kDrawnSlack;
        const double step = *drawnEvery;
        const double first = std::max(0.0, std::ceil((start - drawnFrom) / step));
        return !std::isfinite(first) || drawnFrom + first * step < end;
    }
    static constexpr double kDrawnSlack = 1e-6;

    void setDrawnEvery(const MediaTime& step)
    {
        const double seconds = step.isNumeric() ? step.seconds() : 0;
        drawnEvery = seconds > 0 && std::isfinite(seconds) ? std::optional(seconds) : std::nullopt;
    }
    void drawnFromHere(const MediaTime& time)
    {
        if (const double seconds = time.seconds(); std::isfinite(seconds))
            drawnFrom = seconds;
    }

    void setDecodingFewer(bool on)
    {
        if (fewer == on)
            return;
        fewer = on;
        if (on)
            return;
        // What was decoded with pictures left out may stand for them: none of it is
        // handed out again, and the next read seeks.
        cache.clear();
        lastPicture.reset();
        pending.clear();
        decodedUpTo.reset();
        preparedSeek.reset();
        atStreamStart = false;
    }

    void decodeEveryPictureOnwards()
    {
        if (!fewer)
            return;
        fewer = false;
        droppingBackward = true;
    }

    // Where the stream starts on the file's timeline, in its ticks.
    std::int64_t streamStart() const
    {
        return movedBy(stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0, offset);
    }
    // A time on the file's timeline as libavformat's seeks and index hold it, and back.
    std::int64_t demuxed(std::int64_t ticks) const { return movedBy(ticks, -offset); }
    std::int64_t onTimeline(std::int64_t demuxedTicks) const { return movedBy(demuxedTicks, offset); }

    // Skipping toward `ticks` for the length of one request.
    struct SkipScope {
        State& state;
        SkipScope(State& s, std::int64_t ticks) : state(s) { state.skipBefore = ticks; }
        ~SkipScope() { state.skipBefore.reset(); }
        SkipScope(const SkipScope&) = delete;
        SkipScope& operator=(const SkipScope&) = delete;
    };

    void seekTo(std::int64_t ticks)
    {
        // What decodes after the seek does not follow a frame whose end is still open:
        // it keeps answering its own tick alone.
        for (Cached& entry : cache)
            entry.endOpen = false;
        ++seeks;
        droppingBackward = false;
        undrawnLeftOut.clear();
        preparedSeek.reset();
        pictureCharged = false;
        avcodec_flush_buffers(codec.get());
        pending.clear();
        demuxEnded = false;
        decoderDrained = false;
        decodedUpTo.reset();
        sentLatest.reset();
        atStreamStart = ticks <= streamStart();
        const std::int64_t start = demuxed(streamStart());
        const int sought = atStreamStart
            ? avformat_seek_file(file->format(), stream->index, std::numeric_limits<std::int64_t>::min(), start, start,
                                 AVSEEK_FLAG_BACKWARD)
            : av_seek_frame(file->format(), stream->index, demuxed(ticks), AVSEEK_FLAG_BACKWARD);
        if (sought < 0 && !atStreamStart) {
            // No key frame before the time was found: read from the start.
            atStreamStart = true;
            if (const int again = avformat_seek_file(file->format(), stream->index, std::numeric_limits<std::int64_t>::min(),
                                                     start, start, AVSEEK_FLAG_BACKWARD);
                again < 0)
                failDecoding(again);
        } else if (sought < 0) {
            failDecoding(sought);
        }
        nextIsFirst = atStreamStart;
    }

    // Whether reading on from where decoding stands reaches `ticks` sooner than a seek.
    // A reader still at the stream's start counts as standing there: a time far into
    // the stream is reached through its key frame, never by decoding everything before.
    bool canDecodeOnTo(std::int64_t ticks) const
    {
        std::int64_t position = 0;
        std::int64_t reached = 0;
        if (decodedUpTo) {
            position = pending.empty() ? *decodedUpTo : pending.front().pts;
            reached = *decodedUpTo;
        } else {
            // Sought for this very time by prepare(), nothing decoded since.
            if (preparedSeek && *preparedSeek == ticks && pending.empty() && !demuxEnded)
                return true;
            if (!(atStreamStart && pending.empty() && !demuxEnded))
                return false;
            position = reached = streamStart();
            if (ticks <= position)
                return true;
        }
        if (ticks < position)
            return false;
        const int key = av_index_search_timestamp(stream, demuxed(ticks), AVSEEK_FLAG_BACKWARD);
        if (key >= 0) {
            const AVIndexEntry* entry = avformat_index_get_entry(stream, key);
            if (!entry || onTimeline(entry->timestamp) <= reached)
                return true;
            // An index of decoding times (MP4's) holds a reordered stream's key frame up
            // to the pictures held back before it shows: one stored that little before
            // the time may show after it (a 60 fps take drawn at 30 fps asks for the
            // picture before each key frame), and a seek would land on it, then go back
            // a second and decode up to the time again. The key frame before it decides.
            const std::int64_t heldBack = indexHeldBack();
            if (heldBack > 0 && onTimeline(entry->timestamp) > ticks - heldBack) {
                const int before = av_index_search_timestamp(stream, entry->timestamp - 1, AVSEEK_FLAG_BACKWARD);
                const AVIndexEntry* earlier = before >= 0 ? avformat_index_get_entry(stream, before) : nullptr;
                return !earlier || onTimeline(earlier->timestamp) <= reached;
            }
            return false;
        }
        return (ticks - position) * av_q2d(stream->time_base) <= kForwardWindowSeconds;
    }

    const Cached* cached(std::int64_t ticks) const
    {
        if (lastPicture && ticks >= lastPicture->pts)
            return &*lastPicture;
        for (const Cached& entry : cache) {
            const bool after = ticks >= entry.pts || entry.first;
            const bool before = !entry.end || ticks < *entry.end;
            if (after && before)
                return &entry;
        }
        return nullptr;
    }
    Cached* cached(std::int64_t ticks) { return const_cast<Cached*>(std::as_const(*this).cached(ticks)); }

    QImage outputImage()
    {
        // swscale's vector code writes whole blocks past the end of a row: rows aligned
        // to 64 bytes and a spare row keep that inside the picture's own memory.
        const int stride = FFALIGN(outputSize.width() * 4, 64);
        const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(outputSize.height() + 1);
        if (!picturePool)
            picturePool = std::make_shared<PicturePool>(bytes, kSparePictures);
        auto* memory = static_cast<uchar*>(picturePool->take());
        if (!memory)
            throw std::bad_alloc();
        auto* lease = new (std::nothrow) PictureLease{picturePool, memory};
        if (!lease) {
            picturePool->giveBack(memory);
            throw std::bad_alloc();
        }
        QImage image(memory, outputSize.width(), outputSize.height(), stride, kDecodedPixelFormat, releasePicture, lease);
        if (image.isNull()) {
            releasePicture(lease);
            throw std::bad_alloc();
        }
        return image;
    }

    // A scaler from `frame`'s format at `source` pixels to BGRA at `target` pixels.
    void prepareScaler(Scaler& slot, const AVFrame& frame, QSize source, QSize target)
    {
        if (slot.context && source.width() == slot.width && source.height() == slot.height
            && frame.format == slot.format)
            return;
        slot = {};
        slot.context.reset(sws_alloc_context());
        if (!slot.context)
            throw std::bad_alloc();
        SwsContext* s = slot.context.get();
        av_opt_set_int(s, "srcw", source.width(), 0);
        av_opt_set_int(s, "srch", source.height(), 0);
        av_opt_set_int(s, "src_format", frame.format, 0);
        av_opt_set_int(s, "dstw", target.width(), 0);
        av_opt_set_int(s, "dsth", target.height(), 0);
        av_opt_set_int(s, "dst_format", AV_PIX_FMT_BGRA, 0);
        // Bicubic, chroma interpolated in full: measured against the source (PSNR, in
        // YUV and in RGB) the best of swscale's choices, and the fastest; accurate
        // rounding costs both time (several times over) and fidelity here. A preview's
        // reduced picture is scaled bilinearly (swscale widens the filter as it reduces):
        // a 4K HEVC picture to 1280 × 720 measured a fifth of bicubic's time with full
        // chroma, which on two cores would take more than the decoder.
        av_opt_set_int(s, "sws_flags", reducedRatio < 1 ? SWS_BILINEAR : SWS_BICUBIC | SWS_FULL_CHR_H_INT, 0);
        av_opt_set_int(s, "threads", std::min(codec->thread_count, 4), 0);
        if (const int initialised = sws_init_context(s, nullptr, nullptr); initialised < 0) {
            slot = {};
            throw MediaError(MediaError::Code::cannotDecode, "Cannot convert the video's pictures: " + detail::ffmpegErrorText(initialised));
        }
        // Untagged video: BT.709 for HD and larger, BT.601 below, what players assume.
        // Judged by the whole picture's height, whatever part is converted.
        int space = frame.colorspace;
        if (space == AVCOL_SPC_UNSPECIFIED || space == AVCOL_SPC_RESERVED)
            space = frame.height >= 720 ? AVCOL_SPC_BT709 : AVCOL_SPC_BT470BG;
        const bool fullRange = frame.color_range == AVCOL_RANGE_JPEG || frame.format == AV_PIX_FMT_YUVJ420P
            || frame.format == AV_PIX_FMT_YUVJ422P || frame.format == AV_PIX_FMT_YUVJ444P;
        int* inverse = nullptr;
        int* table = nullptr;
        int srcRange = 0, dstRange = 0, brightness = 0, contrast = 0, saturation = 0;
        if (sws_getColorspaceDetails(s, &inverse, &srcRange, &table, &dstRange, &brightness, &contrast, &saturation) >= 0) {
            sws_setColorspaceDetails(s, sws_getCoefficients(space), fullRange ? 1 : 0, table, 1, brightness, contrast,
                                     saturation);
        }
        slot.width = source.width();
        slot.height = source.height();
        slot.format = frame.format;
    }

    // The part of `frame` to convert for the request being answered: the part it draws,
    // widened by kPartMargin, starting on multiples of kPartAlignment and ending on a
    // whole chroma sample, so that every pixel of it but those within the margin of a
    // cut edge converts exactly as in the whole picture. Empty (convert it all) when
    // that is all of it, when the picture is scaled as it is converted (a part's filters
    // would start at other phases), for formats whose samples cannot be cut between any
    // two chroma samples, and for a reader that lets the decoder's picture go (nothing
    // could convert the rest later).
    QRect convertedPart(const AVFrame& frame) const
    {
        if (drawnPart.isEmpty() || !options.keepsDecodedPictures || pixelRatio != 1
            || outputSize != QSize(frame.width, frame.height))
            return {};
        const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format));
        if (!format || (format->flags & (AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_BITSTREAM | AV_PIX_FMT_FLAG_PAL))
            || format->log2_chroma_w > 1 || format->log2_chroma_h > 1)
            return {};
        // A side of odd length has its last chroma sample cover one pixel: swscale then
        // spaces the whole picture's chroma filters unevenly.
        if (frame.width % (1 << format->log2_chroma_w) != 0 || frame.height % (1 << format->log2_chroma_h) != 0)
            return {};
        const QRect whole(0, 0, frame.width, frame.height);
        const QRect wanted = drawnPart.adjusted(-kPartMargin, -kPartMargin, kPartMargin, kPartMargin) & whole;
        if (wanted.isEmpty())
            return {};
        const int left = wanted.left() / kPartAlignment * kPartAlignment;
        const int right = std::min(frame.width, (wanted.right() + kPartAlignment) / kPartAlignment * kPartAlignment);
        const int top = wanted.top() / kPartAlignment * kPartAlignment;
        const int bottom = std::min(frame.height, (wanted.bottom() + 2) & ~1);
        const QRect part(QPoint(left, top), QPoint(right - 1, bottom - 1));
        return part == whole ? QRect() : part;
    }

    // `frame` as a BGRA image of the output size; with `converted` set, only that part of
    // it (convertedPart) is converted, the rest left as the memory held.
    QImage convert(const AVFrame& frame, QRect* converted = nullptr)
    {
        const QRect part = converted ? convertedPart(frame) : QRect();
        if (converted)
            *converted = part;
        FramePtr cropped;
        const AVFrame* source = &frame;
        Scaler* slot = &wholeScaler;
        QSize target = outputSize;
        if (!part.isEmpty()) {
            cropped.reset(av_frame_alloc());
            if (!cropped)
                throw std::bad_alloc();
            if (av_frame_ref(cropped.get(), &frame) < 0)
                throw std::bad_alloc();
            cropped->crop_left = static_cast<std::size_t>(part.left());
            cropped->crop_top = static_cast<std::size_t>(part.top());
            cropped->crop_right = static_cast<std::size_t>(frame.width - 1 - part.right());
            cropped->crop_bottom = static_cast<std::size_t>(frame.height - 1 - part.bottom());
            if (const int cut = av_frame_apply_cropping(cropped.get(), AV_FRAME_CROP_UNALIGNED); cut < 0)
                throw MediaError(MediaError::Code::cannotDecode, "Cannot convert the video's pictures: " + detail::ffmpegErrorText(cut));
            source = cropped.get();
            slot = &partScaler;
            target = part.size();
        }
        prepareScaler(*slot, frame, QSize(source->width, source->height), target);
        QImage image = outputImage();
        FramePtr written(av_frame_alloc());
        if (!written)
            throw std::bad_alloc();
        const qsizetype rowBytes = image.bytesPerLine();
        written->format = AV_PIX_FMT_BGRA;
        written->width = target.width();
        written->height = target.height();
        written->data[0] = image.bits() + (part.isEmpty() ? 0 : part.top() * rowBytes + part.left() * 4);
        written->linesize[0] = static_cast<int>(rowBytes);
        written->buf[0] = av_buffer_create(image.bits(), static_cast<std::size_t>(image.sizeInBytes()), releaseNothing,
                                           nullptr, 0);
        if (!written->buf[0])
            throw std::bad_alloc();
        if (const int scaled = sws_scale_frame(slot->context.get(), written.get(), source); scaled < 0)
            throw MediaError(MediaError::Code::cannotDecode, "Cannot convert the video's pictures: " + detail::ffmpegErrorText(scaled));
        image.setDevicePixelRatio(pixelRatio);
        convertedPixels += std::int64_t(target.width()) * target.height();
        return image;
    }

    // Whether the entry's image holds what the request being answered draws.
    bool coversRequest(const Cached& entry) const
    {
        if (entry.frame.image.isNull())
            return false;
        if (entry.converted.isEmpty() || !entry.frame.decoded)
            return true;
        const QRect part = convertedPart(*entry.frame.decoded);
        return !part.isEmpty() && entry.converted.contains(part);
    }

    void remember(Cached entry)
    {
        cache.push_back(std::move(entry));
        // A picture let go here goes back to the pool once nobody else holds it.
        while (static_cast<int>(cache.size()) > options.cachedFrames)
            cache.pop_front();
    }

    MediaTime timeOf(std::int64_t ticks) const { return decodedTime(ticks, stream->time_base); }

    // The cached frame in the form asked for, converting its image once.
    DecodedFrame handOut(Cached& entry, PictureForm form)
    {
        if (form == PictureForm::image && !coversRequest(entry)) {
            entry.frame.image = convert(*entry.frame.decoded, &entry.converted);
            if (!options.keepsDecodedPictures)
                entry.frame.decoded.reset();
            // The same picture may be both the last one and among the last few.
            const auto share = [&](Cached& other) {
                other.frame.image = entry.frame.image;
                other.frame.decoded = entry.frame.decoded;
                other.converted = entry.converted;
            };
            if (lastPicture && lastPicture->pts == entry.pts)
                share(*lastPicture);
            for (Cached& other : cache) {
                if (other.pts == entry.pts)
                    share(other);
            }
        }
        // A part of a picture is only for the request that drew it.
        if (form == PictureForm::decoded && !entry.converted.isEmpty()) {
            DecodedFrame decoded = entry.frame;
            decoded.image = QImage();
            return decoded;
        }
        return entry.frame;
    }

    std::optional<DecodedFrame> frameAt(const MediaTime& time, PictureForm form)
    {
        checkStop();
        const std::int64_t ticks = ticksOf(time);
        drawnFromHere(time);
        if (Cached* hit = cached(ticks))
            return handOut(*hit, form);
        if (!canDecodeOnTo(ticks))
            seekAt(ticks, 0);
        const SkipScope skipping(*this, ticks);
        // A picture that starts at the time is the one shown then, whatever comes next.
        const auto startsThen = [&] {
            return options.answersOnPictureStart && pending.size() == 1 && pending.front().pts == ticks;
        };
        for (std::size_t attempt = 1;; ++attempt) {
            // Two pictures around the time, or the last picture of the stream.
            while (pending.size() < 2 && !decoderDrained && !startsThen()) {
                if (!decodeOne())
                    break;
            }
            if (pending.empty())
                return lastFrameOrNothing(ticks, form);
            if (startsThen())
                return deliverFront(form, true);
            // The frame handed out last, its end learnt from the one just decoded.
            if (pending.front().pts > ticks)
                if (Cached* hit = cached(ticks))
                    return handOut(*hit, form);
            if (pending.front().pts > ticks && !nextIsFirst) {
                // The seek landed after the time: go back further.
                if (attempt >= std::size(kSeekBackoffs) + 1)
                    return lastFrameOrNothing(ticks, form);
                seekAt(ticks, attempt);
                continue;
            }
            if (pending.size() >= 2 && pending[1].pts <= ticks) {
                pending.pop_front();
                nextIsFirst = false;
                continue;
            }
            // The time's own picture was left out as undrawn (the drawn times read now
            // are others): decoded again from the key frame before it, the drawn times
            // now those read.
            if (pending.size() >= 2 && undrawnLeftOutAfter(pending.front().pts, movedBy(ticks, 1))) {
                if (attempt >= std::size(kSeekBackoffs) + 1)
                    return deliverFront(form);
                seekAt(ticks, 0);
                continue;
            }
            return deliverFront(form);
        }
    }

    bool reaches(std::int64_t ticks) const { return cached(ticks) || canDecodeOnTo(ticks); }

    // The stretch of the track decoding still goes through before the picture at `ticks`
    // comes out: from where it stands when it reads on there, else from the key frame a
    // seek lands on (the stream's start when the index places none).
    std::int64_t leftToDecode(std::int64_t ticks) const
    {
        if (cached(ticks))
            return 0;
        std::int64_t from = streamStart();
        const bool readsOn = canDecodeOnTo(ticks);
        if (readsOn && decodedUpTo) {
            from = *decodedUpTo;
        } else if (!readsOn || !atStreamStart) {
            const int key = av_index_search_timestamp(stream, demuxed(ticks), AVSEEK_FLAG_BACKWARD);
            if (const AVIndexEntry* entry = key >= 0 ? avformat_index_get_entry(stream, key) : nullptr)
                from = onTimeline(entry->timestamp);
        }
        return std::max<std::int64_t>(ticks - from, 0);
    }

    // As frameAt decodes toward a time, one picture at a time, handing nothing out: what
    // it leaves in `pending` is what frameAt would find there.
    bool prepare(const MediaTime& time)
    {
        checkStop();
        const std::int64_t ticks = ticksOf(time);
        drawnFromHere(time);
        if (cached(ticks))
            return true;
        if (!canDecodeOnTo(ticks)) {
            seekAt(ticks, 0);
            preparedSeek = ticks;
            return false;
        }
        const SkipScope skipping(*this, ticks);
        while (pending.size() >= 2 && pending[1].pts <= ticks) {
            pending.pop_front();
            nextIsFirst = false;
        }
        // Landed after the time (frameAt seeks further back), or the time's picture is
        // decoded with the one after it, or the stream ended.
        if ((!pending.empty() && pending.front().pts > ticks && !nextIsFirst) || pending.size() >= 2 || decoderDrained)
            return true;
        // A packet a step, as a picture costs: the pictures an edit list hides would all
        // go in one step, as dear as a second of decoding (a player readying a trimmed
        // take's start between the pictures it draws holds its picture meanwhile).
        return decode(1) == Decoded::ended;
    }

    // A picture within [time - before, time + after]: a key frame inside the window that
    // decoding has not reached yet is decoded alone, instead of the pictures that lead
    // from the key frame before the time up to it.
    std::optional<DecodedFrame> frameNear(const MediaTime& time, const MediaTime& before, const MediaTime& after)
    {
        checkStop();
        const std::int64_t ticks = ticksOf(time);
        drawnFromHere(time);
        if (Cached* hit = cached(ticks))
            return handOut(*hit, PictureForm::image);
        const double tick = av_q2d(stream->time_base);
        const double beforeSeconds = before.seconds();
        const double afterSeconds = after.seconds();
        if (std::isfinite(beforeSeconds) && std::isfinite(afterSeconds) && beforeSeconds >= 0 && afterSeconds >= 0 &&
            tick > 0) {
            const std::int64_t low = ticks - static_cast<std::int64_t>(beforeSeconds / tick);
            const std::int64_t high = ticks + static_cast<std::int64_t>(afterSeconds / tick);
            // A frame handed out already may be near enough (the key frame of the last
            // request serves the next one).
            Cached* nearest = nullptr;
            for (Cached& entry : cache) {
                if (entry.pts >= low && entry.pts <= high &&
                    (!nearest || std::abs(entry.pts - ticks) < std::abs(nearest->pts - ticks)))
                    nearest = &entry;
            }
            if (nearest)
                return handOut(*nearest, PictureForm::image);
            const int key = av_index_search_timestamp(stream, demuxed(high), AVSEEK_FLAG_BACKWARD);
            const AVIndexEntry* entry = key >= 0 ? avformat_index_get_entry(stream, key) : nullptr;
            const std::int64_t keyTime = entry ? onTimeline(entry->timestamp) : 0;
            // The index may hold decoding times, earlier than the picture's own by as many
            // pictures as the decoder holds back for reordering: a key frame stored up to
            // that much before the window may still show inside it.
            const std::int64_t heldBack = reorderTicks();
            // So too one stored up to indexHeldBackAtMost() before the window's end may show
            // after it (a window that ends just before a cut's first picture, a key
            // frame): the seek would land on it, or by presentation time on the key frame
            // before, and the time be read again from the key frame before. Decoding on
            // from where it stands reads the time instead while that costs at most half
            // as much (a skip ahead near a cut's end, at every picture while behind).
            const auto readsOnCheaper = [&] {
                if (!entry || keyTime <= high - indexHeldBackAtMost() || !decodedUpTo || !canDecodeOnTo(ticks))
                    return false;
                const std::int64_t position = pending.empty() ? *decodedUpTo : pending.front().pts;
                const int before = av_index_search_timestamp(stream, entry->timestamp - 1, AVSEEK_FLAG_BACKWARD);
                const AVIndexEntry* earlier = before >= 0 ? avformat_index_get_entry(stream, before) : nullptr;
                const std::int64_t from = earlier ? onTimeline(earlier->timestamp) : streamStart();
                return 2 * (ticks - position) <= ticks - from;
            };
            // Worth it unless decoding already stands at or past that key frame. A demuxer
            // seeking by presentation time to a decoding time lands a key frame too soon:
            // the seek goes to the window's end, which lands on it.
            if (entry && keyTime >= low - heldBack && (!decodedUpTo || keyTime > *decodedUpTo)
                && !readsOnCheaper()) {
                const bool storedBefore = keyTime < low;
                seekTo(high);
                const SkipScope skipping(*this, low);
                for (;;) {
                    while (pending.size() < 2 && !decoderDrained) {
                        if (!decodeOne())
                            break;
                    }
                    if (pending.empty() || pending.front().pts > high)
                        break;
                    if (pending.front().pts >= low)
                        return deliverFront(PictureForm::image);
                    // A key frame stored before the window that shows before it too: the
                    // time's own picture is reached from it, as an exact read would.
                    if (storedBefore)
                        break;
                    pending.pop_front();
                    nextIsFirst = false;
                }
            }
        }
        return frameAt(time, PictureForm::image);
    }

    bool isMatroska() const
    {
        const AVInputFormat* demuxer = file->format()->iformat;
        return demuxer && demuxer->name && std::strncmp(demuxer->name, "matroska", 8) == 0;
    }

    // How far before its picture time the index may hold a key frame: none in Matroska,
    // whose cues hold picture times; else the pictures held back (MP4 indexes decoding
    // times, though its demuxer says it seeks by picture time).
    std::int64_t indexHeldBack() const { return isMatroska() ? 0 : reorderTicks(); }

    // How far before its picture time the index may hold a key frame at most: as far as
    // one past the stream's first was read to be, or the pictures held back if more;
    // before one is read, as much again as those, for a key frame that opens a group
    // whose first pictures show before it and are stored after it (x265's: two pictures
    // held back, stored four ahead). Never more than a second.
    std::int64_t indexHeldBackAtMost() const
    {
        if (isMatroska())
            return 0;
        const std::int64_t second = av_rescale_q(1, AVRational{1, 1}, stream->time_base);
        const std::int64_t lead = keyLead ? std::max(reorderTicks(), *keyLead) : 2 * reorderTicks();
        return std::min(lead, second);
    }

    // How far a picture's decoding time may come before its presentation time, in
    // stream ticks: the pictures held back for reordering (at most the 16 a decoder may
    // hold), at the stream's frame rate, and never more than a second.
    std::int64_t reorderTicks() const
    {
        const int delay = std::min(std::max(stream->codecpar->video_delay, codec->has_b_frames), 16);
        const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
        if (delay <= 0 || rate.num <= 0 || rate.den <= 0 || stream->time_base.num <= 0 || stream->time_base.den <= 0)
            return 0;
        const std::int64_t ticks = av_rescale_q(delay, AVRational{rate.den, rate.num}, stream->time_base);
        const std::int64_t second = av_rescale_q(1, AVRational{1, 1}, stream->time_base);
        return ticks > 0 ? std::min(ticks, second) : 0;
    }

    void seekAt(std::int64_t ticks, std::size_t attempt)
    {
        if (attempt >= std::size(kSeekBackoffs)) {
            seekTo(std::numeric_limits<std::int64_t>::min() / 2);
            return;
        }
        const auto back = static_cast<std::int64_t>(kSeekBackoffs[attempt] / av_q2d(stream->time_base));
        seekTo(ticks - back);
    }

    // The first picture left out as undrawn that shows after `from`, before `to` (none:
    // any time after).
    std::optional<std::int64_t> undrawnLeftOutAfter(std::int64_t from, std::optional<std::int64_t> to) const
    {
        std::optional<std::int64_t> first;
        for (const std::int64_t pts : undrawnLeftOut) {
            if (pts > from && (!to || pts < *to) && (!first || pts < *first))
                first = pts;
        }
        return first;
    }

    // `endOpen`: the front is handed out before the frame after it is decoded.
    DecodedFrame deliverFront(PictureForm form, bool endOpen = false)
    {
        Pending front = std::move(pending.front());
        pending.pop_front();
        Cached entry;
        entry.pts = front.pts;
        entry.first = nextIsFirst;
        nextIsFirst = false;
        if (!pending.empty())
            entry.end = pending.front().pts;
        else if (endOpen && !decoderDrained) {
            entry.end = movedBy(front.pts, 1);
            entry.endOpen = true;
        }
        // A picture left out as undrawn before the next one decoded ends it: it answers
        // only its own times. (The stream's last picture decoded still answers every
        // time after it.)
        if (entry.end && !entry.endOpen)
            if (const auto leftOutAfter = undrawnLeftOutAfter(front.pts, entry.end))
                entry.end = *leftOutAfter;
        entry.frame.decoded = std::shared_ptr<const AVFrame>(front.frame.release(), FrameDeleter());
        if (form == PictureForm::image)
            entry.frame.image = convert(*entry.frame.decoded, &entry.converted);
        entry.frame.presentationTime = timeOf(front.pts);
        const std::int64_t duration = entry.frame.decoded->pkt_duration > 0 ? entry.frame.decoded->pkt_duration : 0;
        entry.frame.endTime = entry.end && !entry.endOpen ? timeOf(*entry.end) : timeOf(front.pts + duration);
        if (!entry.frame.image.isNull() && !options.keepsDecodedPictures)
            entry.frame.decoded.reset();
        if (!entry.end)
            lastPicture = entry;
        remember(entry);
        return entry.frame;
    }

    // Past the last picture: the last one stays on screen.
    std::optional<DecodedFrame> lastFrameOrNothing(std::int64_t ticks, PictureForm form)
    {
        if (lastPicture && ticks >= lastPicture->pts)
            return handOut(*lastPicture, form);
        return std::nullopt;
    }
};

VideoTrackReader::VideoTrackReader(const AssetTrack& track) : VideoTrackReader(track, Options{}) {}

VideoTrackReader::VideoTrackReader(const AssetTrack& track, Options options) : state_(std::make_unique<State>())
{
    state_->options = options;
    state_->open(track);
}

VideoTrackReader::~VideoTrackReader() = default;

std::optional<DecodedFrame> VideoTrackReader::frameAt(const MediaTime& time, PictureForm form, const QRect& drawn)
{
    state_->drawnPart = form == PictureForm::image ? drawn : QRect();
    const struct Reset {
        State& state;
        ~Reset() { state.drawnPart = QRect(); }
    } reset{*state_};
    return state_->frameAt(time, form);
}

std::optional<DecodedFrame> VideoTrackReader::frameNear(const MediaTime& time, const MediaTime& before,
                                                        const MediaTime& after)
{
    return state_->frameNear(time, before, after);
}

bool VideoTrackReader::reaches(const MediaTime& time) const
{
    return state_->reaches(state_->ticksOf(time));
}

bool VideoTrackReader::prepare(const MediaTime& time) { return state_->prepare(time); }

MediaTime VideoTrackReader::leftToDecode(const MediaTime& time) const
{
    return state_->timeOf(state_->leftToDecode(state_->ticksOf(time)));
}

void VideoTrackReader::setDecodingFewer(bool fewer) { state_->setDecodingFewer(fewer); }
void VideoTrackReader::decodeEveryPictureOnwards() { state_->decodeEveryPictureOnwards(); }

void VideoTrackReader::setDrawnEvery(const MediaTime& step) { state_->setDrawnEvery(step); }

QSize VideoTrackReader::outputSize() const { return state_->outputSize; }

void VideoTrackReader::setLongestSide(int longestSide, int keepsUpTo, bool keepKept)
{
    state_->setLongestSide(longestSide, keepsUpTo, keepKept);
}

QSize shownSize(const AVFrame& decoded)
{
    const AVRational aspect = decoded.sample_aspect_ratio;
    if (aspect.num <= 0 || aspect.den <= 0 || aspect.num == aspect.den)
        return QSize(decoded.width, decoded.height);
    const double width = std::round(double(decoded.width) * aspect.num / aspect.den);
    return QSize(static_cast<int>(std::clamp(width, 1.0, double(VideoTrackReader::kMaximumPictureSide))), decoded.height);
}

std::int64_t VideoTrackReader::decodedFrameCount() const { return state_->decodedCount; }

std::int64_t VideoTrackReader::convertedPixelCount() const { return state_->convertedPixels; }

std::int64_t VideoTrackReader::seekCount() const { return state_->seeks; }

std::int64_t VideoTrackReader::leftOutPacketCount() const { return state_->leftOut; }

void VideoTrackReader::cancel() { state_->stop.store(true); }

} // namespace media
