/*
 * Finds, for a time in a composition, the source picture that each video track shows then, and
 * decodes it. A read goes from the time to the track IDs of the video composition's instruction,
 * from each track to its segment, and from the segment to a time in the source file, which one of
 * a few open readers kept per track decodes. While one reader serves the current segment, another
 * can be readied for the next cut, which takes calls to prepareNextCut between reads. The lists of
 * open, serving and readied readers are shared by these paths and guarded by one mutex, while
 * files are opened and pictures decoded outside it so that cancel() can get in.
 */
#include "platform/media/CompositionFrameReader.h"

#include "platform/media/WideMath.h"
#include "platform/runtime/Task.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace media {

// One open decoder of a source. The serving and readied maps point straight at these objects, so
// each is held by unique_ptr and stays in place when the vector around it grows or shrinks.
struct CompositionFrameReader::Reader {
    AssetTrackPtr source;
    std::unique_ptr<VideoTrackReader> reader;
    // The value of the running counter `uses_` when this reader was last chosen. The smallest
    // value marks the reader to close first.
    std::uint64_t lastUse = 0;
};

// A linear search, as a time has few tracks. The pointer leads into `frames` and holds only while
// that list is unchanged; null means the track had no picture at this time.
const DecodedFrame* SourceFrames::frame(TrackID trackID) const
{
    for (const auto& [id, frame] : frames) {
        if (id == trackID)
            return &frame;
    }
    return nullptr;
}

CompositionFrameReader::CompositionFrameReader(std::shared_ptr<const Composition> composition,
                                               std::shared_ptr<const VideoComposition> videoComposition)
    : CompositionFrameReader(std::move(composition), std::move(videoComposition), Options{})
{
}

CompositionFrameReader::CompositionFrameReader(std::shared_ptr<const Composition> composition,
                                               std::shared_ptr<const VideoComposition> videoComposition, Options options)
    : composition_(std::move(composition))
    , videoComposition_(std::move(videoComposition))
    , options_(options)
{
    // Zero or a negative count becomes one, since a track cannot be read without an open reader.
    options_.readersPerTrack = std::max(options_.readersPerTrack, 1);
}

CompositionFrameReader::~CompositionFrameReader() = default;

// The open readers stay, as they depend on track and source and not on instructions, so a new
// video composition opens no file again. No lock is taken here or where the pointer is read, so
// this must not overlap a read.
void CompositionFrameReader::setVideoComposition(std::shared_ptr<const VideoComposition> videoComposition)
{
    videoComposition_ = std::move(videoComposition);
}

// The binary search relies on instructions being sorted by start. With instructions over 0 s to 2
// s and 3 s to 5 s, the time 2.5 s finds the first one, which has ended, and gives null.
VideoCompositionInstructionPtr CompositionFrameReader::instructionAt(const MediaTime& time) const
{
    if (!videoComposition_)
        return nullptr;
    const auto& instructions = videoComposition_->instructions();
    // In time order: the last one starting at or before the time, if it still runs.
    const auto after = std::upper_bound(instructions.begin(), instructions.end(), time,
                                        [](const MediaTime& t, const VideoCompositionInstructionPtr& i) {
                                            return t < i->timeRange().start;
                                        });
    if (after == instructions.begin())
        return nullptr;
    const auto& found = *std::prev(after);
    return found->timeRange().containsTime(time) ? found : nullptr;
}

// An instruction that names its tracks decides alone, even with an empty list, which means no
// source is read. Without an instruction or a list, the composition's video tracks are all used.
// The IDs are not checked here; callers skip those that match no video track.
std::vector<TrackID> CompositionFrameReader::trackIDsAt(const MediaTime& time) const
{
    if (const auto instruction = instructionAt(time)) {
        if (auto required = instruction->requiredSourceTrackIDs())
            return *required;
    }
    std::vector<TrackID> ids;
    for (const auto& track : composition_->tracks(MediaType::video))
        ids.push_back(track->trackID());
    return ids;
}

