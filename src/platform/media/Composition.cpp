/*
 * Builds a track's timeline as a list of segments and edits it by cutting, changing and relaying
 * that list. An edit first gets its boundaries from splitAt, then inserts segments or changes
 * their durations, and last calls settle, which rewrites the target starts. Between those steps
 * the starts may be stale, so the track's end must be read before the list is changed. The
 * composition itself holds the tracks and hands out their ids.
 */
#include "platform/media/Composition.h"

#include "platform/media/MediaError.h"
#include "platform/media/WideMath.h"

#include <algorithm>
#include <limits>
#include <ostream>

namespace media {

namespace {

using detail::Wide;

// offset × to ÷ from, at the timescale of `to`, halves away from zero. All three are
// numeric and `from` is above zero.
MediaTime scaled(const MediaTime& offset, const MediaTime& to, const MediaTime& from)
{
    Wide numerator = 0;
    Wide denominator = 0;
    // With offset 300/600, to 900/600 and from 600/600 this gives 300 × 900 × 600 over 600 × 600,
    // which is 450, so the result is 450/600. The division is skipped when a product overflows,
    // and the result then comes from floating-point seconds, which may be less exact.
    const bool overflow = __builtin_mul_overflow(Wide(offset.value()), Wide(to.value()), &numerator)
        || __builtin_mul_overflow(numerator, Wide(from.timescale()), &numerator)
        || __builtin_mul_overflow(Wide(offset.timescale()), Wide(from.value()), &denominator);
    const Wide quotient = overflow ? 0 : detail::divideRounded(numerator, denominator);
    if (overflow || quotient > std::numeric_limits<std::int64_t>::max()
        || quotient < std::numeric_limits<std::int64_t>::min())
        return MediaTime::fromSeconds(offset.seconds() * to.seconds() / from.seconds(), to.timescale());
    return MediaTime(static_cast<std::int64_t>(quotient), to.timescale());
}

CompositionTrackSegment emptySegment(const MediaTime& duration)
{
    // The target's zero start is only a placeholder: settle gives the segment its place.
    return {nullptr, {{MediaTime::invalid(), duration}, {MediaTime::zero(), duration}}};
}

} // namespace

// The Private tag keeps construction to Composition, a friend, while the constructor stays public
// for std::make_shared.
CompositionTrack::CompositionTrack(Private, TrackID trackID, MediaType mediaType)
    : trackID_(trackID), mediaType_(mediaType)
{
}

MediaTimeRange CompositionTrack::timeRange() const
{
    if (segments_.empty())
        return MediaTimeRange::zero();
    return MediaTimeRange::fromTimeToTime(MediaTime::zero(), segments_.back().timeMapping.target.end());
}

void CompositionTrack::insertTimeRange(const MediaTimeRange& range, const AssetTrackPtr& sourceTrack,
                                       const MediaTime& at)
{
    if (!range.isValid() || !at.isNumeric() || at < MediaTime::zero())
        throw MediaError(MediaError::Code::invalidTimeRange,
                         "Cannot insert " + range.toString().toStdString() + " at " + at.toString().toStdString());
    // Checked before the zero-duration return, so a track that does not fit throws even when there
    // is nothing to insert.
    if (!sourceTrack || sourceTrack->mediaType != mediaType_)
        throw MediaError(MediaError::Code::incompatibleTrack, "The source track does not fit this track's media type");
    if (range.duration == MediaTime::zero())
        return;
    insertSegment(at, {sourceTrack, {range, {at, range.duration}}});
}

void CompositionTrack::insertEmptyTimeRange(const MediaTimeRange& range)
{
    if (!range.isValid() || range.isEmpty() || range.start < MediaTime::zero())
        return;
    // Past the end, the gap and this stretch become one segment: 1 s of empty time put at 5 s on a
    // track ending with media at 2 s gives one empty segment from 2 s to 6 s.
    insertSegment(range.start, emptySegment(range.duration));
}

void CompositionTrack::scaleTimeRange(const MediaTimeRange& range, const MediaTime& duration)
{
    if (!range.isValid() || range.isEmpty() || range.start < MediaTime::zero() || !duration.isNumeric()
        || duration <= MediaTime::zero())
        return;
    const MediaTime end = timeRange().end();
    if (range.start >= end)
        return;
    const MediaTime stop = MediaTime::minimum(range.end(), end);
    const std::size_t first = splitAt(range.start);
    // The start is split first: a split there adds a segment, which would shift an index already
    // taken for the stop.
    const std::size_t last = splitAt(stop);
    // Each boundary inside the range moves to its share of the new duration.
    MediaTime covered = MediaTime::zero();
    MediaTime placed = MediaTime::zero();
    for (std::size_t i = first; i < last; ++i) {
        auto& target = segments_[i].timeMapping.target;
        covered += target.duration;
        // A range reaching past the track's end never gets to its full duration, so what it does
        // cover takes its proportional share: a 4 s track scaled over an 8 s range to 4 s lasts 2
        // s.
        const MediaTime boundary = covered == range.duration ? duration : scaled(covered, duration, range.duration);
        // Durations are differences of rounded boundaries, so rounding errors do not add up: three
        // equal segments squeezed into 10 ticks get boundaries 3, 7 and 10 and last 3, 4 and 3.
        // One whose duration rounds to zero is removed by settle.
        target.duration = boundary - placed;
        placed = boundary;
        if (segments_[i].isEmpty())
            segments_[i].timeMapping.source.duration = target.duration;
    }
    settle(first);
}

std::size_t CompositionTrack::splitAt(const MediaTime& time)
{
    // Segments lie end to end in time order: the first one ending after `time` holds it.
    const auto holder = std::partition_point(segments_.begin(), segments_.end(), [&](const CompositionTrackSegment& s) {
        return s.timeMapping.target.end() <= time;
    });
    const std::size_t i = static_cast<std::size_t>(holder - segments_.begin());
    if (i == segments_.size())
        return i;
    const MediaTimeRange target = segments_[i].timeMapping.target;
    // A boundary is already here; splitting would make a head of zero duration.
    if (time <= target.start)
        return i;
    CompositionTrackSegment head = segments_[i];
    CompositionTrackSegment tail = segments_[i];
    head.timeMapping.target = MediaTimeRange::fromTimeToTime(target.start, time);
    tail.timeMapping.target = MediaTimeRange::fromTimeToTime(time, target.end());
    if (head.isEmpty()) {
        head.timeMapping.source.duration = head.timeMapping.target.duration;
        tail.timeMapping.source.duration = tail.timeMapping.target.duration;
    } else {
        // The source point that plays at `time`.
        const MediaTimeRange source = segments_[i].timeMapping.source;
        // For source 10 s to 12 s playing over 0 s to 4 s, a split at 1 s falls at 10 + 1 × 2 ÷ 4
        // = 10.5 s. Head and tail share this one rounded point, so no source media is lost or
        // repeated between them.
        const MediaTime split = source.start + scaled(head.timeMapping.target.duration, source.duration, target.duration);
        head.timeMapping.source = MediaTimeRange::fromTimeToTime(source.start, split);
        tail.timeMapping.source = MediaTimeRange::fromTimeToTime(split, source.end());
    }
    segments_[i] = std::move(head);
    segments_.insert(segments_.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
    return i + 1;
}

void CompositionTrack::insertSegment(const MediaTime& at, CompositionTrackSegment segment)
{
    const MediaTime end = timeRange().end();
    std::size_t index = segments_.size();
    // At exactly the end there is no gap, and splitAt returns the segment count, so the other
    // branch appends.
    if (at > end) {
        segments_.push_back(emptySegment(at - end));
        segments_.push_back(std::move(segment));
    } else {
        index = splitAt(at);
        // Inserting 2 s at 1 s into a single 4 s segment leaves segments of 1 s, 2 s and 3 s;
        // settle then moves the last one's start from 1 s to 3 s.
        segments_.insert(segments_.begin() + static_cast<std::ptrdiff_t>(index), std::move(segment));
    }
    settle(index);
}

void CompositionTrack::settle(std::size_t from)
{
    // What lies before `from` is settled already; its last segment may join an empty
    // stretch that follows it.
    std::size_t read = from > 0 ? std::min(from - 1, segments_.size()) : 0;
    // Compacts in place: write never passes read, and everything before write is already laid out.
    std::size_t write = read;
    MediaTime time = read < segments_.size() ? segments_[read].timeMapping.target.start : MediaTime::zero();
    if (read == 0)
        time = MediaTime::zero();
    for (; read < segments_.size(); ++read) {
        CompositionTrackSegment& segment = segments_[read];
        const MediaTime duration = segment.timeMapping.target.duration;
        // Dropped by not advancing write; a later segment takes the slot or the final erase
        // removes it.
        if (duration <= MediaTime::zero())
            continue;
        // The joined segment keeps its start and only grows, with its source duration kept equal
        // to its target duration.
        if (segment.isEmpty() && write > 0 && segments_[write - 1].isEmpty()) {
            auto& previous = segments_[write - 1].timeMapping;
            previous.target.duration += duration;
            previous.source.duration = previous.target.duration;
        } else {
            segment.timeMapping.target.start = time;
            if (write != read)
                segments_[write] = std::move(segment);
            ++write;
        }
        time += duration;
    }
    segments_.erase(segments_.begin() + static_cast<std::ptrdiff_t>(write), segments_.end());
}

CompositionTrackPtr Composition::addMutableTrack(MediaType mediaType, TrackID preferredTrackID)
{
    TrackID id = preferredTrackID;
    if (id < kInvalidTrackID)
        return nullptr;
    // Ids asked for explicitly raise the mark too: with 7 as the highest so far the next one
    // picked is 8, even once track 7 is removed. At the type's largest id no more can be picked.
    if (id == kInvalidTrackID) {
        if (highestTrackID_ == std::numeric_limits<TrackID>::max())
            return nullptr;
        id = highestTrackID_ + 1;
    } else if (track(id)) {
        return nullptr;
    }
    highestTrackID_ = std::max(highestTrackID_, id);
    auto created = std::make_shared<CompositionTrack>(CompositionTrack::Private{}, id, mediaType);
    tracks_.push_back(created);
    return created;
}

// Matches the pointer, not the id. The highest id stays as it is, and other holders of the pointer
// keep the track alive.
void Composition::removeTrack(const CompositionTrackPtr& track) { std::erase(tracks_, track); }

std::vector<CompositionTrackPtr> Composition::tracks(MediaType mediaType) const
{
    // The result is a separate list sharing the same tracks; later additions or removals do not
    // show in it.
    std::vector<CompositionTrackPtr> matching;
    std::copy_if(tracks_.begin(), tracks_.end(), std::back_inserter(matching),
                 [mediaType](const CompositionTrackPtr& t) { return t->mediaType() == mediaType; });
    return matching;
}

CompositionTrackPtr Composition::track(TrackID trackID) const
{
    const auto found = std::find_if(tracks_.begin(), tracks_.end(),
                                    [trackID](const CompositionTrackPtr& t) { return t->trackID() == trackID; });
    return found == tracks_.end() ? nullptr : *found;
}

MediaTime Composition::duration() const
{
    // Empty time at the end of a track counts towards the length.
    MediaTime longest = MediaTime::zero();
    for (const auto& track : tracks_)
        longest = MediaTime::maximum(longest, track->timeRange().end());
    return longest;
}

std::ostream& operator<<(std::ostream& out, const CompositionTrackSegment& segment)
{
    // Must come first: an empty segment has no source track to take an id from.
    if (segment.isEmpty())
        return out << "empty " << segment.timeMapping.target;
    return out << "track " << segment.sourceTrack->trackID << ' ' << segment.timeMapping.source << " -> "
               << segment.timeMapping.target;
}

} // namespace media
