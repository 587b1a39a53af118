// The keyframe tool's edits: adding keyframes at the playhead, changing and removing
// them by index, and the pose of any item at any time.

#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/KeyframedItem.h"
#include "edit-model/YDVideoEditModel/Timeline.h"
#include "edit-model/YDVideoEditModel/values/EditError.h"
#include "edit-model/YDVideoEditModel/values/EditLimits.h"

namespace YDVideoEditModel {

namespace {

// Returns an index, not a reference, because changingItem writes the new item back with list.set.
// The scan stops at the first match, and an empty list goes straight to the throw.
template <typename List>
std::size_t requireIndex(const List& list, const KeyframeTarget& target)
{
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].id == target.id)
            return i;
    }
    throw EditError::unknownItem(target.id);
}

// The project with the target's item replaced by change(item); throws unknownItem when
// its list has no item with the id.
template <typename Change>
EditProject changingItem(const EditProject& project, const KeyframeTarget& target, Change&& change)
{
    // Edits land in this copy. If the lookup or the change throws, the copy is dropped and the
    // caller's project stays as it was.
    EditProject result = project;
    auto replace = [&](auto& list) {
        const std::size_t index = requireIndex(list, target);
        list.set(index, change(list[index]));
    };
    // The four lists hold different item types, so `replace` is instantiated once for each, and
    // `change` must accept all four. That is why the callers pass lambdas taking `const auto&
    // item`.
    switch (target.kind) {
    case KeyframeTarget::Kind::text: replace(result.texts); break;
    case KeyframeTarget::Kind::image: replace(result.images); break;
    case KeyframeTarget::Kind::video: replace(result.videos); break;
    case KeyframeTarget::Kind::clip: replace(result.clips); break;
    }
    return result;
}

// The pointer points into the list, so it is good only while that list is alive and unmodified.
// Null means that no item has the id.
template <typename List>
auto findItem(const List& list, const QUuid& id) -> const typename List::value_type*
{
    for (const auto& item : list) {
        if (item.id == id)
            return &item;
    }
    return nullptr;
}

// Applies the transform to the keyframe at `index`, or throws for an index outside.
EditProject::KeyframesTransform atIndex(const KeyframeTarget& target, int index,
                                        std::function<void(std::vector<EditKeyframe>&, std::size_t)> change)
{
    // The target, index and change are captured by value, so the returned transform does not
    // depend on this call's arguments. The pose it is handed plays no part in edits by index.
    return [target, index, change = std::move(change)](const SharedList<EditKeyframe>& list, const KeyframePose&) {
        // Valid indexes run from 0 to size - 1: with three keyframes 2 passes and 3 throws, and an
        // empty list refuses every index. The error carries the item's id, not the index.
        if (index < 0 || static_cast<std::size_t>(index) >= list.size())
            throw EditError::unknownItem(target.id);
        SharedList<EditKeyframe> changed = list;
        change(changed.mutate(), static_cast<std::size_t>(index));
        return changed;
    };
}

} // namespace

// Texts and images count from their own start: a text from 4 to 10 asked at 6 gives {2, 0, 6}.
// Video layers and clips use bounds from inPoint to outPoint instead. The time is not clamped, so
// one outside the item comes back outside the bounds and the caller has to check it.
ItemKeyframeTime EditProject::keyframeTime(const KeyframeTarget& target, double time) const
{
    switch (target.kind) {
    case KeyframeTarget::Kind::text: {
        const auto* text = findItem(texts, target.id);
        if (!text)
            break;
        return {time - text->start, 0, text->end - text->start};
    }
    case KeyframeTarget::Kind::image: {
        const auto* image = findItem(images, target.id);
        if (!image)
            break;
        return {time - image->start, 0, image->end - image->start};
    }
    case KeyframeTarget::Kind::video: {
        const auto* layer = findItem(videos, target.id);
        if (!layer)
            break;
        return {layer->keyframeTime(time), layer->inPoint, layer->outPoint};
    }
    case KeyframeTarget::Kind::clip: {
        // A clip's start comes from the timeline built from this project, so it is looked up there
        // and not in the clip list.
        const auto placement = timeline(*this).placement(target.id);
        if (!placement)
            break;
        return {placement->clip.keyframeTime(time, placement->start), placement->clip.inPoint,
                placement->clip.outPoint};
    }
    }
    // Every `break` above ends here, so a missing item throws for all four kinds, unlike pose(),
    // which returns nothing.
    throw EditError::unknownItem(target.id);
}

