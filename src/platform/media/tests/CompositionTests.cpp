#include "platform/media/Composition.h"
#include "platform/media/MediaError.h"

#include <gtest/gtest.h>

using media::AssetTrack;
using media::AssetTrackPtr;
using media::Composition;
using media::CompositionTrackSegment;
using media::MediaError;
using media::MediaTime;
using media::MediaTimeRange;
using media::MediaType;

namespace {

MediaTime s(double seconds) { return MediaTime::fromSeconds(seconds); }
MediaTimeRange span(double from, double to) { return MediaTimeRange::fromTimeToTime(s(from), s(to)); }

AssetTrackPtr sourceTrack(MediaType type, media::TrackID id = 1, MediaTimeRange range = span(0, 60))
{
    auto track = std::make_shared<AssetTrack>();
    track->trackID = id;
    track->mediaType = type;
    track->timeRange = range;
    return track;
}

CompositionTrackSegment media_(const AssetTrackPtr& source, MediaTimeRange from, MediaTimeRange to)
{
    return {source, {from, to}};
}

CompositionTrackSegment empty(MediaTimeRange to) { return {nullptr, {{MediaTime::invalid(), to.duration}, to}}; }

TEST(Composition, AssignsTrackIdsAndNeverReusesThem)
{
    Composition composition;
    const auto video = composition.addMutableTrack(MediaType::video);
    const auto audio = composition.addMutableTrack(MediaType::audio);
    ASSERT_TRUE(video && audio);
    EXPECT_EQ(video->trackID(), 1);
    EXPECT_EQ(audio->trackID(), 2);

    const auto chosen = composition.addMutableTrack(MediaType::video, 7);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->trackID(), 7);
    EXPECT_EQ(composition.addMutableTrack(MediaType::audio, 7), nullptr); // taken
    EXPECT_EQ(composition.addMutableTrack(MediaType::audio, -3), nullptr);
    const auto next = composition.addMutableTrack(MediaType::video);
    EXPECT_EQ(next->trackID(), 8);

    composition.removeTrack(next);
    composition.removeTrack(next); // no longer there: ignored
    EXPECT_EQ(composition.track(8), nullptr);
    EXPECT_EQ(composition.addMutableTrack(MediaType::video)->trackID(), 9);

    EXPECT_EQ(composition.track(2), audio);
    const auto videos = composition.tracks(MediaType::video);
    ASSERT_EQ(videos.size(), 3u);
    EXPECT_EQ(videos[0], video);
    EXPECT_EQ(videos[1], chosen);
    EXPECT_EQ(composition.tracks().size(), 4u);
}

TEST(Composition, InsertionsPushLaterMediaBackAndFillGapsWithEmptyTime)
{
    Composition composition;
    const auto track = composition.addMutableTrack(MediaType::video);
    const auto a = sourceTrack(MediaType::video, 1);
    const auto b = sourceTrack(MediaType::video, 2);

    track->insertTimeRange(span(10, 14), a, s(0)); // at the end of an empty track
    track->insertTimeRange(span(0, 2), b, s(6));   // past the end: 4..6 stays empty
    track->insertTimeRange(span(20, 21), b, s(1)); // inside a's segment: splits it
    track->insertTimeRange(span(30, 30), b, s(3)); // zero duration: nothing

    const std::vector<CompositionTrackSegment> expected = {
        media_(a, span(10, 11), span(0, 1)),
        media_(b, span(20, 21), span(1, 2)),
        media_(a, span(11, 14), span(2, 5)),
        empty(span(5, 7)),
        media_(b, span(0, 2), span(7, 9)),
    };
    EXPECT_EQ(track->segments(), expected);
    EXPECT_EQ(track->timeRange(), span(0, 9));
    EXPECT_EQ(composition.duration(), s(9));
}