// Null before the first segment and past the end of the last, but a gap comes back as an empty
// segment, so callers must test isEmpty(). The pointer leads into the track's own list, which lets
// firstDrawnIn compare segments by address.
const CompositionTrackSegment* CompositionFrameReader::segmentAt(const CompositionTrack& track, const MediaTime& time)
{
    const auto& segments = track.segments();
    const auto after = std::upper_bound(segments.begin(), segments.end(), time,
                                        [](const MediaTime& t, const CompositionTrackSegment& s) {
                                            return t < s.timeMapping.target.start;
                                        });
    if (after == segments.begin() || !std::prev(after)->timeMapping.target.containsTime(time))
        return nullptr;
    return &*std::prev(after);
}

// Turns the step between drawn pictures from composition time into source time. With a picture
// drawn every 1/30 s and 4 s of source played in 2 s, the step in the source is 1/15 s. An invalid
// result means that no step is known.
MediaTime CompositionFrameReader::drawnStepIn(const CompositionTrackSegment* segment) const
{
    if (!segment || !drawnEvery_.isNumeric())
        return MediaTime::invalid();
    const TimeMapping& mapping = segment->timeMapping;
    // At normal speed the step passes unchanged and exact, with no detour through floating point.
    if (mapping.source.duration == mapping.target.duration)
        return drawnEvery_;
    const double target = mapping.target.duration.seconds();
    // Written as a negation so that a NaN length is turned away along with zero and negative ones.
    if (!(target > 0))
        return MediaTime::invalid();
    return MediaTime::fromSeconds(drawnEvery_.seconds() * mapping.source.duration.seconds() / target,
                                  MediaTime::kMaxTimescale);
}

// Maps a composition time to a source and a time in it. When 4 s of source from 3 s on play over
// 10 s to 12 s, the time 10.5 s gives 3 + 0.5 × 4 / 2 = 4 s. Gaps and times outside the segments
// give nullopt; the track in the pair may still be null, which callers check.
std::optional<std::pair<AssetTrackPtr, MediaTime>> CompositionFrameReader::sourceTimeAt(const CompositionTrack& track,
                                                                                       const MediaTime& time)
{
    const CompositionTrackSegment* found = segmentAt(track, time);
    if (!found || found->isEmpty())
        return std::nullopt;
    const CompositionTrackSegment& segment = *found;
    const TimeMapping& mapping = segment.timeMapping;
    const MediaTime offset = time - mapping.target.start;
    if (mapping.source.duration == mapping.target.duration)
        return std::pair{segment.sourceTrack, mapping.source.start + offset};
    // offset × source duration / target duration, exactly, then down to a nanosecond.
    const MediaTime& s = mapping.source.duration;
    const MediaTime& t = mapping.target.duration;
    // The target's value ends up in the denominator below, so a zero or negative one has to stop
    // here.
    if (!offset.isNumeric() || !s.isNumeric() || !t.isNumeric() || t.value() <= 0)
        return std::nullopt;
    // The cast comes first so that the whole product is formed in the wide type and not in 64
    // bits. For an offset of 1/2 s, a source length of 4/1 and a target length of 2/1, this is 4
    // over 4, or 1 s.
    const detail::Wide numerator = static_cast<detail::Wide>(offset.value()) * s.value() * t.timescale();
    const detail::Wide denominator = static_cast<detail::Wide>(offset.timescale()) * s.timescale() * t.value();
    // Exact when the reduced fraction has a timescale that fits; else to the nearest
    // nanosecond (in long double once the product is too large for that).
    detail::Wide a = numerator < 0 ? -numerator : numerator;
    detail::Wide b = denominator;
    // Euclid's algorithm: `a` ends as the greatest common divisor. For 6/4 the pairs run (6, 4),
    // (4, 2), (2, 0), which reduces the fraction to 3/2. Without this the multiplied timescales
    // would soon pass the limit even where the time itself is simple.
    while (b != 0) {
        const detail::Wide r = a % b;
        a = b;
        b = r;
    }
    // A zero numerator leaves `a` equal to the denominator, so the start of a segment becomes 0/1
    // and takes the exact path.
    const detail::Wide reducedNumerator = a ? numerator / a : numerator;
    const detail::Wide reducedDenominator = a ? denominator / a : denominator;
    MediaTime scaled;
    if (reducedDenominator <= MediaTime::kMaxTimescale && reducedNumerator <= std::numeric_limits<std::int64_t>::max()
        && reducedNumerator >= std::numeric_limits<std::int64_t>::min()) {
        scaled = MediaTime(static_cast<std::int64_t>(reducedNumerator), static_cast<std::int32_t>(reducedDenominator));
    } else {
        // The numerator is still to be multiplied by a billion, which is below 2^30, so a bound of
        // 2^96 keeps the product below 2^126 and within a signed 128-bit integer.
        constexpr detail::Wide kExactLimit = static_cast<detail::Wide>(1) << 96;
        const detail::Wide nanoseconds = (numerator < kExactLimit && numerator > -kExactLimit)
            ? detail::divideRounded(numerator * MediaTime::kMaxTimescale, denominator)
            : static_cast<detail::Wide>(static_cast<long double>(numerator) / static_cast<long double>(denominator)
                                        * MediaTime::kMaxTimescale);
        scaled = MediaTime(static_cast<std::int64_t>(nanoseconds), MediaTime::kMaxTimescale);
    }
    return std::pair{segment.sourceTrack, mapping.source.start + scaled};
}

