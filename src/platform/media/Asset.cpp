#include "platform/media/Asset.h"

#include "platform/media/InputFile.h"
#include "platform/media/MovieTimescales.h"
#include "platform/media/MediaError.h"
#include "platform/media/VideoTrackReader.h"
#include "platform/runtime/Continuation.h"
#include "platform/runtime/Executor.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

namespace media {

using Contents = Asset::Contents;
using ContentsPtr = std::shared_ptr<const Contents>;

// One probe of the file and the loads that wait for it.
class Asset::Probe {
public:
    // A waiter's fields are guarded by its probe's mutex.
    struct Waiter {
        std::optional<runtime::Continuation<ContentsPtr>> continuation;
        bool done = false;
    };

    // Read by the probe's interrupt callback: true once no load waits any more.
    std::atomic<bool> abandoned{false};

    // Hands `continuation` the probe's outcome when it has one, or keeps it until then.
    // A waiter that was cancelled first gets the cancellation; a probe that was given up
    // gets nothing (null), and the load starts a new one.
    void join(const std::shared_ptr<Waiter>& waiter, runtime::Continuation<ContentsPtr> continuation)
    {
        enum class Then { cancel, outcome, retry } then;
        ContentsPtr contents;
        std::exception_ptr error;
        {
            runtime::MutexLock lock(mutex_);
            if (waiter->done) {
                then = Then::cancel;
            } else if (finished_) {
                waiter->done = true;
                then = Then::outcome;
                contents = contents_;
                error = error_;
            } else if (abandoned.load()) {
                waiter->done = true;
                then = Then::retry;
            } else {
                waiter->continuation = std::move(continuation);
                waiters_.push_back(waiter);
                return;
            }
        }
        // Resumed without the lock: a continuation may run the load on at once.
        switch (then) {
        case Then::cancel:
            continuation.resumeThrowing(runtime::CancellationError());
            break;
        case Then::outcome:
            resumeWithOutcome(continuation, contents, error);
            break;
        case Then::retry:
            continuation.resume(nullptr);
            break;
        }
    }

    // A cancelled load stops waiting; the last one to go gives the probe up.
    void leave(const std::shared_ptr<Waiter>& waiter)
    {
        std::optional<runtime::Continuation<ContentsPtr>> continuation;
        {
            runtime::MutexLock lock(mutex_);
            if (waiter->done)
                return;
            waiter->done = true;
            continuation = std::move(waiter->continuation);
            std::erase(waiters_, waiter);
            if (waiters_.empty() && !finished_)
                abandoned.store(true);
        }
        if (continuation)
            continuation->resumeThrowing(runtime::CancellationError());
    }

    void finish(ContentsPtr contents, std::exception_ptr error)
    {
        std::vector<std::shared_ptr<Waiter>> waiters;
        {
            runtime::MutexLock lock(mutex_);
            finished_ = true;
            contents_ = contents;
            error_ = error;
            waiters.swap(waiters_);
            for (auto& waiter : waiters)
                waiter->done = true;
        }
        for (auto& waiter : waiters)
            resumeWithOutcome(*waiter->continuation, contents, error);
    }

private:
    static void resumeWithOutcome(const runtime::Continuation<ContentsPtr>& continuation, const ContentsPtr& contents,
                                  const std::exception_ptr& error)
    {
        if (contents)
            continuation.resume(contents);
        else
            continuation.resumeThrowing(error);
    }