TEST(Composition, EmptyTimePushesMediaBackAndJoinsNeighbouringEmptyTime)
{
    Composition composition;
    const auto track = composition.addMutableTrack(MediaType::audio);
    const auto a = sourceTrack(MediaType::audio);
    track->insertEmptyTimeRange(span(0, 1));
    track->insertTimeRange(span(5, 7), a, s(3)); // gap 1..3 joins the empty 0..1
    track->insertEmptyTimeRange(span(4, 4.5));   // inside the media
    track->insertEmptyTimeRange(span(0, 0));     // nothing
    track->insertEmptyTimeRange(MediaTimeRange()); // invalid: nothing

    const std::vector<CompositionTrackSegment> expected = {
        empty(span(0, 3)),
        media_(a, span(5, 6), span(3, 4)),
        empty(span(4, 4.5)),
        media_(a, span(6, 7), span(4.5, 5.5)),
    };
    EXPECT_EQ(track->segments(), expected);
}

TEST(Composition, ScalingChangesTheSpeedOfTheRangeAndMovesWhatFollows)
{
    Composition composition;
    const auto track = composition.addMutableTrack(MediaType::video);
    const auto a = sourceTrack(MediaType::video, 1);
    const auto b = sourceTrack(MediaType::video, 2);
    track->insertTimeRange(span(0, 2), a, s(0));
    track->insertTimeRange(span(10, 12), b, s(2));
    track->insertTimeRange(span(40, 41), b, s(4));

    // 1..3 s (half of each of the first two segments) to last 4 s: half speed.
    track->scaleTimeRange(span(1, 3), s(4));
    const std::vector<CompositionTrackSegment> expected = {
        media_(a, span(0, 1), span(0, 1)),
        media_(a, span(1, 2), span(1, 3)),
        media_(b, span(10, 11), span(3, 5)),
        media_(b, span(11, 12), span(5, 6)),
        media_(b, span(40, 41), span(6, 7)),
    };
    EXPECT_EQ(track->segments(), expected);

    // Ranges that cannot be scaled change nothing.
    track->scaleTimeRange(span(1, 3), s(0));
    track->scaleTimeRange(span(20, 30), s(1));
    track->scaleTimeRange(MediaTimeRange(), s(1));
    EXPECT_EQ(track->segments(), expected);
}

TEST(Composition, ASegmentLaidIntoASlotEndsExactlyAtTheSlotsEnd)
{
    // A source on a 15360 clock played at speed 2 into a slot on the 60000 clock, the
    // way a clip fills its slot on a composition track.
    const auto source = sourceTrack(MediaType::video, 1, MediaTimeRange(MediaTime::zero(), MediaTime(15360 * 10, 15360)));
    Composition composition;
    const auto track = composition.addMutableTrack(MediaType::video);
    const MediaTimeRange available(MediaTime(512, 15360), MediaTime(3 * 15360, 15360)); // 1/30 s for 3 s
    const MediaTime at = s(1.2);
    const MediaTime end = s(2.7);
    track->insertEmptyTimeRange(MediaTimeRange::fromTimeToTime(MediaTime::zero(), at));
    track->insertTimeRange(available, source, at);
    track->scaleTimeRange(MediaTimeRange(at, available.duration), end - at);

    ASSERT_EQ(track->segments().size(), 2u);
    EXPECT_EQ(track->segments()[1].timeMapping.source, available);
    EXPECT_EQ(track->segments()[1].timeMapping.target, MediaTimeRange::fromTimeToTime(at, end));
    EXPECT_EQ(track->timeRange().end(), end);

    // Splitting the scaled segment finds the source time that plays there: 0.8 s into
    // the slot is 1.6 s into the source.
    track->insertEmptyTimeRange(MediaTimeRange(s(2.0), s(0.5)));
    ASSERT_EQ(track->segments().size(), 4u);
    const MediaTime split = available.start + MediaTime::fromSeconds(1.6, 15360);
    EXPECT_EQ(track->segments()[1].timeMapping.source, MediaTimeRange::fromTimeToTime(available.start, split));
    EXPECT_EQ(track->segments()[3].timeMapping.source, MediaTimeRange::fromTimeToTime(split, available.end()));
    EXPECT_EQ(track->segments()[3].timeMapping.target, MediaTimeRange::fromTimeToTime(s(2.5), s(3.2)));
}