// Looks up another file to decode in place of the source, by the source's URL. Null means the
// source itself is opened; an empty map entry or one that is not video counts as none.
AssetTrackPtr CompositionFrameReader::standInFor(const AssetTrack& source) const
{
    if (!options_.standIns || source.mediaType != MediaType::video)
        return nullptr;
    const auto found = options_.standIns->find(source.url);
    return found != options_.standIns->end() && found->second && found->second->mediaType == MediaType::video
        ? found->second
        : nullptr;
}

// Chooses the reader for a source time and records it as the one serving the track, which
// prepareNextCut then leaves alone. An open reader is preferred even if it has to seek; a file is
// opened only when no usable reader has this source. The reference holds until openReader closes
// that reader to make room.
VideoTrackReader& CompositionFrameReader::readerFor(TrackID trackID, const AssetTrackPtr& source,
                                                   const MediaTime& sourceTime, const MediaTime& time)
{
    const Reader* reserved = nullptr;
    {
        runtime::MutexLock lock(mutex_);
        Reader* found = nullptr;
        // The reader readied for a cut, once it gets there; else, of the source's, the one
        // that gets there without a seek, the one used last of those. Before its cut the
        // readied one is left alone: read on to here, it would be readied again from
        // the key frame before its cut at the next step, and so at every picture.
        if (const auto readied = readied_.find(trackID); readied != readied_.end()) {
            // `time` is composition time, like the cut. A reserved reader is passed over in the
            // search below and is also spared if a new reader needs room.
            if (time < readied->second.cut) {
                reserved = readied->second.reader;
            } else if (Reader* cutReader = readied->second.reader;
                       cutReader->source == source && cutReader->reader->reaches(sourceTime)) {
                found = cutReader;
                // Once it has arrived at its cut the reader is an ordinary one, free to be chosen
                // for the cut after.
                readied_.erase(readied);
            }
        }
        if (!found) {
            bool foundReaches = false;
            for (auto& reader : readers_[trackID]) {
                if (reader->source != source || reader.get() == reserved)
                    continue;
                // Reaching the time without a seek counts before recent use: a reader that reaches
                // with lastUse 3 beats one that does not with lastUse 9. Recent use decides only
                // between equals.
                const bool reaches = reader->reader->reaches(sourceTime);
                if (!found || (reaches && !foundReaches)
                    || (reaches == foundReaches && reader->lastUse > found->lastUse)) {
                    found = reader.get();
                    foundReaches = reaches;
                }
            }
        }
        if (found) {
            found->lastUse = ++uses_;
            serving_[trackID] = found;
            return *found->reader;
        }
    }
    // The lock was released with the block above, and openReader takes it itself once the file is
    // open.
    Reader& opened = openReader(trackID, source, reserved);
    runtime::MutexLock lock(mutex_);
    serving_[trackID] = &opened;
    return *opened.reader;
}

