#pragma once
// Assets: media files opened with libavformat, and their tracks.
//
//   auto asset = media::Asset::make(QUrl::fromLocalFile(path));
//   auto videos = co_await asset->loadTracks(media::MediaType::video);
//   media::MediaTime length = co_await asset->loadDuration();
//
// Nothing is read when an asset is made. The first load opens and probes the file on a
// worker thread while the awaiting task is suspended; later loads return what it found
// (a failure is remembered too). Loads that overlap share one probe. A cancelled load
// throws runtime::CancellationError at once; the probe is interrupted when no load
// waits for it any more, and the next load starts a new one.

#include "platform/media/AffineTransform.h"
#include "platform/media/MediaTime.h"
#include "platform/runtime/Task.h"
#include "platform/runtime/ThreadSafety.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <QSizeF>
#include <QUrl>

namespace media {

// Track ids are positive; 0 names no track (a composition then picks one).
using TrackID = std::int32_t;
inline constexpr TrackID kInvalidTrackID = 0;

enum class MediaType { video, audio, subtitle, data };

class Asset;

// One track of an asset, complete once its asset has loaded. Shared as
// std::shared_ptr<const AssetTrack>; the pointer is the track's identity.
struct AssetTrack {
    // 1 for the file's first stream, 2 for the second, ...
    TrackID trackID = kInvalidTrackID;
    MediaType mediaType = MediaType::video;
    // Where the track's media lies in the asset's time. A video track whose pictures
    // stop before the asset's sound does lasts until the sound ends, on its last picture.
    MediaTimeRange timeRange = MediaTimeRange::zero();
    // The picture's size in pixels as it is shown, before the preferred transform: the
    // stored size with its width scaled by the sample aspect ratio (720 x 1280 of 4:3
    // samples is 960 x 1280); zero for tracks without pictures. What every reader of the
    // track hands out and every consumer draws it at.
    QSizeF naturalSize{0, 0};
    // Turns the stored picture upright: the display matrix of the track, identity when
    // the file has none.
    AffineTransform preferredTransform;
    // The average frame rate of a video track (frames over duration), 0 when unknown
    // and for other tracks.
    double nominalFrameRate = 0;
    // The sample entry's four-character code as one number, first letter highest
    // ('avc1' is 0x61766331); 0 when the container names none.
    std::uint32_t codecType = 0;
    // The track's own data rate in bits per second, as the container tells it or as its
    // samples add up; for a container that keeps no rate per track, a lone video track
    // takes what the file's rate leaves after the other tracks'. 0 when unknown.
    double estimatedDataRate = 0;
    // The asset's file, and the track's stream in it, for the readers of its media.
    QUrl url;
    int streamIndex = -1;
    // The asset the track belongs to, while it lives.
    std::weak_ptr<const Asset> asset;
};

using AssetTrackPtr = std::shared_ptr<const AssetTrack>;

class Asset : public std::enable_shared_from_this<Asset> {
    struct Private {};

public:
    // An asset on a local file; nothing is opened yet.
    static std::shared_ptr<Asset> make(QUrl url);
    Asset(Private, QUrl url);
    ~Asset();
    Asset(const Asset&) = delete;
    Asset& operator=(const Asset&) = delete;

    const QUrl& url() const { return url_; }

    // The asset's length: the end of its longest track, or the container's duration
    // when it has no tracks; indefinite when neither is known.
    runtime::Task<MediaTime> loadDuration() const;
    // All tracks in the file's order.
    runtime::Task<std::vector<AssetTrackPtr>> loadTracks() const;
    // The tracks of one media type, in the file's order.
    runtime::Task<std::vector<AssetTrackPtr>> loadTracks(MediaType type) const;

    // What a probe found. Public for the probe's own helpers only.
    struct Contents {
        MediaTime duration;
        std::vector<AssetTrackPtr> tracks;
    };
    class Probe;

private:
    // Static, taking the asset by value, so that a load keeps its asset alive.
    static runtime::Task<std::shared_ptr<const Contents>> contentsOf(std::shared_ptr<const Asset> asset);
    static runtime::Task<std::vector<AssetTrackPtr>> tracksOf(std::shared_ptr<const Asset> asset,
                                                              std::optional<MediaType> type);
    static runtime::Task<MediaTime> durationOf(std::shared_ptr<const Asset> asset);

    QUrl url_;
    mutable runtime::Mutex mutex_;
    mutable std::shared_ptr<const Contents> contents_ TOVO_GUARDED_BY(mutex_);
    mutable std::exception_ptr failure_ TOVO_GUARDED_BY(mutex_);
    mutable std::shared_ptr<Probe> running_ TOVO_GUARDED_BY(mutex_);
};

} // namespace media
