// Edits made on the folded copy, carried back to the project with J and L cuts.

#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/tests/Fixtures.h"
#include "edit-model/YDVideoEditModel/values/EditError.h"

namespace YDVideoEditModel::test {
namespace {

EditClip throughClip(int id, double in, double out, double lead = 0, double tail = 0, int source = 900)
{
    return EditClip{.id = uuid(id), .source = uuid(source), .inPoint = in, .outPoint = out, .audioLead = lead,
                    .audioTail = tail};
}

EditText throughText(int id, double start, double end)
{
    return EditText(uuid(id), QStringLiteral("t"), start, end, 0.5, 0.5, 1, EditTextFont::system,
                    EditTextStyle::plain, QStringLiteral("#FFFFFF"));
}

// Two clips of different sources: a tail of 0.3 on the first, a lead of 0.5 on the
// second; a keyframed text, an image, an audio item and a video layer over them.
EditProject storedProject()
{
    EditProject project;
    project.jlCuts = false;
    project.clips = {throughClip(1, 0, 2, 0, 0.3), throughClip(2, 5, 7, 0.5, 0, 901)};
    auto keyed = throughText(3, 0, 2);
    keyed.keyframes = EditKeyframes{EditKeyframe(0, 0.5, 0.5, 1, 1, EditEase::smooth),
                                    EditKeyframe(2, 0.5, 0.5, 2, 1, EditEase::linear)};
    project.texts = {keyed};
    project.images = {EditImage(uuid(4), uuid(800), 2, 3, 0.5, 0.5, 0.5)};
    project.audio = {EditAudioItem(uuid(5), uuid(902), 1.8, 0, 1, 1, 1)};
    project.videos = {EditVideoLayer(uuid(6), uuid(903), 3.5, 0, 1, 1, 1, 1, 0.5, 0.5, 0.5)};
    return project;
}

template <typename Change>
std::function<EditProject(const EditProject&)> editing(Change change)
{
    return [change](const EditProject& project) {
        EditProject copy = project;
        change(copy);
        return copy;
    };
}

TEST(ApplyingThroughFold, AnEditThatChangesNothingGivesBackTheReceiver)
{
    const auto project = storedProject();
    EXPECT_EQ(project.applyingThroughFold([](const EditProject& folded) { return folded; }), project);
    auto withCuts = project;
    withCuts.jlCuts = true;
    EXPECT_EQ(withCuts.applyingThroughFold([](const EditProject& folded) { return folded; }), withCuts);
}

TEST(ApplyingThroughFold, KeepsUntouchedEdgesAndDropsMovedOnes)
{
    const auto project = storedProject();
    // Trimming the second clip's start in the folded view drops its lead.
    const auto trimmed = project.applyingThroughFold(editing([](EditProject& folded) {
        folded.clips.mutate()[1].inPoint = 4.8;
    }));
    EXPECT_EQ(trimmed.clips[1].inPoint, 4.8);
    EXPECT_EQ(trimmed.clips[1].audioLead, 0);
    EXPECT_EQ(trimmed.clips[0], project.clips[0]); // untouched: its tail comes back
    EXPECT_FALSE(trimmed.jlCuts);

    // Two clips of one source whose folded starts coincide both get the first one back.
    EditProject twins;
    twins.jlCuts = false;
    twins.clips = {throughClip(1, 1, 3, 0.5), throughClip(2, 0.5, 2)};
    const auto restored = twins.applyingThroughFold([](const EditProject& folded) { return folded; });
    EXPECT_EQ(restored.clips[1].inPoint, 1);
    EXPECT_EQ(restored.clips[1].audioLead, 0.5);
    // Likewise for coinciding end edges.
    twins.clips = {throughClip(1, 0, 2, 0, 0.5), throughClip(2, 1, 2.5)};
    const auto ended = twins.applyingThroughFold([](const EditProject& folded) { return folded; });
    EXPECT_EQ(ended.clips[1].outPoint, 2);
    EXPECT_EQ(ended.clips[1].audioTail, 0.5);
}

TEST(ApplyingThroughFold, RestoredEdgesYieldToTooShortClipsAndToFootageAnotherClipNowShows)
{
    EditProject project;
    project.jlCuts = false;
    project.clips = {throughClip(1, 2, 4, 0.5), throughClip(2, 0, 1)}; // one source; folded: 1.5 ... 4 and 0 ... 1

    // Cutting the first clip down to its folded lead: its start edge is untouched, but
    // restoring it would leave 0.02 s of picture, so neither edge comes back.
    const auto cut = project.applyingThroughFold(editing([](EditProject& folded) {
        folded.clips.mutate()[0].outPoint = 2.02;
    }));
    EXPECT_EQ(cut.clips[0].inPoint, 1.5);
    EXPECT_EQ(cut.clips[0].outPoint, 2.02);
    EXPECT_EQ(cut.clips[0].audioLead, 0);

    // Lengthening the second clip to 1.8 shows footage the first clip's lead plays: the
    // restored lead is pulled back to the room left, 2 - 1.8.
    const auto longer = project.applyingThroughFold(editing([](EditProject& folded) {
        folded.clips.mutate()[1].outPoint = 1.8;
    }));
    EXPECT_EQ(longer.clips[0].inPoint, 2);
    EXPECT_NEAR(longer.clips[0].audioLead, 0.2, 1e-12);
}

TEST(ApplyingThroughFold, SwitchingJLCutsOnKeepsOnlyTheSwitch)
{
    const auto project = storedProject();
    const auto result = project.applyingThroughFold(editing([](EditProject& folded) {
        folded.jlCuts = true;
        folded.clips.mutate()[0].volume = 0;
    }));
    auto expected = project;
    expected.jlCuts = true;
    EXPECT_EQ(result, expected);

    // With the receiver's switch already on, the edit is carried back as usual.
    const auto kept = expected.applyingThroughFold(editing([](EditProject& folded) {
        folded.jlCuts = true;
        folded.clips.mutate()[0].volume = 0;
    }));
    EXPECT_EQ(kept.clips[0].volume, 0);
    EXPECT_TRUE(kept.jlCuts);
}

TEST(ApplyingThroughFold, PassesTheEditsErrorOn)
{
    const auto project = storedProject();
    EXPECT_THROW(project.applyingThroughFold([](const EditProject&) -> EditProject {
        throw EditError::noClipAtTime();
    }),
                 EditError);
}

TEST(ApplyingThroughFold, MovedItemsUnfoldThroughTheNewMap)
{
    const auto project = storedProject();
    const auto result = project.applyingThroughFold(editing([](EditProject& folded) {
        // The audio item to before the second clip's picture, inside its lead.
        folded.audio.mutate()[0].start = 2.4;
        // The text's end inside the first clip's tail, its start too: it collapses.
        folded.texts.mutate()[0].start = 2.05;
        folded.texts.mutate()[0].end = 2.2;
        // The video layer past the end of the timeline.
        folded.videos.mutate()[0].start = 10;
    }));
    EXPECT_NEAR(result.audio[0].start, 1.6, 1e-12);
    EXPECT_EQ(result.texts[0].start, 2);
    EXPECT_NEAR(result.texts[0].end, 2.1, 1e-12);
    EXPECT_EQ(result.videos[0].start, 3); // ends at the timeline's end (4)
    EXPECT_EQ(result.images[0].start, project.images[0].start);
    EXPECT_EQ(result.images[0].end, project.images[0].end);
    EXPECT_EQ(result.images[0].track, 2); // the moved layer settled every overlay on a track
}

TEST(ApplyingThroughFold, UnmovedLayersKeepTheirStartPastTheEnd)
{
    auto project = storedProject();
    project.videos.mutate()[0].start = 3.8; // runs to 4.8, past the timeline's end at 4
    const auto result = project.applyingThroughFold(editing([](EditProject& folded) {
        folded.clips.mutate()[0].volume = 0.5;
    }));
    EXPECT_EQ(result.videos[0].start, 3.8);
    EXPECT_EQ(result.clips[0].volume, 0.5);

    // A moved layer longer than the whole timeline starts at its start.
    project.videos.mutate()[0].outPoint = 5;
    const auto moved = project.applyingThroughFold(editing([](EditProject& folded) {
        folded.videos.mutate()[0].start = 1;
    }));
    EXPECT_EQ(moved.videos[0].start, 0);
}

TEST(ApplyingThroughFold, ChangedAnimationKeepsStoredKeyframeTimesWhereItsStartStayed)
{
    const auto project = storedProject();
    // The edit trims the first clip (so the map changes) and moves the text's first
    // keyframe: its keyframes on the folded times take back their stored times.
    const auto result = project.applyingThroughFold(editing([](EditProject& folded) {
        folded.clips.mutate()[0].inPoint = 0.5;
        auto& keyframes = folded.texts.mutate()[0].keyframes.mutate();
        keyframes[0].x = 0.1;
    }));
    const auto& keyed = result.texts[0];
    EXPECT_EQ(keyed.start, 0);
    EXPECT_EQ(keyed.end, 2);
    ASSERT_EQ(keyed.keyframes.size(), 2u);
    EXPECT_EQ(keyed.keyframes[0].x, 0.1);
    EXPECT_EQ(keyed.keyframes[1].time, 2);
    EXPECT_EQ(result.clips[0].inPoint, 0.5);
    EXPECT_EQ(result.clips[0].audioTail, 0.3); // its end edge was left alone
}

TEST(ApplyingThroughFold, AudioUnfoldedBeforeZeroIsTrimmed)
{
    EditProject project;
    project.jlCuts = false;
    project.clips = {throughClip(1, 1, 3, 0.5)};
    project.audio = {EditAudioItem(uuid(5), uuid(902), 1, 2, 4, 2, 1)};
    const auto result = project.applyingThroughFold(editing([](EditProject& folded) {
        folded.audio.mutate()[0].start = 0.25; // folded lead 0.5: unfolds to -0.25
    }));
    EXPECT_EQ(result.audio[0].start, 0);
    EXPECT_EQ(result.audio[0].inPoint, 2.5);
}

TEST(ApplyingThroughFold, UntouchedAnimationComesBackAsStoredAndFitted)
{
    const auto project = storedProject();
    // The edit only lengthens the text: its keyframes come back as stored, fitted to the
    // new length.
    const auto result = project.applyingThroughFold(editing([](EditProject& folded) {
        folded.texts.mutate()[0].end = 4.3; // 3.5 unfolded
    }));
    const auto& keyed = result.texts[0];
    EXPECT_EQ(keyed.start, 0);
    EXPECT_EQ(keyed.end, 3.5);
    // The length changed, but the stored keyframes at 0 and 2 already fit 0 ... 3.5.
    EXPECT_EQ(keyed.keyframes, project.texts[0].keyframes);

    // Shortening keeps what lies in the new span and cuts the rest.
    const auto shorter = project.applyingThroughFold(editing([](EditProject& folded) {
        folded.texts.mutate()[0].end = 1;
    }));
    ASSERT_EQ(shorter.texts[0].end, 1);
    ASSERT_EQ(shorter.texts[0].keyframes.size(), 2u);
    EXPECT_EQ(shorter.texts[0].keyframes[1].time, 1);
    EXPECT_EQ(shorter.texts[0].keyframes[1].scale, 2); // the stored keyframe, held at the end

    // Slid, unchanged, to end in the second clip's lead, the text ends at that clip's
    // picture: the stored animation comes back cut to the shorter span.
    const auto slid = project.applyingThroughFold(editing([](EditProject& folded) {
        folded.texts.mutate()[0].start = 0.5;
        folded.texts.mutate()[0].end = 2.8;
    }));
    EXPECT_EQ(slid.texts[0].start, 0.5);
    EXPECT_EQ(slid.texts[0].end, 2);
    ASSERT_EQ(slid.texts[0].keyframes.size(), 2u);
    EXPECT_EQ(slid.texts[0].keyframes[0], project.texts[0].keyframes[0]);
    EXPECT_EQ(slid.texts[0].keyframes[1].time, 1.5);
}

TEST(ApplyingThroughFold, ChangedVideoLayersAreSettledOnTracks)
{
    auto project = storedProject();
    project.videos = {EditVideoLayer(uuid(6), uuid(903), 0, 0, 1, 1, 1, 1, 0.5, 0.5, 0.5),
                      EditVideoLayer(uuid(7), uuid(904), 3, 0, 0.5, 1, 1, 1, 0.5, 0.5, 0.5)};
    const auto result = project.applyingThroughFold(editing([](EditProject& folded) {
        folded.videos.mutate()[1].start = 0.2; // now over the first layer on track 1
    }));
    EXPECT_EQ(result.videos[0].track, 1);
    EXPECT_EQ(result.videos[1].track, 2);

    // Only lengthened, over the second layer: it is the lengthened one that moves up.
    const auto lengthened = project.applyingThroughFold(editing([](EditProject& folded) {
        folded.videos.mutate()[0].outPoint = 4;
    }));
    EXPECT_EQ(lengthened.videos[0].track, 2);
    EXPECT_EQ(lengthened.videos[1].track, 1);
}

} // namespace
} // namespace YDVideoEditModel::test