// Opens a reader and adds it to the track's list, first closing the one used longest ago if the
// list is full. `keep`, which may be null, is never closed. Must be called without the mutex held.
CompositionFrameReader::Reader& CompositionFrameReader::openReader(TrackID trackID, const AssetTrackPtr& source,
                                                                   const Reader* keep)
{
    // Opening reads the file: outside the lock, so that a cancel is not held up.
    auto opened = std::make_unique<Reader>();
    opened->source = source;
    const AssetTrackPtr standIn = standInFor(*source);
    if (standIn) {
        VideoTrackReader::Options options = options_.trackOptions;
        options.shownAs = source->naturalSize;
        opened->reader = std::make_unique<VideoTrackReader>(*standIn, options);
    } else {
        opened->reader = std::make_unique<VideoTrackReader>(*source, options_.trackOptions);
    }
    opened->reader->setDecodingFewer(decodingFewer_);
    runtime::MutexLock lock(mutex_);
    // cancel() takes the same lock and reaches only readers already in the list. One that ran
    // while this file was being opened missed this reader, so the flag is tested again before it
    // is added.
    if (cancelled_.load())
        throw runtime::CancellationError();
    auto& readers = readers_[trackID];
    opened->lastUse = ++uses_;
    // With a limit of two and lastUse values 5 and 8, the reader with 5 is closed, or the one with
    // 8 if 5 is `keep`. When `keep` is the only reader, nothing is closed and the list goes one
    // over the limit.
    if (static_cast<int>(readers.size()) >= options_.readersPerTrack) {
        auto oldest = readers.end();
        for (auto reader = readers.begin(); reader != readers.end(); ++reader) {
            if (reader->get() != keep && (oldest == readers.end() || (*reader)->lastUse < (*oldest)->lastUse))
                oldest = reader;
        }
        if (oldest != readers.end()) {
            // The closed reader's counts move into running sums, so the totals reported never
            // drop.
            closedDecodeCount_ += (*oldest)->reader->decodedFrameCount();
            closedLeftOutCount_ += (*oldest)->reader->leftOutPacketCount();
            // Both maps hold plain pointers, so entries for this reader must go before erase
            // destroys it.
            if (const auto served = serving_.find(trackID); served != serving_.end() && served->second == oldest->get())
                serving_.erase(served);
            if (const auto readied = readied_.find(trackID);
                readied != readied_.end() && readied->second.reader == oldest->get())
                readied_.erase(readied);
            readers.erase(oldest);
        }
    }
    readers.push_back(std::move(opened));
    return *readers.back();
}

SourceFrames CompositionFrameReader::framesAt(const MediaTime& time, PictureForm form)
{
    return read(time, form, {});
}

// `drawn` gives the part of the picture needed for a track; a track not listed is read with a null
// rectangle.
SourceFrames CompositionFrameReader::framesAt(const MediaTime& time, const std::vector<std::pair<TrackID, QRect>>& drawn)
{
    return read(time, PictureForm::image, drawn);
}

// Frames come in the order of trackIDsAt. A track whose reader yields no picture is left out of
// the result, which frame() later reports as null.
SourceFrames CompositionFrameReader::read(const MediaTime& time, PictureForm form,
                                          const std::vector<std::pair<TrackID, QRect>>& drawn)
{
    if (cancelled_.load())
        throw runtime::CancellationError();
    SourceFrames result;
    result.compositionTime = time;
    result.instruction = instructionAt(time);
    forEachReaderAt(time, [&](TrackID id, VideoTrackReader& reader, const MediaTime& sourceTime) {
        QRect part;
        // The loop runs to the end, so the last rectangle counts if a track is listed twice.
        for (const auto& [track, rect] : drawn) {
            if (track == id)
                part = rect;
        }
        if (auto frame = reader.frameAt(sourceTime, form, part))
            result.frames.emplace_back(id, std::move(*frame));
    });
    return result;
}

// The shared path of read and prepareAt, so that preparing a time picks the same readers as
// reading it. IDs without a video track, gaps and segments without a source are skipped.
void CompositionFrameReader::forEachReaderAt(
    const MediaTime& time, const std::function<void(TrackID, VideoTrackReader&, const MediaTime&)>& call)
{
    for (const TrackID id : trackIDsAt(time)) {
        const auto track = composition_->track(id);
        if (!track || track->mediaType() != MediaType::video)
            continue;
        const auto source = sourceTimeAt(*track, time);
        if (!source || !source->first)
            continue;
        VideoTrackReader& reader = readerFor(id, source->first, source->second, time);
        // Set before each call, because the reader may last have served a segment at another
        // speed, where the step in the source differs.
        reader.setDrawnEvery(drawnStepIn(segmentAt(*track, time)));
        call(id, reader, source->second);
    }
}

