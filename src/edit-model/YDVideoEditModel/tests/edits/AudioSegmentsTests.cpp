// The audio plan: segments, their envelopes and the bridging of sound gaps at cuts.

#include <limits>
#include <unordered_set>

#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/edits/AudioSegments.h"
#include "edit-model/YDVideoEditModel/tests/Fixtures.h"

namespace YDVideoEditModel::test {
namespace {

// Checks how an edit's clips, audio items and video layers become audio segments, each pairing a
// source range with a timeline window and a gain envelope. The GainPoint tests cover reading,
// trimming and fading an envelope, and the AudioSegments tests compare whole segments with values
// worked out by hand. The BridgedClips tests follow the step that widens a clip's tail or lead
// where playable sound stops short at a cut, first by calling it on a laid out timeline, then
// through audioSegments. Nearly all clips run at the default speed of 1, so source and timeline
// seconds can be subtracted directly.
constexpr int segmentSourceA = 900;
constexpr int segmentSourceB = 901;
// Stands for the gap on a side where no other clip of the same source has sound, so nothing there
// limits how far a tail or lead may reach.
constexpr double infinity = std::numeric_limits<double>::infinity();

// Lead and tail are seconds of sound outside the in and out points: in 5, out 7 with lead 0.5 is
// heard from source 4.5 while the picture still starts at 5. Fields not named here keep EditClip's
// defaults.
EditClip segmentClip(int id, int source, double in, double out, double lead = 0, double tail = 0, double volume = 1)
{
    return EditClip{.id = uuid(id), .source = uuid(source), .inPoint = in, .outPoint = out, .volume = volume,
                    .audioLead = lead, .audioTail = tail};
}

void expectEnvelope(const std::vector<GainPoint>& actual, const std::vector<GainPoint>& expected,
                    const std::string& name)
{
    // Stops before the loop when the sizes differ, since the loop indexes both vectors by the size
    // of `actual`. It leaves only this helper; the calling test goes on with its next check.
    ASSERT_EQ(actual.size(), expected.size()) << name;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].time, expected[i].time, 1e-9) << name << " point " << i;
        EXPECT_NEAR(actual[i].gain, expected[i].gain, 1e-9) << name << " point " << i;
    }
}

TEST(GainPoint, GainAtATime)
{
    // Two points share time 1, which makes a jump from gain 1 down to 0.5.
    const std::vector<GainPoint> envelope{{0, 0}, {1, 1}, {1, 0.5}, {2, 0.5}, {3, 0}};
    struct Case {
        double time;
        double gain;
    };
    // Outside the first and last point the gain is 0. Between points it is linear: 2.5 lies
    // halfway from 0.5 to 0, so 0.25. At the jump inside the envelope, time 1 reads the earlier
    // point's gain of 1, unlike the jump at the very start tested below.
    for (const Case& c : {Case{-0.001, 0}, Case{3.001, 0}, Case{0, 0}, Case{0.25, 0.25}, Case{1, 1}, Case{1.5, 0.5},
                          Case{2.5, 0.25}, Case{3, 0}})
        EXPECT_DOUBLE_EQ(GainPoint::gainAt(envelope, c.time), c.gain) << c.time;
    EXPECT_EQ(GainPoint::gainAt({}, 0), 0);
    const std::vector<GainPoint> single{{1, 0.7}};
    EXPECT_EQ(GainPoint::gainAt(single, 1), 0.7);
    const std::vector<GainPoint> step{{0, 0}, {0, 1}, {1, 1}};
    EXPECT_EQ(GainPoint::gainAt(step, 0), 1); // a point at the same time as the one before wins
}