// Edits deep inside a long track re-lay only what follows them; the whole track must
// still read as one contiguous list with its empty stretches joined.
TEST(Composition, EditsInsideALongTrackKeepItContiguous)
{
    Composition composition;
    const auto track = composition.addMutableTrack(MediaType::video);
    const auto source = sourceTrack(MediaType::video);
    for (int k = 0; k < 100; ++k) {
        track->insertTimeRange(span(1, 2), source, s(3 * k));
        track->insertEmptyTimeRange(span(3 * k + 1, 3 * k + 3));
    }
    track->insertTimeRange(span(5, 6), source, s(150.5));      // splits an empty stretch
    track->insertEmptyTimeRange(span(100, 101));                 // splits a media stretch
    track->insertEmptyTimeRange(span(31, 32));                   // joins an empty stretch
    track->scaleTimeRange(span(60, 90), s(15));                  // squeezes the middle
    track->insertTimeRange(span(0, 1), source, s(400));          // past the end

    MediaTime at = MediaTime::zero();
    bool lastEmpty = false;
    int mediaCount = 0;
    for (const auto& segment : track->segments()) {
        EXPECT_EQ(segment.timeMapping.target.start, at);
        EXPECT_GT(segment.timeMapping.target.duration, MediaTime::zero());
        EXPECT_FALSE(segment.isEmpty() && lastEmpty);
        lastEmpty = segment.isEmpty();
        mediaCount += segment.isEmpty() ? 0 : 1;
        at = segment.timeMapping.target.end();
    }
    EXPECT_EQ(mediaCount, 100 + 1 + 1 + 1); // the split media stretch counts twice
    // 300 s of segments, +1 +1 +1 s inserted before 90 s, 30 s squeezed by half, then 1 s
    // of media at 400 after the empty gap.
    EXPECT_EQ(track->timeRange().end(), s(401));
    const auto& last = track->segments().back();
    EXPECT_EQ(last.timeMapping.target, span(400, 401));
    const auto& beforeLast = track->segments()[track->segments().size() - 2];
    // The gap up to 400 s joins the track's last 2 s of empty time.
    EXPECT_TRUE(beforeLast.isEmpty());
    EXPECT_EQ(beforeLast.timeMapping.target.start, s(300 + 3 - 15 - 2));
}

TEST(Composition, InsertingRefusesInvalidTimesAndForeignTracks)
{
    Composition composition;
    const auto track = composition.addMutableTrack(MediaType::video);
    const auto video = sourceTrack(MediaType::video);
    const auto expectCode = [&](MediaError::Code code, auto&& insert) {
        try {
            insert();
            ADD_FAILURE() << "inserted";
        } catch (const MediaError& error) {
            EXPECT_EQ(error.code(), code) << error.what();
        }
    };
    using Code = MediaError::Code;
    expectCode(Code::invalidTimeRange, [&] { track->insertTimeRange(MediaTimeRange(), video, s(0)); });
    expectCode(Code::invalidTimeRange, [&] { track->insertTimeRange(MediaTimeRange(s(1), s(-1)), video, s(0)); });
    expectCode(Code::invalidTimeRange, [&] { track->insertTimeRange(span(0, 1), video, s(-1)); });
    expectCode(Code::invalidTimeRange, [&] { track->insertTimeRange(span(0, 1), video, MediaTime::indefinite()); });
    expectCode(Code::incompatibleTrack, [&] { track->insertTimeRange(span(0, 1), sourceTrack(MediaType::audio), s(0)); });
    expectCode(Code::incompatibleTrack, [&] { track->insertTimeRange(span(0, 1), nullptr, s(0)); });
    EXPECT_TRUE(track->segments().empty());
    EXPECT_EQ(composition.duration(), MediaTime::zero());
}

} // namespace
