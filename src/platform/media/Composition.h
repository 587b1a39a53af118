#pragma once
// Compositions: tracks assembled from stretches of asset tracks, the timeline a
// renderer or player reads media from.
//
//   auto composition = std::make_shared<media::Composition>();
//   auto track = composition->addMutableTrack(media::MediaType::video);
//   track->insertTimeRange(sourceRange, sourceTrack, at);   // throws media::MediaError
//   track->scaleTimeRange({at, sourceRange.duration}, slotDuration);
//
// A track is a list of segments laid end to end from time zero: each either empty or a
// stretch of a source track mapped onto a stretch of the track (scaled when the two
// durations differ). Insertions push later media back; nothing is ever overwritten.
// A composition and its tracks are not locked: build them on one thread, then only read
// them (from any thread).

#include "platform/media/Asset.h"
#include "platform/media/MediaTime.h"

#include <memory>
#include <vector>

namespace media {

struct CompositionTrackSegment {
    // Null for an empty segment.
    AssetTrackPtr sourceTrack;
    // The source stretch (its start invalid for an empty segment) and where it plays.
    TimeMapping timeMapping;

    bool isEmpty() const { return !sourceTrack; }
    friend bool operator==(const CompositionTrackSegment&, const CompositionTrackSegment&) = default;
};

class CompositionTrack {
    struct Private {};

public:
    CompositionTrack(Private, TrackID trackID, MediaType mediaType);

    TrackID trackID() const { return trackID_; }
    MediaType mediaType() const { return mediaType_; }

    // In time order, contiguous from zero, none of zero duration; neighbouring empty
    // stretches are one segment.
    const std::vector<CompositionTrackSegment>& segments() const { return segments_; }
    // From zero to the end of the last segment.
    MediaTimeRange timeRange() const;

    // Puts `range` of `sourceTrack` at `at`, pushing what lies from `at` on back by the
    // range's duration. Past the track's end the gap up to `at` stays empty. A range of
    // zero duration changes nothing. A range reaching past the source's own time range
    // is kept as given; the part outside holds no media. Throws MediaError:
    // `invalidTimeRange` for an invalid range or an `at` that is not a numeric time at
    // or after zero, `incompatibleTrack` for a missing source track or one of another
    // media type.
    void insertTimeRange(const MediaTimeRange& range, const AssetTrackPtr& sourceTrack, const MediaTime& at);

    // Puts an empty stretch of `range`'s duration at its start, pushing later media back.
    // An invalid range or one starting before zero changes nothing.
    void insertEmptyTimeRange(const MediaTimeRange& range);

    // Stretches or squeezes what lies in `range` (up to the track's end) to last
    // `duration`; later media moves with the range's new end. The media keeps its source
    // stretches, so it plays faster or slower. An invalid range, one starting before
    // zero or a duration that is not above zero changes nothing.
    void scaleTimeRange(const MediaTimeRange& range, const MediaTime& duration);

private:
    friend class Composition;

    // Makes a segment boundary at `time` (inside the track) and returns the index of the
    // segment that starts there (the count of segments at the end).
    std::size_t splitAt(const MediaTime& time);
    // Inserts `segment` at `at`, filling a gap past the end with empty time.
    void insertSegment(const MediaTime& at, CompositionTrackSegment segment);
    // Lays the segments from index `from` on end to end again (those before it are in
    // place) and joins neighbouring empties.
    void settle(std::size_t from);

    TrackID trackID_;
    MediaType mediaType_;
    std::vector<CompositionTrackSegment> segments_;
};

using CompositionTrackPtr = std::shared_ptr<CompositionTrack>;

class Composition {
public:
    Composition() = default;
    virtual ~Composition() = default;
    Composition(const Composition&) = delete;
    Composition& operator=(const Composition&) = delete;

    // A new empty track. With kInvalidTrackID the composition picks the id: one above
    // every id it has given out, so an id is never reused, not even after a removal.
    // Null when `preferredTrackID` is negative or in use.
    virtual CompositionTrackPtr addMutableTrack(MediaType mediaType, TrackID preferredTrackID = kInvalidTrackID);

    // Takes the track out of the composition; a track it does not hold is ignored.
    void removeTrack(const CompositionTrackPtr& track);

    // In the order they were added.
    const std::vector<CompositionTrackPtr>& tracks() const { return tracks_; }
    std::vector<CompositionTrackPtr> tracks(MediaType mediaType) const;
    // Null when no track has the id.
    CompositionTrackPtr track(TrackID trackID) const;

    // The end of the longest track; zero without tracks.
    MediaTime duration() const;

private:
    std::vector<CompositionTrackPtr> tracks_;
    TrackID highestTrackID_ = kInvalidTrackID;
};

std::ostream& operator<<(std::ostream& out, const CompositionTrackSegment& segment);

} // namespace media