TEST(GainPoint, TrimAndFade)
{
    const std::vector<GainPoint> envelope{{0, 0}, {1, 1}, {3, 1}, {4, 0}};
    // The new start falls on the rising ramp and gets an interpolated point of gain 0.5. The new
    // end falls exactly on an existing point, which must appear once and not be doubled.
    expectEnvelope(GainPoint::trimmed(envelope, 0.5, 3), {{0.5, 0.5}, {1, 1}, {3, 1}}, "trimmed");
    expectEnvelope(GainPoint::trimmed(envelope, 2, 2.5), {{2, 1}, {2.5, 1}}, "trimmed inside");
    // A fade replaces the points it covers: fading in from 0.5 over 1 s drops the point at 1 and
    // reaches the envelope's own gain at 1.5. Fading out to 3.5 over 0.25 s starts at 3.25, where
    // the envelope has already fallen to 0.75, so the fade begins there and not at 1.
    expectEnvelope(GainPoint::fadingIn(envelope, 0.5, 1), {{0.5, 0}, {1.5, 1}, {3, 1}, {4, 0}}, "fading in");
    expectEnvelope(GainPoint::fadingOut(envelope, 3.5, 0.25), {{0, 0}, {1, 1}, {3, 1}, {3.25, 0.75}, {3.5, 0}},
                   "fading out");
}

TEST(AudioSegment, OwnersCompareAndHashByKindAndID)
{
    using Owner = AudioSegment::Owner;
    EXPECT_EQ(Owner::clip(uuid(1)), Owner::clip(uuid(1)));
    EXPECT_NE(Owner::clip(uuid(1)), Owner::audioItem(uuid(1)));
    // The same id under another kind must stay a separate entry, while the repeated clip owner
    // collapses, which leaves two.
    const std::unordered_set<Owner> owners{Owner::clip(uuid(1)), Owner::videoLayer(uuid(1)), Owner::clip(uuid(1))};
    EXPECT_EQ(owners.size(), 2u);
}

TEST(SameSourceAudioGaps, NearestSoundOfOtherClipsOfTheSource)
{
    const std::vector<EditClip> clips{segmentClip(1, segmentSourceA, 10, 12), segmentClip(2, segmentSourceB, 0, 1),
                                      segmentClip(3, segmentSourceA, 12.5, 14, 0.2), segmentClip(4, segmentSourceA, 5, 8, 0, 0.5),
                                      segmentClip(5, segmentSourceB, 0.5, 3)};
    const AudioGaps first = sameSourceAudioGaps(0, clips);
    EXPECT_NEAR(first.before, 1.5, 1e-12); // clip 4's sound ends at 8.5
    EXPECT_NEAR(first.after, 0.3, 1e-12);  // clip 3's sound starts at 12.3
    // Clip 5's sound starts 0.5 s before clip 2's out point, yet the gap is 0 and not negative.
    // The pair is compared exactly because infinity minus infinity is NaN, which suits no
    // tolerance.
    EXPECT_EQ(sameSourceAudioGaps(1, clips), (AudioGaps{infinity, 0})); // clip 5 overlaps its end
    const std::vector<EditClip> alone{segmentClip(1, segmentSourceA, 10, 12), segmentClip(2, segmentSourceB, 0, 1)};
    EXPECT_EQ(sameSourceAudioGaps(0, alone), (AudioGaps{infinity, infinity}));
}

// One hand-worked segment of the plan for a small project. An empty `sourceAudio` puts no limit on
// the playable sound other than source 0.
struct SegmentCase {
    std::string name;
    std::vector<EditClip> clips;
    std::vector<EditAudioItem> audio;
    SourceAudio sourceAudio;
    std::size_t segment; // which segment to check
    AudioSegment expected;
};

