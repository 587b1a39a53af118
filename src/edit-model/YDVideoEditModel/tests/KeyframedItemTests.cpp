// Keyframe lists shared by clips and overlays: adding, shifting, cutting, and storing
// them on an item.

#include <cmath>

#include "edit-model/YDVideoEditModel/KeyframedItem.h"
#include "edit-model/YDVideoEditModel/tests/Fixtures.h"

namespace YDVideoEditModel::test {
namespace {

// The vertical centre is fixed at 0.5, so tests that need another y build the keyframe themselves.
EditKeyframe key(double time, double scale, EditEase ease = EditEase::smooth, double x = 0.5, double opacity = 1)
{
    return EditKeyframe(time, x, 0.5, scale, opacity, ease);
}

std::vector<double> times(std::span<const EditKeyframe> keyframes)
{
    std::vector<double> result;
    for (const auto& keyframe : keyframes)
        result.push_back(keyframe.time);
    return result;
}

// The pose an item shows without keyframes, passed as the fallback in the list tests below.
const KeyframePose base{0.5, 0.5, 1, 1};

TEST(KeyframeAdding, ReplacesEveryKeyframeWithinASixtiethKeepingTheFirstOnesTimeAndEase)
{
    auto kept = key(1, 2, EditEase::hold);
    kept.unknownFields = UnknownFields({{QStringLiteral("extra"), JSONValue::fromJson(Json(1))}});
    // The new time 1.01 is within 1/60 s (about 0.0167) of both 1 and 1.012. The keyframe at 1.012
    // is nearer, but the first in the list gives the time and ease.
    const std::vector<EditKeyframe> list{key(0, 1), kept, key(1.012, 3, EditEase::linear), key(3, 1)};

    const auto result = EditKeyframe::adding(list, 1.01, base);
    ASSERT_EQ(times(result), (std::vector<double>{0, 1, 3}));
    EXPECT_EQ(result[1].ease, EditEase::hold);
    EXPECT_EQ(result[1].scale, 2); // the pose shown at 1 is that keyframe's own
    // The result is a new keyframe put in the old one's place, so the old one's unknown keys are
    // not carried over.
    EXPECT_TRUE(result[1].unknownFields.isEmpty());

    // 0.02 s away is another keyframe, eased like the keyframe before it.
    const auto added = EditKeyframe::adding(std::vector<EditKeyframe>{key(0, 1, EditEase::linear), key(2, 3)}, 0.02, base);
    ASSERT_EQ(times(added), (std::vector<double>{0, 0.02, 2}));
    EXPECT_EQ(added[1].ease, EditEase::linear);
    // The new keyframe takes the pose already shown there, so adding it causes no jump: 1 + (3 -
    // 1) * 0.02 / 2 = 1.02.
    EXPECT_NEAR(added[1].scale, 1.02, 1e-12);

    const auto first = EditKeyframe::adding(std::vector<EditKeyframe>{key(2, 3, EditEase::hold)}, 1, base);
    // With no keyframe before it to take an ease from, the new one is smooth; the hold of the
    // later keyframe is not used.
    EXPECT_EQ(first[0].ease, EditEase::smooth);
    EXPECT_EQ(first[0].scale, 3); // before the first keyframe the item shows its pose

    const auto none = EditKeyframe::adding({}, 4, base);
    // An empty list has no pose to show, so the single new keyframe takes the base pose.
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].pose(), base);
}