    runtime::Mutex mutex_;
    bool finished_ TOVO_GUARDED_BY(mutex_) = false;
    ContentsPtr contents_ TOVO_GUARDED_BY(mutex_);
    std::exception_ptr error_ TOVO_GUARDED_BY(mutex_);
    std::vector<std::shared_ptr<Waiter>> waiters_ TOVO_GUARDED_BY(mutex_);
};

namespace {

[[noreturn]] void failUnrepresentable()
{
    throw MediaError(MediaError::Code::cannotOpen, "Cannot read the media file: its times lie beyond what can be represented");
}

// A stream timestamp as media time, exactly when the time base allows it.
MediaTime streamTime(std::int64_t value, AVRational base)
{
    if (base.num > 0 && base.den > 0 && std::abs(value) <= std::numeric_limits<std::int64_t>::max() / base.num)
        return MediaTime(value * base.num, base.den);
    // av_rescale gives INT64_MIN for what does not fit.
    const std::int64_t ticks = av_rescale_q_rnd(value, base, AVRational{1, kTimescale}, AV_ROUND_NEAR_INF);
    if (ticks == std::numeric_limits<std::int64_t>::min())
        failUnrepresentable();
    return MediaTime(ticks, kTimescale);
}

std::optional<MediaType> mediaTypeOf(const AVStream* stream)
{
    switch (stream->codecpar->codec_type) {
    case AVMEDIA_TYPE_VIDEO:
        // Cover art is a picture of the file, not a track of it.
        if (stream->disposition & AV_DISPOSITION_ATTACHED_PIC)
            return std::nullopt;
        return MediaType::video;
    case AVMEDIA_TYPE_AUDIO:
        return MediaType::audio;
    case AVMEDIA_TYPE_SUBTITLE:
        return MediaType::subtitle;
    case AVMEDIA_TYPE_DATA:
        return MediaType::data;
    default:
        return std::nullopt;
    }
}

// The picture as shown before its display matrix turns it: its width scaled by the
// sample aspect ratio.
QSizeF shownSize(const AVStream* stream)
{
    return QSizeF(shownWidth(stream, stream->codecpar->width, VideoTrackReader::kMaximumPictureSide),
                  stream->codecpar->height);
}

// The turn the display matrix asks for; a matrix that does anything else (a skew, a
// free angle, a projection, nothing at all) makes the file unreadable.
AffineTransform displayTransform(const AVStream* stream)
{
    size_t size = 0;
    const std::uint8_t* data = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (!data || size < 9 * sizeof(std::int32_t))
        return AffineTransform::identity();
    std::int32_t m[9];
    std::memcpy(m, data, sizeof m);
    const auto turn = AffineTransform::orientationOfDisplayMatrix(m, shownSize(stream));
    if (!turn)
        throw MediaError(MediaError::Code::cannotOpen,
                         "Cannot read the media file: its video's display matrix is not a right-angle turn");
    return *turn;
}

double frameRateOf(const AVStream* stream)
{
    for (const AVRational rate : {stream->avg_frame_rate, stream->r_frame_rate}) {
        if (rate.num > 0 && rate.den > 0)
            return av_q2d(rate);
    }
    return 0;
}

// Where a track lies; a range whose end cannot be represented makes the file unreadable.
MediaTimeRange timeRangeOf(const AVStream* stream, const AVFormatContext* format)
{
    const MediaTime start = stream->start_time != AV_NOPTS_VALUE ? streamTime(stream->start_time, stream->time_base)
                                                                 : MediaTime::zero();
    MediaTimeRange range{start, MediaTime::zero()};
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
        range.duration = streamTime(stream->duration, stream->time_base);
    } else if (format->duration != AV_NOPTS_VALUE && format->duration > 0) {
        // Containers that keep no length per track: the track runs to the end of the file.
        const std::int64_t formatStart = format->start_time != AV_NOPTS_VALUE ? format->start_time : 0;
        std::int64_t formatEnd = 0;
        if (__builtin_add_overflow(formatStart, format->duration, &formatEnd))
            failUnrepresentable();
        const MediaTime end(formatEnd, AV_TIME_BASE);
        if (end > start)
            range = MediaTimeRange::fromTimeToTime(start, end);
    }
    if (!range.isValid() || !range.end().isNumeric())
        failUnrepresentable();
    return range;
}

// Matroska and WebM keep no rate per track: a lone video track without one takes the
// file's rate less what the other tracks are known to take.
void estimateVideoRate(const std::vector<std::shared_ptr<AssetTrack>>& tracks, const AVFormatContext* format)
{
    if (format->bit_rate <= 0)
        return;
    std::shared_ptr<AssetTrack> video;
    double others = 0;
    for (const auto& track : tracks) {
        if (track->mediaType != MediaType::video) {
            others += track->estimatedDataRate;
        } else if (video) {
            return;
        } else {
            video = track;
        }
    }
    if (video && video->estimatedDataRate <= 0)
        video->estimatedDataRate = std::max(0.0, double(format->bit_rate) - others);
}

ContentsPtr readContents(const QUrl& url, const std::weak_ptr<const Asset>& asset, std::atomic<bool>& abandoned)
{
    const auto file = InputFile::open(url, &abandoned);
    AVFormatContext* const format = file->format();
    // A movie whose clock does not tick has no times at all; libavformat would make its
    // samples seconds apart.
    if (std::string_view(format->iformat->name).find("mov") != std::string_view::npos)
        if (const auto scales = readMovieTimescales(url.toLocalFile()); scales && scales->hasZero())
            throw MediaError(MediaError::Code::cannotOpen, "Cannot read the media file: its time scale is zero");

    auto contents = std::make_shared<Contents>();
    std::vector<std::shared_ptr<AssetTrack>> made;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* stream = format->streams[i];
        const auto type = mediaTypeOf(stream);
        // A stream the file is not read for (InputFile) is no track.
        if (!type || stream->discard == AVDISCARD_ALL)
            continue;
        auto track = std::make_shared<AssetTrack>();
        track->trackID = static_cast<TrackID>(i + 1);
        track->mediaType = *type;
        track->timeRange = timeRangeOf(stream, format);
        // The track lies where its packets are read (InputFile: a codec delay left out of
        // the times by the muxer that wrote the file).
        if (const std::int64_t offset = file->timeOffset(stream); offset != 0) {
            track->timeRange.start = track->timeRange.start + streamTime(offset, stream->time_base);
            if (!track->timeRange.end().isNumeric())
                failUnrepresentable();
        }
        if (*type == MediaType::video) {
            track->naturalSize = shownSize(stream);
            track->preferredTransform = displayTransform(stream);
            track->nominalFrameRate = frameRateOf(stream);
        }
        // libavformat keeps the code with its first letter lowest.
        const std::uint32_t tag = stream->codecpar->codec_tag;
        track->codecType = (tag & 0xFFu) << 24 | (tag & 0xFF00u) << 8 | (tag & 0xFF0000u) >> 8 | (tag & 0xFF000000u) >> 24;
        track->estimatedDataRate = stream->codecpar->bit_rate > 0 ? double(stream->codecpar->bit_rate) : 0.0;
        track->url = url;
        track->streamIndex = static_cast<int>(i);
        track->asset = asset;
        made.push_back(std::move(track));
    }
    estimateVideoRate(made, format);
    // A video track that ends before the sound (one picture over a voice, a camera
    // stopped before its microphone) lasts until the sound ends: its last picture stays
    // on screen, so an edit of that stretch shows it rather than nothing.
    std::optional<MediaTime> soundEnd;
    for (const auto& track : made) {
        if (track->mediaType == MediaType::audio)
            soundEnd = soundEnd ? MediaTime::maximum(*soundEnd, track->timeRange.end()) : track->timeRange.end();
    }
    std::optional<MediaTime> end;
    for (auto& track : made) {
        if (soundEnd && track->mediaType == MediaType::video && track->timeRange.start < *soundEnd
            && track->timeRange.end() < *soundEnd)
            track->timeRange = MediaTimeRange::fromTimeToTime(track->timeRange.start, *soundEnd);
        end = end ? MediaTime::maximum(*end, track->timeRange.end()) : track->timeRange.end();
        contents->tracks.push_back(std::move(track));
    }
    if (end)
        contents->duration = *end;
    else if (format->duration != AV_NOPTS_VALUE && format->duration >= 0)
        contents->duration = MediaTime(format->duration, AV_TIME_BASE);
    else
        contents->duration = MediaTime::indefinite();
    return contents;
}

} // namespace

