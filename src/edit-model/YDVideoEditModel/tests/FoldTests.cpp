// Folding J and L cuts into the clips.

#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/FoldMap.h"
#include "edit-model/YDVideoEditModel/tests/Fixtures.h"

namespace YDVideoEditModel::test {
namespace {

using Anchor = FoldMap::Anchor;

EditClip foldClip(int id, double in, double out, double lead = 0, double tail = 0, int source = 900)
{
    return EditClip{.id = uuid(id), .source = uuid(source), .inPoint = in, .outPoint = out, .audioLead = lead,
                    .audioTail = tail};
}

EditText foldText(int id, double start, double end)
{
    return EditText(uuid(id), QStringLiteral("t"), start, end, 0.5, 0.5, 1, EditTextFont::system,
                    EditTextStyle::plain, QStringLiteral("#FFFFFF"));
}

// Two clips of 2 s: the first with a tail of 0.3, the second with a lead of 0.5.
std::vector<EditClip> twoFoldClips()
{
    return {foldClip(1, 0, 2, 0, 0.3), foldClip(2, 5, 7, 0.5, 0)};
}

TEST(FoldMap, SpansAndLeadsLimitedToTheSource)
{
    const FoldMap map(twoFoldClips());
    ASSERT_EQ(map.spans.size(), 2u);
    EXPECT_EQ(map.spans[0], (FoldMap::Span{0, 2, 0, 2.3, 0}));
    EXPECT_EQ(map.spans[1].start, 2);
    EXPECT_EQ(map.spans[1].end, 4);
    EXPECT_DOUBLE_EQ(map.spans[1].foldedStart, 2.3);
    EXPECT_DOUBLE_EQ(map.spans[1].foldedEnd, 4.8);
    EXPECT_EQ(map.spans[1].lead, 0.5);

    // A lead reaching before the source's start is cut to what the source has.
    const std::vector<EditClip> early{foldClip(1, 0.2, 2, 0.5)};
    EXPECT_DOUBLE_EQ(FoldMap(early).spans[0].lead, 0.2);
    // Source seconds become timeline seconds at the clip's speed.
    auto fast = foldClip(1, 2, 4, 0.5, 0.4);
    fast.speed = 2;
    const auto fastSpan = FoldMap(std::vector<EditClip>{fast}).spans[0];
    EXPECT_EQ(fastSpan.end, 1);
    EXPECT_DOUBLE_EQ(fastSpan.foldedEnd, 1.45);
    EXPECT_EQ(fastSpan.lead, 0.25);
    EXPECT_TRUE(FoldMap(std::vector<EditClip>{}).spans.empty());
    EXPECT_EQ(FoldMap().folded(3, Anchor::end), 3);
}

TEST(FoldMap, MapsTimesBothWays)
{
    const FoldMap map(twoFoldClips());
    struct Case {
        double time;
        Anchor anchor;
        double expected;
    };
    for (const auto& c : {Case{2, Anchor::start, 2.8}, Case{2, Anchor::end, 2.3}, Case{1.8, Anchor::audioStart, 2.6},
                          Case{1.8, Anchor::start, 1.8}, Case{5, Anchor::start, 5.8}, Case{0, Anchor::end, 0}})
        EXPECT_NEAR(map.folded(c.time, c.anchor), c.expected, 1e-12) << c.time << " " << int(c.anchor);
    for (const auto& c : {Case{2.5, Anchor::start, 2}, Case{2.5, Anchor::end, 2}, Case{2.5, Anchor::audioStart, 1.7},
                          Case{2.1, Anchor::start, 2}, Case{2.8, Anchor::start, 2}, Case{5.8, Anchor::end, 5}})
        EXPECT_NEAR(map.unfolded(c.time, c.anchor), c.expected, 1e-12) << c.time << " " << int(c.anchor);
}

TEST(WithoutJLCuts, WithoutLeadsOrTailsOnlyTurnsTheSwitchOff)
{
    EditProject project;
    project.clips = {foldClip(1, 0, 2), foldClip(2, 3, 5)};
    project.texts = {foldText(3, 1, 3)};
    const auto folded = project.withoutJLCuts();
    EXPECT_FALSE(folded.jlCuts);
    EXPECT_TRUE(folded.clips.sharesStorageWith(project.clips));
    EXPECT_EQ(folded.texts, project.texts);
}

TEST(WithoutJLCuts, GrowsTheClipsAndMovesEverythingWithItsContent)
{
    EditProject project;
    project.clips = twoFoldClips();
    auto spanning = foldText(3, 0, 2);
    spanning.keyframes = EditKeyframes{EditKeyframe(0, 0.5, 0.5, 1, 1, EditEase::smooth),
                                       EditKeyframe(2, 0.5, 0.5, 2, 1, EditEase::smooth)};
    project.texts = {spanning};
    project.images = {EditImage(uuid(4), uuid(800), 2, 3, 0.5, 0.5, 0.5)};
    project.audio = {EditAudioItem(uuid(5), uuid(901), 1.8, 0, 1, 1, 1)};
    project.videos = {EditVideoLayer(uuid(6), uuid(902), 3, 0, 1, 1, 1, 1, 0.5, 0.5, 0.5)};

    const auto folded = project.withoutJLCuts();
    EXPECT_EQ(folded.clips[0].outPoint, 2.3);
    EXPECT_EQ(folded.clips[1].inPoint, 4.5);
    EXPECT_EQ(folded.clips[1].audioLead, 0);
    EXPECT_EQ(folded.clips[0].audioTail, 0);

    // A text over exactly the first clip keeps that clip's tail; its last keyframe moves
    // to its new end.
    EXPECT_EQ(folded.texts[0].start, 0);
    EXPECT_DOUBLE_EQ(folded.texts[0].end, 2.3);
    EXPECT_DOUBLE_EQ(folded.texts[0].keyframes[1].time, 2.3);
    EXPECT_DOUBLE_EQ(folded.images[0].start, 2.8);
    EXPECT_DOUBLE_EQ(folded.audio[0].start, 2.6);
    EXPECT_DOUBLE_EQ(folded.videos[0].start, 3.8);
}

TEST(WithoutJLCuts, KeyframesThatLandOnOneTimeCollapseToTheLast)
{
    EditProject project;
    project.clips = twoFoldClips();
    // Keyframes on the cut and a hair after it both land on the second clip's first
    // picture frame.
    auto over = foldText(3, 1, 3);
    over.keyframes = EditKeyframes{EditKeyframe(0, 0.2, 0.5, 1, 1, EditEase::smooth),
                                   EditKeyframe(1, 0.4, 0.5, 1, 1, EditEase::smooth),
                                   EditKeyframe(1.0000001, 0.6, 0.5, 1, 1, EditEase::smooth)};
    project.texts = {over};
    const auto folded = project.withoutJLCuts();
    const auto& keyframes = folded.texts[0].keyframes;
    ASSERT_EQ(keyframes.size(), 2u);
    EXPECT_EQ(keyframes[1].x, 0.6);
    EXPECT_EQ(folded.texts[0].x, 0.2); // stored through the text's own rules
}

} // namespace
} // namespace YDVideoEditModel::test