TEST(AudioSegments, EnvelopesAndWindows)
{
    using Owner = AudioSegment::Owner;
    // Put first in a case, this clip makes the next one start at timeline 2, which leaves room for
    // its lead to be heard.
    const EditClip twoSeconds = segmentClip(1, segmentSourceB, 0, 2);
    // Plain edges fade over 0.01 s, or over half the segment when it is shorter than both fades. A
    // lead or tail ramps over its full length instead. When a limit cuts a lead, the ramp keeps
    // its slope: a 0.5 s lead to timeline 2 starts at 1.5, so cut at 1.8 it has gain 0.31 / 0.5 =
    // 0.62 at 1.81, once the short fade is over. A cut at timeline 0 or at the timeline's end gets
    // no fade.
    const SegmentCase cases[] = {
        {"plain clip", {twoSeconds}, {}, {}, 0,
         AudioSegment(Owner::clip(uuid(1)), uuid(segmentSourceB), 0, 2, 0, 2, 1, {{0, 0}, {0.01, 1}, {1.99, 1}, {2, 0}})},
        {"clip of 0.01 s", {segmentClip(1, segmentSourceB, 3, 3.01)}, {}, {}, 0,
         AudioSegment(Owner::clip(uuid(1)), uuid(segmentSourceB), 3, 3.01, 0, 0.01, 1,
                      {{0, 0}, {0.005, 1}, {0.005, 1}, {0.01, 0}})},
        {"lead fades in over its length", {twoSeconds, segmentClip(2, segmentSourceA, 5, 7, 0.5)}, {}, {}, 1,
         AudioSegment(Owner::clip(uuid(2)), uuid(segmentSourceA), 4.5, 7, 1.5, 4, 1, {{1.5, 0}, {2, 1}, {3.99, 1}, {4, 0}})},
        {"tail fades out over its length", {segmentClip(1, segmentSourceB, 0, 2, 0, 1, 0.5), segmentClip(2, segmentSourceA, 5, 7)}, {}, {}, 0,
         AudioSegment(Owner::clip(uuid(1)), uuid(segmentSourceB), 0, 3, 0, 3, 1,
                      {{0, 0}, {0.01, 0.5}, {2, 0.5}, {3, 0}})},
        {"lead before timeline 0: cut without a fade", {segmentClip(1, segmentSourceA, 5, 7, 0.5)}, {}, {}, 0,
         AudioSegment(Owner::clip(uuid(1)), uuid(segmentSourceA), 5, 7, 0, 2, 1, {{0, 1}, {1.99, 1}, {2, 0}})},
        {"lead before the playable sound: cut with a fade",
         {twoSeconds, segmentClip(2, segmentSourceA, 5, 7, 0.5)}, {}, {{uuid(segmentSourceA), {4.8, 100}}}, 1,
         AudioSegment(Owner::clip(uuid(2)), uuid(segmentSourceA), 4.8, 7, 1.8, 4, 1,
                      {{1.8, 0}, {1.81, 0.62}, {2, 1}, {3.99, 1}, {4, 0}})},
        {"playable sound ends inside the picture", {segmentClip(1, segmentSourceA, 5, 7)}, {}, {{uuid(segmentSourceA), {0, 6.5}}}, 0,
         AudioSegment(Owner::clip(uuid(1)), uuid(segmentSourceA), 5, 6.5, 0, 1.5, 1,
                      {{0, 0}, {0.01, 1}, {1.49, 1}, {1.5, 0}})},
        {"no playable sound before source 0", {twoSeconds, segmentClip(2, segmentSourceA, 0.25, 2, 0.5)}, {}, {}, 1,
         AudioSegment(Owner::clip(uuid(2)), uuid(segmentSourceA), 0, 2, 1.75, 3.75, 1,
                      {{1.75, 0}, {1.76, 0.52}, {2, 1}, {3.74, 1}, {3.75, 0}})},
        {"audio item cut at the timeline's end", {twoSeconds}, {EditAudioItem(uuid(5), uuid(segmentSourceA), 1, 0, 5, 2, 0.8)},
         {}, 1, AudioSegment(Owner::audioItem(uuid(5)), uuid(segmentSourceA), 0, 2, 1, 2, 2, {{1, 0}, {1.01, 0.8}, {2, 0.8}})},
        {"a muted item still plays", {twoSeconds}, {EditAudioItem(uuid(5), uuid(segmentSourceA), 0.5, 0, 1, 1, 0)}, {}, 1,
         AudioSegment(Owner::audioItem(uuid(5)), uuid(segmentSourceA), 0, 1, 0.5, 1.5, 1,
                      {{0.5, 0}, {0.51, 0}, {1.49, 0}, {1.5, 0}})},
    };
    for (const SegmentCase& c : cases) {
        EditProject project;
        project.clips = c.clips;
        project.audio = c.audio;
        const std::vector<AudioSegment> segments = audioSegments(project, c.sourceAudio);
        // Guards the index on the next line; a failure ends the whole test, so the cases after it
        // do not run.
        ASSERT_GT(segments.size(), c.segment) << c.name;
        const AudioSegment& segment = segments[c.segment];
        EXPECT_EQ(segment.owner, c.expected.owner) << c.name;
        EXPECT_EQ(segment.source, c.expected.source) << c.name;
        EXPECT_NEAR(segment.sourceStart, c.expected.sourceStart, 1e-9) << c.name;
        EXPECT_NEAR(segment.sourceEnd, c.expected.sourceEnd, 1e-9) << c.name;
        EXPECT_NEAR(segment.timelineStart, c.expected.timelineStart, 1e-9) << c.name;
        EXPECT_NEAR(segment.timelineEnd, c.expected.timelineEnd, 1e-9) << c.name;
        EXPECT_EQ(segment.speed, c.expected.speed) << c.name;
        expectEnvelope(segment.envelope, c.expected.envelope, c.name);
    }
}