// Lets the first video track's reader pick a picture near the time, then reads every track at the
// time that picture starts, so the tracks stay in step. Where that cannot work, it falls back to
// an exact read.
SourceFrames CompositionFrameReader::framesNear(const MediaTime& time, const MediaTime& before,
                                               const MediaTime& after)
{
    if (cancelled_.load())
        throw runtime::CancellationError();
    const auto ids = trackIDsAt(time);
    const auto first = std::find_if(ids.begin(), ids.end(), [&](TrackID id) {
        const auto track = composition_->track(id);
        return track && track->mediaType() == MediaType::video;
    });
    if (first == ids.end() || !before.isNumeric() || !after.isNumeric())
        return framesAt(time);
    const auto track = composition_->track(*first);
    const auto& segments = track->segments();
    const auto next = std::upper_bound(segments.begin(), segments.end(), time,
                                       [](const MediaTime& t, const CompositionTrackSegment& s) {
                                           return t < s.timeMapping.target.start;
                                       });
    if (next == segments.begin())
        return framesAt(time);
    const CompositionTrackSegment& segment = *std::prev(next);
    const TimeMapping& mapping = segment.timeMapping;
    // The window below is carried into the source unscaled, which holds only when the source and
    // target lengths are equal.
    if (segment.isEmpty() || !mapping.target.containsTime(time) || mapping.source.duration != mapping.target.duration)
        return framesAt(time);
    // The window, inside the segment.
    const MediaTime windowStart = MediaTime::maximum(time - MediaTime::maximum(before, MediaTime::zero()),
                                                     mapping.target.start);
    // Asked for 11.5 s with 1 s either way in a segment over 10 s to 12 s, the window is 10.5 s to
    // 12 s and `reach`, a microsecond short of the cut, is 0.499999 s. Negative tolerances count
    // as zero.
    const MediaTime windowEnd = MediaTime::minimum(time + MediaTime::maximum(after, MediaTime::zero()),
                                                   mapping.target.end());
    const MediaTime sourceTime = mapping.source.start + (time - mapping.target.start);
    // The segment's end belongs to the cut after it: a key frame there would be decoded,
    // found outside, and the time read again from the key frame before it.
    const MediaTime reach = windowEnd == mapping.target.end()
                                ? MediaTime::maximum(windowEnd - time - MediaTime(1, 1'000'000), MediaTime::zero())
                                : windowEnd - time;
    VideoTrackReader& reader = readerFor(*first, segment.sourceTrack, sourceTime, time);
    reader.setDrawnEvery(drawnStepIn(&segment));
    const auto frame = reader.frameNear(sourceTime, time - windowStart, reach);
    if (!frame)
        return framesAt(time);
    // The frame's own time when it starts inside the window; the asked time when it is
    // the frame already on screen then.
    const MediaTime landed = time + (frame->presentationTime - sourceTime);
    // A picture that began before the window would land outside it, possibly in the previous
    // segment, so the asked time is kept then. For one starting 0.2 s after the source time, 11.5
    // s becomes 11.7 s.
    const bool inside = landed >= windowStart && landed <= windowEnd && mapping.target.containsTime(landed);
    // Reading at the landed time finds the frame just handed out among the reader's
    // last few: nothing is decoded twice.
    return framesAt(inside ? landed : time);
}

