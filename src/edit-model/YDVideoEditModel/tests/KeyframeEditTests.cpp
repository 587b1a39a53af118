// The keyframe tool's edits on a project.

#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/tests/Fixtures.h"
#include "edit-model/YDVideoEditModel/values/EditError.h"

namespace YDVideoEditModel::test {
namespace {

EditClip keyedClip(int id, double in, double out, double speed = 1, double lead = 0, double tail = 0)
{
    return EditClip{.id = uuid(id), .source = uuid(900), .inPoint = in, .outPoint = out, .speed = speed,
                    .audioLead = lead, .audioTail = tail};
}

EditText keyframedText(int id, double start, double end)
{
    return EditText(uuid(id), QStringLiteral("t"), start, end, 0.5, 0.5, 1, EditTextFont::system,
                    EditTextStyle::plain, QStringLiteral("#FFFFFF"));
}

// A clip of 10 s at speed 1, then one at speed 2 (source 3 ... 9) from 10 s; a text
// from 2 to 4; an image that fills the frame; a video layer.
EditProject keyedProject()
{
    EditProject project;
    project.clips = {keyedClip(1, 0, 10), keyedClip(2, 3, 9, 2)};
    project.texts = {keyframedText(3, 2, 4)};
    EditImage filling(uuid(4), uuid(800), 0, 5, 0.3, 0.3, 0.4);
    filling.fillsFrame = true;
    filling.keyframes = EditKeyframes{EditKeyframe(0, 0.3, 0.3, 0.4, 1, EditEase::smooth)};
    project.images = {filling};
    project.videos = {EditVideoLayer(uuid(5), uuid(901), 1, 2, 6, 2, 1, 1, 0.5, 0.5, 0.5)};
    return project;
}

TEST(KeyframeEdits, KeyframeClockOfEachItemKind)
{
    const auto p = keyedProject();
    EXPECT_EQ(p.keyframeTime(KeyframeTarget::clip(uuid(2)), 11), (ItemKeyframeTime{5, 3, 9}));
    EXPECT_EQ(p.keyframeTime(KeyframeTarget::text(uuid(3)), 3), (ItemKeyframeTime{1, 0, 2}));
    EXPECT_EQ(p.keyframeTime(KeyframeTarget::video(uuid(5)), 2), (ItemKeyframeTime{4, 2, 6}));
    try {
        p.keyframeTime(KeyframeTarget::text(uuid(5)), 2); // a video layer's id, asked as a text
        FAIL();
    } catch (const EditError& error) {
        EXPECT_EQ(error, EditError::unknownItem(uuid(5)));
    }

    const auto added = p.addingKeyframe(KeyframeTarget::clip(uuid(2)), 11);
    ASSERT_EQ(added.clips[1].keyframes.size(), 1u);
    EXPECT_EQ(added.clips[1].keyframes[0].time, 5);
}

TEST(KeyframeEdits, AddingChecksTheItemsRange)
{
    const auto p = keyedProject();
    const auto atEnd = p.addingKeyframe(KeyframeTarget::text(uuid(3)), 4 + 1e-7);
    EXPECT_EQ(atEnd.texts[0].keyframes[0].time, 2);
    try {
        p.addingKeyframe(KeyframeTarget::text(uuid(3)), 4.001);
        FAIL();
    } catch (const EditError& error) {
        EXPECT_EQ(error, EditError::keyframeOutsideItem());
    }

    // 0.01 s after an existing keyframe replaces it; fifty others refuse a new one.
    const auto twice = atEnd.addingKeyframe(KeyframeTarget::text(uuid(3)), 3.99);
    EXPECT_EQ(twice.texts[0].keyframes.size(), 1u);
    auto full = p;
    std::vector<EditKeyframe> fifty;
    for (int i = 0; i < 50; ++i)
        fifty.push_back(EditKeyframe(i * 0.1, 0.5, 0.5, 0.5, 1, EditEase::smooth));
    full.videos.mutate()[0].keyframes = fifty;
    EXPECT_THROW(full.addingKeyframe(KeyframeTarget::video(uuid(5)), 3.99), EditError);
}

TEST(KeyframeEdits, ChangingOneKeyframeGoesThroughTheItemsRules)
{
    auto p = keyedProject().addingKeyframe(KeyframeTarget::clip(uuid(1)), 2).addingKeyframe(KeyframeTarget::text(uuid(3)), 2);

    const auto faded = p.setKeyframeOpacity(KeyframeTarget::clip(uuid(1)), 0, 0.5);
    EXPECT_EQ(faded.clips[0].keyframes[0].opacity, 1);
    const auto big = p.setKeyframePose(KeyframeTarget::text(uuid(3)), 0, {0.2, 0.3, 10, 0.5});
    EXPECT_EQ(big.texts[0].keyframes[0].pose(), (KeyframePose{0.2, 0.3, 4, 0.5}));
    EXPECT_EQ(big.texts[0].size, 4);
    EXPECT_EQ(big.setKeyframeEase(KeyframeTarget::text(uuid(3)), 0, EditEase::hold).texts[0].keyframes[0].ease,
              EditEase::hold);

    // Removing the only keyframe leaves the text where the keyframe had put it.
    const auto removed = big.removeKeyframe(KeyframeTarget::text(uuid(3)), 0);
    EXPECT_TRUE(removed.texts[0].keyframes.empty());
    EXPECT_EQ(removed.texts[0].x, 0.2);
    EXPECT_EQ(removed.texts[0].size, 4);

    // A filling image's own place is not the first keyframe's.
    const auto moved = p.setKeyframePose(KeyframeTarget::image(uuid(4)), 0, {0.9, 0.9, 0.9, 1});
    EXPECT_EQ(moved.images[0].keyframes[0].x, 0.9);
    EXPECT_EQ(moved.images[0].x, 0.3);

    for (const int index : {-1, 1}) {
        try {
            p.removeKeyframe(KeyframeTarget::text(uuid(3)), index);
            FAIL();
        } catch (const EditError& error) {
            EXPECT_EQ(error, EditError::unknownItem(uuid(3)));
        }
    }
}

TEST(KeyframeEdits, PoseAtATimelineTime)
{
    auto p = keyedProject();
    p.clips.mutate()[1].keyframes = EditKeyframes{EditKeyframe(3, 0.5, 0.5, 1, 1, EditEase::linear),
                                                  EditKeyframe(7, 0.5, 0.5, 3, 1, EditEase::linear)};
    EXPECT_DOUBLE_EQ(p.clipPose(uuid(2), 11)->scale, 2); // source 5
    EXPECT_EQ(p.clipPose(uuid(2), 100)->scale, 3);       // past the item: the last keyframe
    EXPECT_EQ(p.textPose(uuid(3), 3), (KeyframePose{0.5, 0.5, 1, 1}));
    EXPECT_FALSE(p.imagePose(uuid(3), 3));
    EXPECT_TRUE(p.videoPose(uuid(5), 3));
}

TEST(KeyframeEdits, SetKeyframeWorksOnTheFoldedProjectWhenJLCutsAreHidden)
{
    EditProject p;
    p.jlCuts = false;
    p.clips = {keyedClip(1, 0, 2, 1, 0, 0.3), keyedClip(2, 5, 7, 1, 0.5, 0)};
    // On the folded timeline the second clip starts at 2.3 with source 4.5; 2.8 is its
    // source 5, the stored inPoint.
    const auto result = p.setKeyframe(KeyframeTarget::clip(uuid(2)), 2.8, VideoEditorFeatures::all);
    ASSERT_EQ(result.clips[1].keyframes.size(), 1u);
    EXPECT_EQ(result.clips[1].keyframes[0].time, 5);
    EXPECT_EQ(result.clips[1].audioLead, 0.5);
    EXPECT_EQ(result.clips[0].audioTail, 0.3);

    // With J and L cuts shown, the time is taken on the stored timeline.
    auto shown = p;
    shown.jlCuts = true;
    EXPECT_EQ(shown.setKeyframe(KeyframeTarget::clip(uuid(2)), 2.8, VideoEditorFeatures::all).clips[1].keyframes[0].time,
              5.8);
    EXPECT_EQ(shown.setKeyframe(KeyframeTarget::clip(uuid(2)), 2.8, VideoEditorFeatures()).clips[1].keyframes[0].time,
              5);
}

} // namespace
} // namespace YDVideoEditModel::test