TEST(AudioSegments, OrderAndDroppedOwners)
{
    EditProject project;
    // The clips make a 4 s timeline, which is the end the first audio item almost touches.
    project.clips = {segmentClip(1, segmentSourceA, 0, 2), segmentClip(2, segmentSourceA, 4, 6)};
    project.audio = {EditAudioItem(uuid(5), uuid(segmentSourceB), 4 - 0.5e-6, 0, 1, 1, 1), // under 1e-6 s before the end
                     EditAudioItem(uuid(6), uuid(segmentSourceB), 1, 0, 1, 1, 1)};
    project.videos = {EditVideoLayer(uuid(7), uuid(segmentSourceB), 0, 0, 1, 1, 1, 1, 0.5, 0.5, 1)};
    // Source A has no sound where clip 1 plays.
    const std::vector<AudioSegment> segments = audioSegments(project, {{uuid(segmentSourceA), {3, 10}}});
    std::vector<AudioSegment::Owner> owners;
    for (const AudioSegment& segment : segments)
        owners.push_back(segment.owner);
    // Order goes by kind, not by time: the clip starts at 2 s, the audio item at 1 s and the layer
    // at 0 s. Source B is absent from the playable ranges and still plays.
    EXPECT_EQ(owners, (std::vector{AudioSegment::Owner::clip(uuid(2)), AudioSegment::Owner::audioItem(uuid(6)),
                                   AudioSegment::Owner::videoLayer(uuid(7))}));
    // Holds for each segment: its window is longer than 1e-6 s, its source range is speed times
    // that window, and its envelope starts and ends exactly on the window's edges.
    for (const AudioSegment& segment : segments) {
        EXPECT_GT(segment.timelineEnd - segment.timelineStart, 1e-6);
        EXPECT_NEAR(segment.sourceEnd - segment.sourceStart, segment.speed * (segment.timelineEnd - segment.timelineStart),
                    1e-9);
        EXPECT_EQ(segment.envelope.front().time, segment.timelineStart);
        EXPECT_EQ(segment.envelope.back().time, segment.timelineEnd);
    }
}