// Finds the track's next cut that needs a reader of its own. A segment starting exactly at `time`
// is already current and does not count; one starting exactly at `time` + `ahead` does.
std::optional<CompositionFrameReader::CutAhead> CompositionFrameReader::cutAhead(const CompositionTrack& track,
                                                                              const MediaTime& time,
                                                                              const MediaTime& ahead) const
{
    const auto& segments = track.segments();
    auto next = std::upper_bound(segments.begin(), segments.end(), time,
                                 [](const MediaTime& t, const CompositionTrackSegment& s) {
                                     return t < s.timeMapping.target.start;
                                 });
    // Gaps need no reader, so the search passes over them. With a gap from 2 s to 3 s, the time
    // 1.5 s and 2 s ahead, the cut found is at 3 s.
    while (next != segments.end() && next->isEmpty())
        ++next;
    if (next == segments.end() || next->timeMapping.target.start > time + ahead)
        return std::nullopt;
    const MediaTime cut = next->timeMapping.target.start;
    // The instruction in force at the cut decides whether the track is used, not the one at
    // `time`.
    const auto ids = trackIDsAt(cut);
    const auto source = sourceTimeAt(track, cut);
    if (std::find(ids.begin(), ids.end(), track.trackID()) == ids.end() || !source || !source->first)
        return std::nullopt;
    // A cut that goes on where the one before it ends in the same source is read on to.
    if (next != segments.begin()) {
        // After a gap this segment is empty, so the cut counts even if the source goes on from
        // where it stopped.
        const CompositionTrackSegment& before = *std::prev(next);
        if (!before.isEmpty() && before.sourceTrack == next->sourceTrack
            && before.timeMapping.source.end() == next->timeMapping.source.start
            && before.timeMapping.source.duration == before.timeMapping.target.duration)
            return std::nullopt;
    }
    return CutAhead{&*next, source->first, source->second};
}

// Reports the earliest cut on any video track with the decoding left before it. Where tracks cut
// together the slowest counts: with 0.2 s and 0.5 s left, the answer is 0.5 s. Nothing comes back
// if no cut is near or none of the sources is open.
std::optional<CompositionFrameReader::CutLeft> CompositionFrameReader::leftToNextCut(const MediaTime& time,
                                                                                   const MediaTime& ahead) const
{
    std::optional<CutLeft> result;
    for (const auto& track : composition_->tracks(MediaType::video)) {
        const auto next = cutAhead(*track, time, ahead);
        if (!next)
            continue;
        const MediaTime cut = next->segment->timeMapping.target.start;
        runtime::MutexLock lock(mutex_);
        // The reader readied for the cut reads it; else whichever of the source's gets
        // there soonest would. A source none has open yet is not weighed.
        std::optional<MediaTime> left;
        const auto readied = readied_.find(track->trackID());
        const auto found = readers_.find(track->trackID());
        // An entry left from another cut says nothing about this one, so the cut times must match.
        if (readied != readied_.end() && readied->second.cut == cut) {
            left = readied->second.reader->reader->leftToDecode(next->sourceTime);
        } else if (found != readers_.end()) {
            for (const auto& reader : found->second) {
                if (reader->source != next->source)
                    continue;
                const MediaTime here = reader->reader->leftToDecode(next->sourceTime);
                if (!left || here < *left)
                    left = here;
            }
        }
        if (left && (!result || cut < result->cut || (cut == result->cut && *left > result->left)))
            result = CutLeft{cut, *left};
    }
    return result;
}

// Gives the source time to ready for a cut. When only some pictures are drawn, the one at the cut
// itself may be skipped, so the first drawn time in the segment is used; wherever that cannot be
// worked out, the cut's own time is.
MediaTime CompositionFrameReader::firstDrawnIn(const CompositionTrack& track, const CutAhead& cut,
                                               const MediaTime& time) const
{
    const MediaTime start = cut.segment->timeMapping.target.start;
    if (!drawnEvery_.isNumeric() || !time.isNumeric() || start <= time)
        return cut.sourceTime;
    // The drawn times go on from `time` a step apart: the first at or after the cut,
    // exactly (whole steps).
    const MediaTime gap = start - time;
    const __int128 numerator = static_cast<__int128>(gap.value()) * drawnEvery_.timescale();
    const __int128 denominator = static_cast<__int128>(gap.timescale()) * drawnEvery_.value();
    if (denominator <= 0)
        return cut.sourceTime;
    // Division rounded up. With a step of 1/10 s and a cut 1/4 s away this is (10 + 4 - 1) / 4 = 3
    // steps, so the first drawn time is 0.3 s on.
    const __int128 steps = (numerator + denominator - 1) / denominator;
    const __int128 value = steps * drawnEvery_.value();
    if (value > std::numeric_limits<std::int64_t>::max())
        return cut.sourceTime;
    const MediaTime drawn = time + MediaTime(static_cast<std::int64_t>(value), drawnEvery_.timescale());
    // A segment shorter than a step can be jumped over entirely; the drawn time then belongs to
    // another segment.
    if (segmentAt(track, drawn) != cut.segment)
        return cut.sourceTime;
    const auto source = sourceTimeAt(track, drawn);
    return source && source->first == cut.source ? source->second : cut.sourceTime;
}

