#pragma once
// Reads the source frames a composition needs to draw its picture at a given time: the
// instruction of the video composition in force and, for each track the instruction
// names (every video track when it names none, or without a video composition), the
// frame that track shows then. The export hands them to the compositor; the editor's
// player reads them the same way.
//
//   media::CompositionFrameReader reader(composition, videoComposition);
//   media::SourceFrames frames = reader.framesAt(time);   // throws MediaError
//   const media::DecodedFrame* main = frames.frame(trackID);
//
// A composition time maps through the track's segment to a source time (scaled
// segments play faster or slower), and one VideoTrackReader per source track decodes
// it: reading times in order decodes each source frame once, jumping to another cut
// seeks. Readers of sources no longer in use are closed, a few kept per track. A source
// with a stand-in (Options::standIns) is read from the stand-in, at the source's size.
//
// The composition must not change while it is read. One thread at a time, except
// `cancel()`.

#include "platform/media/Composition.h"
#include "platform/media/PictureStandIns.h"
#include "platform/media/VideoComposition.h"
#include "platform/media/VideoTrackReader.h"
#include "platform/runtime/ThreadSafety.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace media {

struct SourceFrames {
    MediaTime compositionTime;
    // The instruction whose range holds the time; null when there is none (no video
    // composition, or a gap between instructions).
    VideoCompositionInstructionPtr instruction;
    // The frames, in the order of the tracks asked for; a track with nothing at this
    // time (an empty segment, no frame) is left out.
    std::vector<std::pair<TrackID, DecodedFrame>> frames;

    const DecodedFrame* frame(TrackID trackID) const;
};

class CompositionFrameReader {
public:
    struct Options {
        // For every track's reader (its output size, its cache).
        VideoTrackReader::Options trackOptions;
        // Readers kept open per composition track (the sources of its last cuts).
        int readersPerTrack = 2;
        // Sources whose pictures are read from a stand-in (VideoTrackReader::Options::
        // shownAs: handed out at the source's natural size); none: every source's own.
        std::shared_ptr<const PictureStandIns> standIns;
    };

    // `videoComposition` may be null.
    CompositionFrameReader(std::shared_ptr<const Composition> composition,
                           std::shared_ptr<const VideoComposition> videoComposition);
    CompositionFrameReader(std::shared_ptr<const Composition> composition,
                           std::shared_ptr<const VideoComposition> videoComposition, Options options);
    ~CompositionFrameReader();
    CompositionFrameReader(const CompositionFrameReader&) = delete;
    CompositionFrameReader& operator=(const CompositionFrameReader&) = delete;

    // Draws later frames with another video composition of the same composition (new
    // layers, opacities, an overlay): the open track readers stay, so nothing is
    // decoded again. May be null. Same thread as framesAt.
    void setVideoComposition(std::shared_ptr<const VideoComposition> videoComposition);

    // The instruction whose time range holds `time`, or null.
    VideoCompositionInstructionPtr instructionAt(const MediaTime& time) const;
    // The composition tracks whose frames are read at `time`.
    std::vector<TrackID> trackIDsAt(const MediaTime& time) const;

    // Throws MediaError when a source cannot be opened or decoded,
    // runtime::CancellationError once cancelled. `form` as VideoTrackReader::frameAt.
    SourceFrames framesAt(const MediaTime& time, PictureForm form = PictureForm::image);
    // The frames at `time` as images, of which only the parts `drawn` names are drawn
    // (VideoTrackReader::frameAt's `drawn`, by track; a track not named: all of it).
    // Throws as framesAt.
    SourceFrames framesAt(const MediaTime& time, const std::vector<std::pair<TrackID, QRect>>& drawn);
    // The frames at a time within `before` ahead of `time` to `after` past it, for
    // callers to whom a time near it will do (a player's tolerant seek): the first
    // track drawn at `time` takes a frame of its own inside the window, a key frame
    // when one lies there (VideoTrackReader::frameNear; the window stops inside the
    // segment at `time`, whose end is the next cut's), and every track is read at
    // that frame's time, which `compositionTime` gives. A scaled segment reads at
    // `time` exactly. Throws as framesAt.
    SourceFrames framesNear(const MediaTime& time, const MediaTime& before, const MediaTime& after);

    // One step toward the first picture of the cut that follows `time` within `ahead` on
    // each video track (VideoTrackReader::prepare), on a reader other than the one reading
    // at `time`: a player with its pictures queued readies a cut that would otherwise be
    // sought and decoded up to only as its time comes. False when nothing is left to
    // ready. Same thread as framesAt; throws as framesAt.
    bool prepareNextCut(const MediaTime& time, const MediaTime& ahead);
    // One step toward the frames at `time` on each video track drawn then
    // (VideoTrackReader::prepare), on the reader that would read them: a player readies
    // a reader of other pictures (a stand-in) while it still draws from another. Zero
    // once framesAt(time) has nothing left to decode that a step could do; else how much
    // of the source is still to be decoded before the frames come out, the most over the
    // tracks (VideoTrackReader::leftToDecode), never zero. Same thread as framesAt;
    // throws as framesAt.
    MediaTime prepareAt(const MediaTime& time);
    // The first cut that follows `time` within `ahead` and has a picture to ready (as
    // prepareNextCut finds it), with how much of its source is still to be decoded
    // before its first picture comes out (VideoTrackReader::leftToDecode, through the
    // reader readied for it, else the one of its source that gets there soonest; the
    // most over the tracks cut there). None when no such cut lies ahead, or no reader
    // of its source is open. Same thread as framesAt.
    struct CutLeft {
        MediaTime cut;
        MediaTime left;
    };
    std::optional<CutLeft> leftToNextCut(const MediaTime& time, const MediaTime& ahead) const;