// Earlier clip E shows source A 10 ... 12 (timeline 0 ... 2), later clip L source B
// 20 ... 22 (timeline 2 ... 4).
TEST(BridgedClips, WidenTheEarlierTailOrTheLaterLead)
{
    struct Case {
        std::string name;
        SourceAudio sourceAudio;
        double earlierVolume;
        std::vector<EditWord> wordsOfA;
        double tail; // E's tail after bridging
        double lead; // L's lead after bridging
        // Comes last with a default so that only the case with a muted later clip has to give it.
        double laterVolume = 1;
    };
    const auto audio = [](double aLo, double aHi, double bLo, double bHi) {
        return SourceAudio{{uuid(segmentSourceA), {aLo, aHi}}, {uuid(segmentSourceB), {bLo, bHi}}};
    };
    // A bridge covers the gap plus 0.01 s of overlap: sound starting at 20.1 leaves 0.1 s open
    // after the cut, so the tail becomes 0.11. Playable sound, or a word at the out point, can
    // shorten it: with source A ending at 12.04 the tail is only 0.04. Both sources need a known
    // playable range, unlike for plain playback.
    const Case cases[] = {
        {"later sound starts 0.1 s late: the tail runs 0.01 s into it", audio(0, 100, 20.1, 100), 1, {}, 0.11, 0},
        {"earlier sound ends 0.1 s early: the lead starts 0.01 s before it", audio(0, 11.9, 0, 100), 1, {}, 0, 0.11},
        {"the lead is held to the playable range", audio(0, 11.9, 19.95, 100), 1, {}, 0, 0.05},
        {"the tail is held to its room", audio(0, 12.04, 20.1, 100), 1, {}, 0.04, 0},
        {"a gap of 0.002 s or less is left alone", audio(0, 100, 20.0015, 100), 1, {}, 0, 0},
        {"a muted clip is never widened", audio(0, 100, 20.1, 100), 0, {}, 0, 0},
        {"nor is one next to a muted clip", audio(0, 11.9, 0, 100), 1, {}, 0, 0, 0},
        {"no room: a word starts at the out point", audio(0, 100, 20.1, 100), 1, {EditWord("next", 12, 12.5)}, 0, 0},
        {"a source without playable range: no bridging", SourceAudio{{uuid(segmentSourceA), {0, 100}}}, 1, {}, 0, 0},
        {"no playable ranges at all", {}, 1, {}, 0, 0},
    };
    for (const Case& c : cases) {
        EditProject project;
        project.clips = {segmentClip(1, segmentSourceA, 10, 12, 0, 0, c.earlierVolume), segmentClip(2, segmentSourceB, 20, 22, 0, 0, c.laterVolume)};
        if (!c.wordsOfA.empty())
            project.transcripts.set(uuid(segmentSourceA), c.wordsOfA);
        // Bridging works on placements, so the timeline has to be laid out first, from the clips
        // as stored.
        const Timeline laid = timeline(project);
        const std::vector<EditClip> clips = bridgedClips(project, laid.placements, c.sourceAudio, laid.duration);
        ASSERT_EQ(clips.size(), 2u) << c.name;
        EXPECT_NEAR(clips[0].audioTail, c.tail, 1e-9) << c.name;
        EXPECT_NEAR(clips[1].audioLead, c.lead, 1e-9) << c.name;
        // The outer sides do not touch the cut and must stay as they were.
        EXPECT_EQ(clips[0].audioLead, 0) << c.name;
        EXPECT_EQ(clips[1].audioTail, 0) << c.name;
    }
}

TEST(BridgedClips, TheSegmentsPlayTheBridgedSound)
{
    EditProject project;
    project.clips = {segmentClip(1, segmentSourceA, 10, 12), segmentClip(2, segmentSourceB, 20, 22)};
    // No call to bridgedClips is needed here: audioSegments bridges by itself when it is given the
    // playable ranges.
    const std::vector<AudioSegment> segments =
        audioSegments(project, {{uuid(segmentSourceA), {0, 100}}, {uuid(segmentSourceB), {20.1, 100}}});
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_NEAR(segments[0].timelineEnd, 2.11, 1e-9);
    EXPECT_NEAR(segments[1].timelineStart, 2.1, 1e-9);
    // The overlap runs from 2.1 to 2.11, so its middle is a time at which both sounds must be
    // audible.
    EXPECT_GT(segments[0].gainAt(2.105), 0);
    EXPECT_GT(segments[1].gainAt(2.105), 0);
    EXPECT_EQ(project.clips[0].audioTail, 0); // the project is left alone
}

TEST(BridgedClips, AnotherClipOfTheSourceLimitsTheTail)
{
    // A third clip of source A shows 12.05 onwards, so E's tail may not reach past 12.05.
    EditProject project;
    // Clip 3 is not next to clip 1 on the timeline; it limits the tail because its source range
    // begins 0.05 s after clip 1's out point. Without it the tail would be 0.11.
    project.clips = {segmentClip(1, segmentSourceA, 10, 12), segmentClip(2, segmentSourceB, 20, 22), segmentClip(3, segmentSourceA, 12.05, 13)};
    const SourceAudio sourceAudio{{uuid(segmentSourceA), {0, 100}}, {uuid(segmentSourceB), {20.1, 100}}};
    const Timeline laid = timeline(project);
    const std::vector<EditClip> clips = bridgedClips(project, laid.placements, sourceAudio, laid.duration);
    EXPECT_NEAR(clips[0].audioTail, 0.05, 1e-9);
    // The gap left (0.05 s) is bridged from the later side, whose playable sound starts
    // at 20.1: its lead can only reach back to there.
    EXPECT_EQ(clips[1].audioLead, 0);
}

} // namespace
} // namespace YDVideoEditModel::test
