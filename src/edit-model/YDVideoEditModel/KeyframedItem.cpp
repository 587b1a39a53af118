/*
 * Builds new keyframe lists for adding a keyframe, shifting every pose and cutting at a time, and
 * sets the rules by which each item type takes such a list. An item's addingKeyframe or
 * settingPose derives a list from its current keyframes, then hands it to
 * keyframed::withKeyframes, which holds each pose to the item's ranges and copies the first pose
 * into the item. The list functions do not clamp, so their results rely on that last step. Time
 * order matters throughout: adding and replacing sort their result, while shifting keeps the order
 * it was given.
 */
#include "edit-model/YDVideoEditModel/KeyframedItem.h"

#include <algorithm>
#include <cmath>

#include "edit-model/YDVideoEditModel/values/EditLimits.h"

namespace YDVideoEditModel {

namespace {

// Position uses the same range for every item; the scale range is passed in because scale means
// zoom, size or width depending on the item.
KeyframePose heldTo(const KeyframePose& pose, ClosedRange<double> scale, ClosedRange<double> opacity)
{
    return {EditLimits::unitRange.clamp(pose.x), EditLimits::unitRange.clamp(pose.y), scale.clamp(pose.scale),
            opacity.clamp(pose.opacity)};
}

// The ease of the last keyframe earlier than `time`, in list order; smooth without one.
EditEase easeBefore(std::span<const EditKeyframe> keyframes, double time)
{
    // There is no early exit, so the list must be sorted for the last match to be the nearest one.
    // The test is strict: with keyframes at 1, 2 and 3 and a time of 2, the ease comes from the
    // one at 1.
    EditEase ease = EditEase::smooth;
    for (const auto& keyframe : keyframes) {
        if (keyframe.time < time)
            ease = keyframe.ease;
    }
    return ease;
}

// Stable, so keyframes with equal times keep their list order.
void sortByTime(std::vector<EditKeyframe>& keyframes)
{
    std::stable_sort(keyframes.begin(), keyframes.end(),
                     [](const EditKeyframe& a, const EditKeyframe& b) { return a.time < b.time; });
}

} // namespace

KeyframePose KeyframedItem<EditClip>::held(const KeyframePose& pose)
{
    // Set, not clamped: a clamp would let a NaN opacity through.
    KeyframePose result = heldTo(pose, EditLimits::zoomRange, EditLimits::unitRange);
    result.opacity = 1;
    return result;
}

// Only the zoom is copied back; the position of the first keyframe stays in the keyframe list.
void KeyframedItem<EditClip>::takeFirstPose(EditClip& clip, const KeyframePose& first)
{
    clip.zoom = first.scale;
}

KeyframePose KeyframedItem<EditText>::held(const KeyframePose& pose)
{
    return heldTo(pose, EditLimits::textSizeRange, EditLimits::unitRange);
}

// Opacity is not copied back to the text; it stays in the keyframes.
void KeyframedItem<EditText>::takeFirstPose(EditText& text, const KeyframePose& first)
{
    text.x = first.x;
    text.y = first.y;
    text.size = first.scale;
}

KeyframePose KeyframedItem<EditImage>::held(const KeyframePose& pose)
{
    return heldTo(pose, EditLimits::pictureWidthRange, EditLimits::unitRange);
}

void KeyframedItem<EditImage>::takeFirstPose(EditImage& image, const KeyframePose& first)
{
    // An image that fills the frame keeps its own position and width, although its keyframes still
    // store theirs.
    if (image.fillsFrame)
        return;
    image.x = first.x;
    image.y = first.y;
    image.width = first.scale;
}

KeyframePose KeyframedItem<EditVideoLayer>::held(const KeyframePose& pose)
{
    return heldTo(pose, EditLimits::pictureWidthRange, EditLimits::unitRange);
}

void KeyframedItem<EditVideoLayer>::takeFirstPose(EditVideoLayer& layer, const KeyframePose& first)
{
    // Must come before the fillsFrame test: a layer that fills the frame ignores position and
    // width but still takes the opacity.
    layer.opacity = first.opacity;
    if (layer.fillsFrame)
        return;
    layer.x = first.x;
    layer.y = first.y;
    layer.width = first.scale;
}

SharedList<EditKeyframe> EditKeyframe::adding(std::span<const EditKeyframe> keyframes, double time,
                                              const KeyframePose& base)
{
    const EditKeyframe* replaced = nullptr;
    std::vector<EditKeyframe> kept;
    kept.reserve(keyframes.size() + 1);
    for (const auto& keyframe : keyframes) {
        // Every keyframe within the tolerance goes, but only the first is remembered. With
        // keyframes at 1.00, 1.01 and 2 and a new time of 1.012, the first two are dropped and the
        // new one lands at 1.00 with the first one's ease.
        if (std::abs(keyframe.time - time) <= sameTimeTolerance) {
            if (!replaced)
                replaced = &keyframe;
        } else {
            kept.push_back(keyframe);
        }
    }
    // Counted after the close keyframes are dropped, so a full list still accepts a keyframe that
    // replaces one.
    if (kept.size() >= static_cast<std::size_t>(EditLimits::maxKeyframes))
        throw EditError::limitReached(EditItemKind::keyframe);

    EditKeyframe added;
    added.time = replaced ? replaced->time : time;
    // A keyframe put between two others splits their movement, so it takes the ease already in
    // force there. Before the first keyframe that is smooth.
    added.ease = replaced ? replaced->ease : easeBefore(keyframes, time);
    // Sampled from the original list, not `kept`, which may have lost the replaced keyframe, and
    // at the final time, not the requested one. The base pose counts only when the list is empty.
    added = added.withPose(KeyframePose::interpolate(keyframes, added.time, base));
    kept.push_back(std::move(added));
    sortByTime(kept);
    return kept;
}

SharedList<EditKeyframe> EditKeyframe::shifting(std::span<const EditKeyframe> keyframes, bool movesPosition,
                                                const KeyframePose& newPose, const KeyframePose& oldPose)
{
    std::vector<EditKeyframe> shifted(keyframes.begin(), keyframes.end());
    for (auto& keyframe : shifted) {
        // Adds a difference instead of setting a value, so the movement between keyframes
        // survives: going from 0.4 to 0.5 turns x values 0.2 and 0.6 into 0.3 and 0.7. Poses
        // pushed out of range are cut back later by withKeyframes, so the opposite shift may not
        // restore them.
        if (movesPosition) {
            keyframe.x += newPose.x - oldPose.x;
            keyframe.y += newPose.y - oldPose.y;
            keyframe.scale += newPose.scale - oldPose.scale;
        }
        keyframe.opacity += newPose.opacity - oldPose.opacity;
    }
    return shifted;
}

SharedList<EditKeyframe> EditKeyframe::replacing(std::span<const EditKeyframe> keyframes, KeyframeSide side,
                                                 double time, double tolerance, const KeyframePose& base)
{
    std::vector<EditKeyframe> kept;
    kept.reserve(keyframes.size() + 1);
    bool onTime = false;
    for (const auto& keyframe : keyframes) {
        // With side `after`, time 5 and tolerance 0.1, a keyframe at 4.8 is dropped, one at 4.95
        // is kept and moved to 5, and one at 7 stays.
        const bool farSide = side == KeyframeSide::after ? keyframe.time < time - tolerance
                                                         : keyframe.time > time + tolerance;
        if (farSide)
            continue;
        kept.push_back(keyframe);
        if (std::abs(keyframe.time - time) <= tolerance) {
            kept.back().time = time;
            onTime = true;
        }
    }
    if (!onTime) {
        EditKeyframe added;
        added.time = time;
        // After a cut the new keyframe opens the rest of a movement and needs its ease. Before a
        // cut it is the last one, so its ease leads nowhere.
        added.ease = side == KeyframeSide::after ? easeBefore(keyframes, time) : EditEase::smooth;
        // Interpolates over the full list, because `kept` has lost the neighbour across the cut
        // that shapes the pose at this time.
        kept.push_back(added.withPose(KeyframePose::interpolate(keyframes, time, base)));
    }
    // The added keyframe was appended at the end, yet for side `after` it belongs at the front.
    sortByTime(kept);
    return kept;
}

// The methods from here on forward to the keyframed templates, which choose the KeyframedItem
// rules by the type of `*this`.
EditClip EditClip::withKeyframes(SharedList<EditKeyframe> list) const
{
    return keyframed::withKeyframes(*this, std::move(list));
}
EditClip EditClip::addingKeyframe(double time) const
{
    return keyframed::addingKeyframe(*this, time);
}
EditClip EditClip::settingPose(bool movesPosition, const KeyframePose& newPose, const KeyframePose& oldPose) const
{
    return keyframed::settingPose(*this, movesPosition, newPose, oldPose);
}

// An empty list leaves the text's own x, y and size untouched, since there is no first pose to
// copy.
EditText EditText::withKeyframes(SharedList<EditKeyframe> list) const
{
    return keyframed::withKeyframes(*this, std::move(list));
}
EditText EditText::addingKeyframe(double time) const
{
    return keyframed::addingKeyframe(*this, time);
}
EditText EditText::settingPose(bool movesPosition, const KeyframePose& newPose, const KeyframePose& oldPose) const
{
    return keyframed::settingPose(*this, movesPosition, newPose, oldPose);
}

EditImage EditImage::withKeyframes(SharedList<EditKeyframe> list) const
{
    return keyframed::withKeyframes(*this, std::move(list));
}
EditImage EditImage::addingKeyframe(double time) const
{
    return keyframed::addingKeyframe(*this, time);
}
EditImage EditImage::settingPose(bool movesPosition, const KeyframePose& newPose, const KeyframePose& oldPose) const
{
    return keyframed::settingPose(*this, movesPosition, newPose, oldPose);
}

EditVideoLayer EditVideoLayer::withKeyframes(SharedList<EditKeyframe> list) const
{
    return keyframed::withKeyframes(*this, std::move(list));
}
// The time is on the layer's own clock, as EditProject::keyframeTime gives it, and is not checked
// against the in and out points here.
EditVideoLayer EditVideoLayer::addingKeyframe(double time) const
{
    return keyframed::addingKeyframe(*this, time);
}
EditVideoLayer EditVideoLayer::settingPose(bool movesPosition, const KeyframePose& newPose,
                                           const KeyframePose& oldPose) const
{
    return keyframed::settingPose(*this, movesPosition, newPose, oldPose);
}

} // namespace YDVideoEditModel
