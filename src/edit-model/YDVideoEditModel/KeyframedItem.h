#pragma once
// The keyframe rules that clips, texts, images and video layers share: the pose an item
// has without keyframes, the ranges every keyframe pose is held to, and how the first
// keyframe sets the item's own position and size. Each item's withKeyframes,
// addingKeyframe, settingPose and updatingKeyframes are written once against this.

#include "edit-model/YDVideoEditModel/EditClip.h"
#include "edit-model/YDVideoEditModel/Keyframes.h"
#include "edit-model/YDVideoEditModel/Overlays.h"
#include "edit-model/YDVideoEditModel/values/EditError.h"

namespace YDVideoEditModel {

template <typename Item>
struct KeyframedItem;

template <>
struct KeyframedItem<EditClip> {
    static KeyframePose basePose(const EditClip& clip) { return clip.basePose(); }
    static KeyframePose held(const KeyframePose& pose);
    static void takeFirstPose(EditClip& clip, const KeyframePose& first);
};

template <>
struct KeyframedItem<EditText> {
    static KeyframePose basePose(const EditText& text) { return text.basePose(); }
    static KeyframePose held(const KeyframePose& pose);
    static void takeFirstPose(EditText& text, const KeyframePose& first);
};

template <>
struct KeyframedItem<EditImage> {
    static KeyframePose basePose(const EditImage& image) { return image.basePose(); }
    static KeyframePose held(const KeyframePose& pose);
    static void takeFirstPose(EditImage& image, const KeyframePose& first);
};

template <>
struct KeyframedItem<EditVideoLayer> {
    static KeyframePose basePose(const EditVideoLayer& layer) { return layer.basePose(); }
    static KeyframePose held(const KeyframePose& pose);
    static void takeFirstPose(EditVideoLayer& layer, const KeyframePose& first);
};

namespace keyframed {

// Stores the list with every pose held to the item's ranges and, when the list is not
// empty, the first keyframe's pose copied into the item. The order is left as given.
template <typename Item>
Item withKeyframes(const Item& item, SharedList<EditKeyframe> list)
{
    using Rules = KeyframedItem<Item>;
    Item copy = item;
    if (!list.empty()) {
        for (auto& keyframe : list.mutate())
            keyframe = keyframe.withPose(Rules::held(keyframe.pose()));
        Rules::takeFirstPose(copy, list.front().pose());
    }
    copy.keyframes = std::move(list);
    return copy;
}

template <typename Item>
Item addingKeyframe(const Item& item, double time)
{
    return withKeyframes(item, EditKeyframe::adding(item.keyframes, time, KeyframedItem<Item>::basePose(item)));
}

template <typename Item>
Item settingPose(const Item& item, bool movesPosition, const KeyframePose& newPose, const KeyframePose& oldPose)
{
    return withKeyframes(item, EditKeyframe::shifting(item.keyframes, movesPosition, newPose, oldPose));
}

} // namespace keyframed

} // namespace YDVideoEditModel