// Expects a time already on the item's own clock and does not compare it with the item's bounds;
// addingKeyframe does that for a timeline time.
EditProject EditProject::addingKeyframeAtItemTime(const KeyframeTarget& target, double keyframeTime) const
{
    return changingItem(*this, target, [&](const auto& item) { return item.addingKeyframe(keyframeTime); });
}

EditProject EditProject::addingKeyframe(const KeyframeTarget& target, double time) const
{
    const auto [k, lower, upper] = keyframeTime(target, time);
    const double tolerance = EditLimits::timeTolerance;
    // A time just past an edge is let in and then clamped onto it: with bounds 0 to 6, a time of 6
    // plus half the tolerance is stored as 6. Without the clamp below, the keyframe would lie
    // outside the item.
    if (k < lower - tolerance || k > upper + tolerance)
        throw EditError::keyframeOutsideItem();
    return addingKeyframeAtItemTime(target, ClosedRange<double>{lower, upper}.clamp(k));
}

EditProject EditProject::setKeyframe(const KeyframeTarget& target, double time, VideoEditorFeatures features) const
{
    // Both the project's own flag and the feature must be on for the time to be used directly on
    // this project.
    if (jlCuts && features.contains(VideoEditorFeatures::jlCuts))
        return addingKeyframe(target, time);
    // The time was taken on the folded project the editor shows.
    return applyingThroughFold(
        [&](const EditProject& folded) { return folded.addingKeyframe(target, time); });
}

// The edits by index below all pass through here. The item is found first and the index is checked
// only when the transform runs, so an unknown item throws before the index is looked at.
EditProject EditProject::updatingKeyframes(const KeyframeTarget& target, const KeyframesTransform& transform) const
{
    return changingItem(*this, target, [&](const auto& item) { return item.updatingKeyframes(transform); });
}

EditProject EditProject::setKeyframePose(const KeyframeTarget& target, int index, const KeyframePose& pose) const
{
    // withPose replaces only the four pose values, so the keyframe keeps its time, and the list
    // its order.
    return updatingKeyframes(target, atIndex(target, index, [pose](std::vector<EditKeyframe>& list, std::size_t i) {
                                 list[i] = list[i].withPose(pose);
                             }));
}

EditProject EditProject::setKeyframeEase(const KeyframeTarget& target, int index, EditEase ease) const
{
    // The ease shapes the way from this keyframe to the next, so on the last keyframe it alters no
    // pose until another follows.
    return updatingKeyframes(target, atIndex(target, index, [ease](std::vector<EditKeyframe>& list, std::size_t i) {
                                 list[i].ease = ease;
                             }));
}

EditProject EditProject::setKeyframeOpacity(const KeyframeTarget& target, int index, double opacity) const
{
    // For a clip this value never reaches the JSON, since toJson leaves out opacity for the clip
    // key set.
    return updatingKeyframes(target,
                             atIndex(target, index, [opacity](std::vector<EditKeyframe>& list, std::size_t i) {
                                 list[i].opacity = opacity;
                             }));
}

EditProject EditProject::removeKeyframe(const KeyframeTarget& target, int index) const
{
    // Later keyframes move down one place: after removing index 0 of three, the old index 1 is 0.
    // Indexes taken before the call must not be reused.
    return updatingKeyframes(target, atIndex(target, index, [](std::vector<EditKeyframe>& list, std::size_t i) {
                                 list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                             }));
}

std::optional<KeyframePose> EditProject::pose(const KeyframeTarget& target, double time) const
{
    switch (target.kind) {
    case KeyframeTarget::Kind::text:
        if (const auto* text = findItem(texts, target.id))
            return text->pose(time);
        break;
    case KeyframeTarget::Kind::image:
        if (const auto* image = findItem(images, target.id))
            return image->pose(time);
        break;
    case KeyframeTarget::Kind::video:
        if (const auto* layer = findItem(videos, target.id))
            return layer->pose(time);
        break;
    case KeyframeTarget::Kind::clip:
        // The clip needs its start on the timeline to turn `time` into its own clock, so the
        // placement supplies both the clip and the start.
        if (const auto placement = timeline(*this).placement(target.id))
            return placement->clip.pose(time, placement->start);
        break;
    }
    return std::nullopt;
}

} // namespace YDVideoEditModel