// Moves decoding for the coming cuts forward on readers other than the serving ones, and returns
// true while at least one of them has more to do, so it is meant to be called repeatedly. A track
// that has no reader to spare is passed over and does not count as work.
bool CompositionFrameReader::prepareNextCut(const MediaTime& time, const MediaTime& ahead)
{
    if (cancelled_.load())
        throw runtime::CancellationError();
    bool working = false;
    for (const auto& track : composition_->tracks(MediaType::video)) {
        const auto next = cutAhead(*track, time, ahead);
        if (!next)
            continue;
        const MediaTime cut = next->segment->timeMapping.target.start;
        const TrackID id = track->trackID();
        Reader* chosen = nullptr;
        const Reader* serving = nullptr;
        // The reader readied for the cut at `time` itself, its first frame not read yet
        // (the caller readies before it reads): it reads there next, and readying the
        // cut after on it would throw away what it decoded.
        const Reader* readingNext = nullptr;
        {
            runtime::MutexLock lock(mutex_);
            const auto served = serving_.find(id);
            serving = served != serving_.end() ? served->second : nullptr;
            if (const auto readied = readied_.find(id); readied != readied_.end()
                                                          && readied->second.reader != serving
                                                          && readied->second.cut <= time) {
                const Reader* candidate = readied->second.reader;
                const auto now = sourceTimeAt(*track, time);
                if (now && now->first == candidate->source && candidate->reader->reaches(now->second))
                    readingNext = candidate;
            }
            // The serving reader is left out because moving it to the cut would make the current
            // segment seek back. The first other reader of the source is taken even if it must
            // seek, and gives way to one that reaches the cut.
            for (auto& reader : readers_[id]) {
                if (reader.get() != serving && reader.get() != readingNext && reader->source == next->source
                    && (!chosen || reader->reader->reaches(next->sourceTime)))
                    chosen = reader.get();
            }
            // Counting this as a use keeps the reader from being the oldest, and so the first
            // closed, before its cut arrives.
            if (chosen)
                chosen->lastUse = ++uses_;
        }
        // Another reader would close one of those two: the cut after waits for the read.
        if (!chosen && (options_.readersPerTrack < 2 || (readingNext && options_.readersPerTrack < 3)))
            continue;
        // Passing the serving reader as the one to keep means that making room cannot close what
        // is being played.
        if (!chosen)
            chosen = &openReader(id, next->source, serving);
        {
            runtime::MutexLock lock(mutex_);
            // One entry per track, so this replaces that of an earlier cut. From here readerFor
            // holds the reader back until `cut`.
            readied_[id] = Readied{chosen, cut};
        }
        chosen->reader->setDrawnEvery(drawnStepIn(next->segment));
        // prepare stands first on purpose: with `working` in front, the || would skip the
        // remaining tracks as soon as one had work left.
        working = !chosen->reader->prepare(firstDrawnIn(*track, *next, time)) || working;
    }
    return working;
}