    // Whether every track's reader decodes only the pictures others refer to
    // (VideoTrackReader::setDecodingFewer), readers opened later too. With `drawnEvery`,
    // the times read are drawn ones that far apart on the composition's timeline: only
    // the pictures nothing refers to that no drawn time shows are left out
    // (VideoTrackReader::setDrawnEvery, through each segment's speed). Same thread as
    // framesAt.
    void setDecodingFewer(bool fewer, const MediaTime& drawnEvery = MediaTime::invalid());
    // Decoding fewer, every track's readers decode every picture again from the next
    // one on, without a seek (VideoTrackReader::decodeEveryPictureOnwards), readers
    // opened later too. Same thread as framesAt.
    void decodeEveryPictureOnwards();
    // Every track's pictures converted from now on, readers opened later too, reduced to
    // `longestSide` unless no longer than `keepsUpTo` (VideoTrackReader::setLongestSide):
    // a preview whose view changed size; `keepKept` as there. Same thread as framesAt.
    void setLongestSide(int longestSide, int keepsUpTo, bool keepKept = false);
    // Whether some source (or its stand-in) may have more than one picture between
    // times `step` apart, so that drawn times that far apart leave some undrawn (not a
    // 30 fps take drawn at 30).
    bool hasPicturesBetween(const MediaTime& step) const;

    // The source time a composition track plays at `time`, with its source track; none
    // in an empty segment or past the track's end.
    static std::optional<std::pair<AssetTrackPtr, MediaTime>> sourceTimeAt(const CompositionTrack& track,
                                                                           const MediaTime& time);

    // Frames decoded by all readers so far (see VideoTrackReader).
    std::int64_t decodedFrameCount() const;
    // Packets of pictures nothing refers to left out by all readers so far (see
    // VideoTrackReader::leftOutPacketCount).
    std::int64_t leftOutPacketCount() const;

    void cancel();

private:
    struct Reader;
    // `closed` and each open reader's `count`, under the lock.
    std::int64_t countedOverReaders(std::int64_t closed, std::int64_t (VideoTrackReader::*count)() const) const
        TOVO_REQUIRES(mutex_);
    SourceFrames read(const MediaTime& time, PictureForm form, const std::vector<std::pair<TrackID, QRect>>& drawn);
    // Calls `call` for each video track drawn at `time` with the reader that reads it
    // there (its drawn step set) and the source time it reads.
    void forEachReaderAt(const MediaTime& time,
                         const std::function<void(TrackID, VideoTrackReader&, const MediaTime&)>& call);
    // The segment of the track whose target range holds `time`, if any (an empty one too).
    static const CompositionTrackSegment* segmentAt(const CompositionTrack& track, const MediaTime& time);
    // The drawn times' step in the segment's source (setDecodingFewer); invalid for none.
    MediaTime drawnStepIn(const CompositionTrackSegment* segment) const;
    AssetTrackPtr standInFor(const AssetTrack& source) const;
    // The segment of the track's next cut within `ahead` of `time` that has a first
    // picture to ready, with its source and source time there.
    struct CutAhead {
        const CompositionTrackSegment* segment;
        AssetTrackPtr source;
        MediaTime sourceTime;
    };
    std::optional<CutAhead> cutAhead(const CompositionTrack& track, const MediaTime& time,
                                     const MediaTime& ahead) const;
    // Where in its source the cut's first drawn time reads, the drawn times going on from
    // `time` (setDecodingFewer's `drawnEvery`): readying the cut from its own start would
    // take the drawn times from there, and leave out a picture a drawn time off that
    // start shows. The cut's start when no times are drawn.
    MediaTime firstDrawnIn(const CompositionTrack& track, const CutAhead& cut, const MediaTime& time) const;
    // The track's reader of `source` that reaches `sourceTime` soonest (the one readied for
    // a cut once `time` is in it, else the one used last), opened when there is none.
    VideoTrackReader& readerFor(TrackID trackID, const AssetTrackPtr& source, const MediaTime& sourceTime,
                                const MediaTime& time);
    // Opens a reader of `source` for the track, closing its oldest other than `keep` when
    // the track has its fill.
    Reader& openReader(TrackID trackID, const AssetTrackPtr& source, const Reader* keep);

    std::shared_ptr<const Composition> composition_;
    std::shared_ptr<const VideoComposition> videoComposition_;
    Options options_;
    // Guards the readers against a cancel from another thread.
    mutable runtime::Mutex mutex_;
    std::map<TrackID, std::vector<std::unique_ptr<Reader>>> readers_ TOVO_GUARDED_BY(mutex_);
    // The reader readied for a track's next cut, and the composition time that cut starts:
    // before then it is kept for the cut, even where it would reach the time read (a cut
    // from earlier in the same source), which would else decode its way there and back.
    struct Readied {
        Reader* reader = nullptr;
        MediaTime cut;
    };
    // The reader each track was last read through, and the one readied for its next cut.
    std::map<TrackID, const Reader*> serving_ TOVO_GUARDED_BY(mutex_);
    std::map<TrackID, Readied> readied_ TOVO_GUARDED_BY(mutex_);
    std::int64_t closedDecodeCount_ TOVO_GUARDED_BY(mutex_) = 0;
    std::int64_t closedLeftOutCount_ TOVO_GUARDED_BY(mutex_) = 0;
    std::uint64_t uses_ TOVO_GUARDED_BY(mutex_) = 0;
    std::atomic<bool> cancelled_{false};
    bool decodingFewer_ = false;
    MediaTime drawnEvery_ = MediaTime::invalid();
};

} // namespace media