TEST(KeyframeAdding, RefusesWhenFiftyOthersRemain)
{
    std::vector<EditKeyframe> list;
    for (int i = 0; i < 49; ++i)
        list.push_back(key(i, 1));
    // Forty-nine keyframes leave room for one more, so fifty is still allowed.
    EXPECT_EQ(EditKeyframe::adding(list, 100, base).size(), 50u);

    list.push_back(key(49, 1));
    try {
        // Time 100 is far from all of the times 0 ... 49, so nothing is replaced and the new
        // keyframe would be one too many.
        EditKeyframe::adding(list, 100, base);
        FAIL() << "added a 51st keyframe";
    } catch (const EditError& error) {
        EXPECT_EQ(error, EditError::limitReached(EditItemKind::keyframe));
    }
    // Replacing one of the fifty is no new keyframe.
    EXPECT_EQ(EditKeyframe::adding(list, 10.01, base).size(), 50u);

    EditText text;
    text.keyframes = list;
    // The item's own method is bound by the same limit and lets the error through to its caller.
    EXPECT_THROW(text.addingKeyframe(100), EditError);
}

TEST(KeyframeShifting, MovesOpacityAlwaysAndPositionOnlyWhenAsked)
{
    const std::vector<EditKeyframe> list{key(0, 1, EditEase::hold, 0.2, 0.5)};
    const KeyframePose oldPose{0.5, 0.5, 1, 1};
    const KeyframePose newPose{0.6, 0.4, 1.5, 0.8};

    const auto opacityOnly = EditKeyframe::shifting(list, false, newPose, oldPose);
    EXPECT_EQ(opacityOnly[0].x, 0.2);
    EXPECT_EQ(opacityOnly[0].scale, 1);
    // The change of pose is added to each keyframe, not multiplied: 0.5 + (0.8 - 1) = 0.3, where
    // scaling would give 0.4.
    EXPECT_NEAR(opacityOnly[0].opacity, 0.3, 1e-12);

    const auto all = EditKeyframe::shifting(list, true, newPose, oldPose);
    // With the flag set, place and scale move by their differences too: x by 0.1, y by -0.1 and
    // scale by 0.5. Time and ease stay as they were.
    EXPECT_NEAR(all[0].x, 0.3, 1e-12);
    EXPECT_NEAR(all[0].y, 0.4, 1e-12);
    EXPECT_NEAR(all[0].scale, 1.5, 1e-12);
    EXPECT_EQ(all[0].time, 0);
    EXPECT_EQ(all[0].ease, EditEase::hold);
}

TEST(KeyframeReplacing, CutsAListOnEitherSide)
{
    const std::vector<EditKeyframe> list{key(0, 1, EditEase::linear), key(2, 3)};

    // The keyframe at 0 goes, and a new one at the cut takes the pose shown there, 2, halfway from
    // 1 to 3. It also takes the ease of the keyframe that governed that stretch, so the rest plays
    // on at the same pace.
    const auto after = EditKeyframe::replacing(list, KeyframeSide::after, 1, 1e-6, base);
    ASSERT_EQ(times(after), (std::vector<double>{1, 2}));
    EXPECT_EQ(after[0].ease, EditEase::linear);
    EXPECT_DOUBLE_EQ(after[0].scale, 2);

    const auto before = EditKeyframe::replacing(list, KeyframeSide::before, 1, 1e-6, base);
    ASSERT_EQ(times(before), (std::vector<double>{0, 1}));
    EXPECT_EQ(before[1].ease, EditEase::smooth);
    EXPECT_DOUBLE_EQ(before[1].scale, 2);

    // The middle keyframe lies within the tolerance of 1e-6 from the cut, so it serves as the
    // boundary instead of getting a near twin beside it.
    const std::vector<EditKeyframe> near{key(0, 1), key(1.0000005, 2), key(2, 3)};
    for (const auto side : {KeyframeSide::before, KeyframeSide::after}) {
        const auto cut = EditKeyframe::replacing(near, side, 1, 1e-6, base);
        ASSERT_EQ(cut.size(), 2u);
        // The boundary is the last keyframe when the side before is replaced and the first for the
        // side after. Its time is set to exactly 1.
        EXPECT_EQ(cut[side == KeyframeSide::before ? 1 : 0].time, 1);
        // The exact 2 is the near keyframe's own scale; interpolating at 1 would fall just short
        // of it.
        EXPECT_EQ(cut[side == KeyframeSide::before ? 1 : 0].scale, 2);
    }
}