// Does a step of decoding for `time` itself and returns what is left, zero when each reader is
// ready. Tracks are not added up: 0.1 s and 0.3 s left give 0.3 s. Readers are chosen as for a
// read, so one readied for a cut is taken up here too.
MediaTime CompositionFrameReader::prepareAt(const MediaTime& time)
{
    if (cancelled_.load())
        throw runtime::CancellationError();
    // A step that leaves decoding to do says so even where what is left rounds to nothing.
    const MediaTime least(1, 1'000'000'000);
    MediaTime left = MediaTime::zero();
    forEachReaderAt(time, [&](TrackID, VideoTrackReader& reader, const MediaTime& sourceTime) {
        if (!reader.prepare(sourceTime))
            left = MediaTime::maximum(left, MediaTime::maximum(reader.leftToDecode(sourceTime), least));
    });
    return left;
}

// Tells whether drawing once per `step` would pass over source pictures anywhere in the
// composition. At 1/30 s, a 60 per second source gives 60 × 1/30 = 2 and true; one of 30 gives 1
// and false, but 2 and true at double speed.
bool CompositionFrameReader::hasPicturesBetween(const MediaTime& step) const
{
    const double seconds = step.seconds();
    if (!step.isNumeric() || !(seconds > 0))
        return false;
    for (const auto& track : composition_->tracks(MediaType::video)) {
        for (const CompositionTrackSegment& segment : track->segments()) {
            if (segment.isEmpty() || !segment.sourceTrack)
                continue;
            const AssetTrackPtr standIn = standInFor(*segment.sourceTrack);
            const double rate = (standIn ? standIn : segment.sourceTrack)->nominalFrameRate;
            const double target = segment.timeMapping.target.duration.seconds();
            const double speed = target > 0 ? segment.timeMapping.source.duration.seconds() / target : 1;
            // A rate not known may be any.
            if (!(rate > 0) || !std::isfinite(rate) || rate * speed * seconds > 1.001)
                return true;
        }
    }
    return false;
}

// Besides telling the open readers, this stores the mode for readers opened later. The step
// reaches a reader only through setDrawnEvery at the next read or preparation, converted to its
// segment's speed.
void CompositionFrameReader::setDecodingFewer(bool fewer, const MediaTime& drawnEvery)
{
    runtime::MutexLock lock(mutex_);
    decodingFewer_ = fewer;
    // Kept only with `fewer` and a positive step; otherwise it is invalid, which switches off
    // drawnStepIn and the search in firstDrawnIn.
    drawnEvery_ = fewer && drawnEvery.isNumeric() && drawnEvery > MediaTime::zero() ? drawnEvery : MediaTime::invalid();
    for (auto& [id, readers] : readers_) {
        for (auto& reader : readers)
            reader->reader->setDecodingFewer(fewer);
    }
}

// Clears the stored mode and step for later reads and new readers, while open readers get their
// own call for this and not setDecodingFewer(false).
void CompositionFrameReader::decodeEveryPictureOnwards()
{
    runtime::MutexLock lock(mutex_);
    decodingFewer_ = false;
    drawnEvery_ = MediaTime::invalid();
    for (auto& [id, readers] : readers_) {
        for (auto& reader : readers)
            reader->reader->decodeEveryPictureOnwards();
    }
}

// The stored options change too, so that a reader opened later decodes at the same size.
// `keepKept` goes to the open readers only.
void CompositionFrameReader::setLongestSide(int longestSide, int keepsUpTo, bool keepKept)
{
    runtime::MutexLock lock(mutex_);
    options_.trackOptions.longestSide = longestSide;
    options_.trackOptions.keepsUpTo = keepsUpTo;
    for (auto& [id, readers] : readers_) {
        for (auto& reader : readers)
            reader->reader->setLongestSide(longestSide, keepsUpTo, keepKept);
    }
}

// Adds one counter, given as a member function, over the open readers, starting from the sum of
// the closed ones: 120 closed with 30 and 50 open give 200. The caller must hold the mutex, as the
// list is walked here.
std::int64_t CompositionFrameReader::countedOverReaders(std::int64_t closed,
                                                        std::int64_t (VideoTrackReader::*count)() const) const
{
    for (const auto& [id, readers] : readers_) {
        for (const auto& reader : readers)
            closed += ((*reader->reader).*count)();
    }
    return closed;
}

std::int64_t CompositionFrameReader::decodedFrameCount() const
{
    runtime::MutexLock lock(mutex_);
    return countedOverReaders(closedDecodeCount_, &VideoTrackReader::decodedFrameCount);
}

std::int64_t CompositionFrameReader::leftOutPacketCount() const
{
    runtime::MutexLock lock(mutex_);
    return countedOverReaders(closedLeftOutCount_, &VideoTrackReader::leftOutPacketCount);
}

// Flag and readers are handled under one lock, so a reader being opened is either in the list and
// cancelled here, or finds the flag set in openReader. Nothing in this class clears the flag, so
// each later read or preparation throws CancellationError.
void CompositionFrameReader::cancel()
{
    runtime::MutexLock lock(mutex_);
    cancelled_.store(true);
    for (auto& [id, readers] : readers_) {
        for (auto& reader : readers)
            reader->reader->cancel();
    }
}

} // namespace media