std::shared_ptr<Asset> Asset::make(QUrl url) { return std::make_shared<Asset>(Private{}, std::move(url)); }

Asset::Asset(Private, QUrl url) : url_(std::move(url)) {}

Asset::~Asset()
{
    // Nobody can want the running probe's result any more.
    runtime::MutexLock lock(mutex_);
    if (running_)
        running_->abandoned.store(true);
}

runtime::Task<std::shared_ptr<const Asset::Contents>> Asset::contentsOf(std::shared_ptr<const Asset> asset)
{
    const Asset& self = *asset;
    for (;;) {
        runtime::checkCancellation();
        std::shared_ptr<Probe> probe;
        {
            runtime::MutexLock lock(self.mutex_);
            if (self.contents_)
                co_return self.contents_;
            if (self.failure_)
                std::rethrow_exception(self.failure_);
            if (self.running_ && !self.running_->abandoned.load()) {
                probe = self.running_;
            } else {
                probe = self.running_ = std::make_shared<Probe>();
                runtime::threadPoolExecutor()->enqueue(
                    [probe, weak = self.weak_from_this(), url = self.url_] {
                        ContentsPtr contents;
                        std::exception_ptr error;
                        try {
                            contents = readContents(url, weak, probe->abandoned);
                        } catch (...) {
                            error = std::current_exception();
                        }
                        if (auto owner = weak.lock()) {
                            runtime::MutexLock lock(owner->mutex_);
                            if (contents)
                                owner->contents_ = contents;
                            else if (!probe->abandoned.load())
                                owner->failure_ = error;
                            if (owner->running_ == probe)
                                owner->running_.reset();
                        }
                        probe->finish(std::move(contents), std::move(error));
                    });
            }
        }
        auto waiter = std::make_shared<Probe::Waiter>();
        runtime::CancellationHandler onCancel([probe, waiter] { probe->leave(waiter); });
        auto contents = co_await runtime::withContinuation<ContentsPtr>(
            [probe, waiter](runtime::Continuation<ContentsPtr> c) { probe->join(waiter, std::move(c)); });
        if (contents)
            co_return contents;
        // The probe was given up just as this load joined it: start a new one.
    }
}

runtime::Task<std::vector<AssetTrackPtr>> Asset::tracksOf(std::shared_ptr<const Asset> asset,
                                                          std::optional<MediaType> type)
{
    const auto contents = co_await contentsOf(asset);
    std::vector<AssetTrackPtr> tracks;
    for (const auto& track : contents->tracks) {
        if (!type || track->mediaType == *type)
            tracks.push_back(track);
    }
    co_return tracks;
}

runtime::Task<MediaTime> Asset::durationOf(std::shared_ptr<const Asset> asset)
{
    co_return (co_await contentsOf(asset))->duration;
}

runtime::Task<MediaTime> Asset::loadDuration() const { return durationOf(shared_from_this()); }

runtime::Task<std::vector<AssetTrackPtr>> Asset::loadTracks() const
{
    return tracksOf(shared_from_this(), std::nullopt);
}

runtime::Task<std::vector<AssetTrackPtr>> Asset::loadTracks(MediaType type) const
{
    return tracksOf(shared_from_this(), type);
}

} // namespace media