TEST(KeyframedItem, StoringHoldsPosesToTheItemsRangesAndSyncsTheFirstKeyframe)
{
    // These values lie outside the ranges on purpose, so each item below shows its own limits.
    const EditKeyframes wild{EditKeyframe(0, 1.5, -1, 10, 0.5, EditEase::smooth), key(1, 0.01)};

    const EditText text = EditText().withKeyframes(wild);
    EXPECT_EQ(text.keyframes[0].pose(), (KeyframePose{1, 0, 4, 0.5}));
    EXPECT_EQ(text.keyframes[1].scale, 0.25);
    // The text's own size and place follow its first keyframe after clamping, hence 4 and 1 and
    // not 10 and 1.5.
    EXPECT_EQ(text.size, 4);
    EXPECT_EQ(text.x, 1);

    const EditClip clip = EditClip().withKeyframes(wild);
    // A clip differs from a text in two ways: its opacity is forced to 1, and its scale may not go
    // below 1, where a text may shrink to 0.25.
    EXPECT_EQ(clip.keyframes[0].pose(), (KeyframePose{1, 0, 4, 1}));
    EXPECT_EQ(clip.keyframes[1].scale, 1);
    EXPECT_EQ(clip.zoom, 4);
    // A clip's picture is never see-through, whatever opacity a keyframe arrives with.
    const EditClip opaque =
        EditClip().withKeyframes(EditKeyframes{EditKeyframe(0, 0.5, 0.5, 1, std::nan(""), EditEase::smooth)});
    // Clamping would let a NaN through, so this holds only if the opacity is set outright.
    EXPECT_EQ(opaque.keyframes[0].opacity, 1);

    EditImage filling;
    filling.fillsFrame = true;
    filling = filling.withKeyframes(wild);
    EXPECT_EQ(filling.keyframes[0].scale, 1);
    EXPECT_EQ(filling.width, 1);
    // The width of 1 would be the same either way, but x tells: the first keyframe has 1, while
    // the filling image keeps its own 0.5.
    EXPECT_EQ(filling.x, 0.5);
    EXPECT_EQ(EditImage().withKeyframes(wild).width, 1);
    EXPECT_EQ(EditImage().withKeyframes(wild).x, 1);

    EditVideoLayer layer;
    layer.fillsFrame = true;
    layer = layer.withKeyframes(wild);
    EXPECT_EQ(layer.opacity, 0.5); // a filling layer still takes the opacity
    EXPECT_EQ(layer.x, 0.5);

    // An empty list leaves the item's own fields.
    EditText sized;
    sized.size = 2;
    EXPECT_EQ(sized.withKeyframes({}).size, 2);
}

TEST(KeyframedItem, SettingPoseShiftsTheAnimationAndStoresIt)
{
    EditClip clip;
    clip.zoom = 1.5;
    clip.keyframes = EditKeyframes{key(0, 1.5), key(1, 3.5)};
    // The zoom goes from 1.5 to 2, so both keyframes gain 0.5 and become 2 and 4. The clip's own
    // zoom is then synced with the first.
    const auto zoomed = clip.settingPose(true, {0.5, 0.5, 2, 1}, clip.basePose());
    EXPECT_EQ(zoomed.keyframes[0].scale, 2);
    EXPECT_EQ(zoomed.keyframes[1].scale, 4);
    EXPECT_EQ(zoomed.zoom, 2);

    const auto updated = clip.updatingKeyframes([](const EditKeyframes& list, const KeyframePose&) {
        auto copy = list;
        copy.erase(0);
        return copy;
    });
    EXPECT_EQ(updated.keyframes.size(), 1u);
    // With the first keyframe erased, the one at time 1 leads the list, and storing copies its
    // scale of 3.5 into the clip's zoom.
    EXPECT_EQ(updated.zoom, 3.5);
}

} // namespace
} // namespace YDVideoEditModel::test
