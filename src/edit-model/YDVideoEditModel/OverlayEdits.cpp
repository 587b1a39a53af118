// Edits of text and image overlays.

#include "edit-model/YDVideoEditModel/OverlayEdits.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "edit-model/YDVideoEditModel/FoldMap.h"
#include "edit-model/YDVideoEditModel/Text.h"
#include "edit-model/YDVideoEditModel/Timeline.h"
#include "edit-model/YDVideoEditModel/values/EditColor.h"
#include "platform/json/Graphemes.h"

namespace YDVideoEditModel {

namespace {

constexpr double overlayTolerance = EditLimits::timeTolerance;
constexpr double shortestOverlay = 0.1;
// A hair under the shortest overlay, so that a split exactly 0.1 s from an end passes
// whatever rounding the times carry.
constexpr double shortestSplitPiece = 0.099999;

// The start at 0 or later, and an end at least the shortest length after it.
template <typename Overlay>
void normalizeSpan(Overlay& overlay)
{
    overlay.start = std::max(overlay.start, 0.0);
    if (overlay.end <= overlay.start + shortestOverlay)
        overlay.end = overlay.start + shortestOverlay;
}

// Whether cutting the list at `bound` changes anything: a keyframe lies beyond it, or so
// near it that it should sit on it exactly.
bool overlayNeedsCut(const EditKeyframes& keyframes, double bound, KeyframeSide kept)
{
    return std::any_of(keyframes.begin(), keyframes.end(), [&](const EditKeyframe& keyframe) {
        const bool beyond = kept == KeyframeSide::after ? keyframe.time < bound - overlayTolerance
                                                        : keyframe.time > bound + overlayTolerance;
        return beyond || (std::abs(keyframe.time - bound) <= overlayTolerance && keyframe.time != bound);
    });
}

template <typename Overlay>
Overlay keeping(const Overlay& overlay, double lower, double upper)
{
    Overlay result = overlay;
    if (overlayNeedsCut(result.keyframes, lower, KeyframeSide::after))
        result = result.withKeyframes(
            EditKeyframe::replacing(result.keyframes, KeyframeSide::after, lower, overlayTolerance, result.basePose()));
    if (overlayNeedsCut(result.keyframes, upper, KeyframeSide::before))
        result = result.withKeyframes(
            EditKeyframe::replacing(result.keyframes, KeyframeSide::before, upper, overlayTolerance, result.basePose()));
    return result;
}

template <typename Overlay>
Overlay shifting(const Overlay& overlay, double offset)
{
    Overlay result = overlay;
    if (!result.keyframes.empty())
        for (auto& keyframe : result.keyframes.mutate())
            keyframe.time += offset;
    return result;
}

template <typename Overlay>
SharedList<Overlay>& overlays(EditProject& project);
template <>
SharedList<EditText>& overlays(EditProject& project)
{
    return project.texts;
}
template <>
SharedList<EditImage>& overlays(EditProject& project)
{
    return project.images;
}

template <typename Overlay>
std::optional<std::size_t> indexOf(const SharedList<Overlay>& list, const QUuid& id)
{
    for (std::size_t index = 0; index < list.size(); ++index)
        if (list[index].id == id)
            return index;
    return std::nullopt;
}

// Whether the keyframes' positions and scales move with the overlay's.
bool positionsFollow(const EditText&)
{
    return true;
}
bool positionsFollow(const EditImage& image)
{
    return !image.fillsFrame;
}

template <typename Overlay, typename Change>
EditProject updated(const EditProject& project, const QUuid& id, const Change& change)
{
    EditProject result = project;
    auto& list = overlays<Overlay>(result);
    const auto index = indexOf(list, id);
    if (!index)
        throw EditError::unknownItem(id);
    const Overlay& stored = list[*index];
    Overlay changed = stored;
    change(changed);
    if constexpr (std::is_same_v<Overlay, EditText>)
        if (changed.text.isEmpty())
            throw EditError::emptyText();
    changed = changed.normalized();
    // Keyframes the change left alone move with the base pose, so the animation keeps
    // its shape around the new position and size.
    if (!changed.keyframes.empty() && changed.keyframes == stored.keyframes)
        changed = changed.settingPose(positionsFollow(changed), changed.basePose(), stored.basePose());
    list.set(*index, std::move(changed));
    return result;
}

template <typename Overlay>
void splitInList(SharedList<Overlay>& list, std::size_t index, const QUuid& newID, double time)
{
    const Overlay whole = list[index];
    const double length = whole.end - whole.start;
    Overlay first = whole;
    first.end = time;
    Overlay second = whole;
    second.id = newID;
    second.start = time;
    // Each piece keeps the keyframes of its stretch, and both get the pose of the cut, so
    // the two play the unsplit motion.
    if (std::abs((time - whole.start) - length) > overlayTolerance)
        first = first.shiftingKeyframes(0).keepingKeyframes(0, time - whole.start);
    if (std::abs((whole.end - time) - length) > overlayTolerance)
        second = second.shiftingKeyframes(whole.start - time).keepingKeyframes(0, whole.end - time);
    list.set(index, std::move(first));
    list.insert(index + 1, std::move(second));
}

} // namespace

EditText EditText::normalized() const
{
    EditText result = *this;
    if (json::graphemeCount(result.text, EditLimits::maxTextCharacters) > EditLimits::maxTextCharacters)
        result.text = leadingGraphemes(result.text, EditLimits::maxTextCharacters);
    normalizeSpan(result);
    result.x = EditLimits::unitRange.clamp(result.x);
    result.y = EditLimits::unitRange.clamp(result.y);
    result.size = EditLimits::textSizeRange.clamp(result.size);
    const auto parsed = EditColor::fromHex(QStringView(result.color));
    result.color = parsed ? parsed->hex() : QStringLiteral("#FFFFFF");
    return result;
}

EditText EditText::shiftingKeyframes(double offset) const
{
    return shifting(*this, offset);
}

EditText EditText::keepingKeyframes(double lower, double upper) const
{
    return keeping(*this, lower, upper);
}

EditImage EditImage::normalized() const
{
    EditImage result = *this;
    normalizeSpan(result);
    result.x = EditLimits::unitRange.clamp(result.x);
    result.y = EditLimits::unitRange.clamp(result.y);
    result.width = EditLimits::pictureWidthRange.clamp(result.width);
    return result;
}

EditImage EditImage::shiftingKeyframes(double offset) const
{
    return shifting(*this, offset);
}

EditImage EditImage::keepingKeyframes(double lower, double upper) const
{
    return keeping(*this, lower, upper);
}

EditProject addingText(const EditProject& project, const EditText& text)
{
    if (project.texts.size() >= static_cast<std::size_t>(EditLimits::maxTexts))
        throw EditError::limitReached(EditItemKind::text);
    EditProject result = project;
    result.texts.push_back(text.normalized());
    return result;
}

EditProject addingImage(const EditProject& project, const EditImage& image)
{
    if (project.images.size() >= static_cast<std::size_t>(EditLimits::maxImages))
        throw EditError::limitReached(EditItemKind::image);
    EditProject result = project;
    result.images.push_back(image.normalized());
    return result;
}

EditProject moveText(const EditProject& project, const QUuid& id, double x, double y)
{
    return updated<EditText>(project, id, [&](EditText& text) {
        text.x = x;
        text.y = y;
    });
}

EditProject setTextSize(const EditProject& project, const QUuid& id, double size)
{
    return updated<EditText>(project, id, [&](EditText& text) { text.size = size; });
}

EditProject retimeText(const EditProject& project, const QUuid& id, double start, double end)
{
    return updated<EditText>(project, id, [&](EditText& text) { text = retimedOverlay(text, start, end); });
}

EditProject updateText(const EditProject& project, const QUuid& id, const std::function<void(EditText&)>& change)
{
    return updated<EditText>(project, id, change);
}

EditProject moveImage(const EditProject& project, const QUuid& id, double x, double y)
{
    return updated<EditImage>(project, id, [&](EditImage& image) {
        image.x = x;
        image.y = y;
    });
}

EditProject setImageWidth(const EditProject& project, const QUuid& id, double width)
{
    return updated<EditImage>(project, id, [&](EditImage& image) { image.width = width; });
}

EditProject retimeImage(const EditProject& project, const QUuid& id, double start, double end)
{
    return updated<EditImage>(project, id, [&](EditImage& image) { image = retimedOverlay(image, start, end); });
}

EditProject updateImage(const EditProject& project, const QUuid& id, const std::function<void(EditImage&)>& change)
{
    return updated<EditImage>(project, id, change);
}

EditProject moveOverlay(const EditProject& project, const QUuid& id, double x, double y)
{
    if (indexOf(project.texts, id))
        return moveText(project, id, x, y);
    return moveImage(project, id, x, y);
}

EditProject resizeOverlay(const EditProject& project, const QUuid& id, double value)
{
    if (indexOf(project.texts, id))
        return setTextSize(project, id, value);
    return setImageWidth(project, id, value);
}

EditProject retimeOverlay(const EditProject& project, const QUuid& id, double start, double end)
{
    start = std::max(start, 0.0);
    if (end <= start + shortestOverlay)
        end = start + shortestOverlay;
    if (indexOf(project.texts, id))
        return retimeText(project, id, start, end);
    return retimeImage(project, id, start, end);
}

void checkOverlaySplit(const EditProject& project, const QUuid& id, double time)
{
    double start = 0;
    double end = 0;
    if (const auto text = indexOf(project.texts, id)) {
        if (project.texts.size() >= static_cast<std::size_t>(EditLimits::maxTexts))
            throw EditError::limitReached(EditItemKind::text);
        start = project.texts[*text].start;
        end = project.texts[*text].end;
    } else if (const auto image = indexOf(project.images, id)) {
        if (project.images.size() >= static_cast<std::size_t>(EditLimits::maxImages))
            throw EditError::limitReached(EditItemKind::image);
        start = project.images[*image].start;
        end = project.images[*image].end;
    } else {
        throw EditError::unknownItem(id);
    }
    if (time < start || time > end)
        throw EditError::noOverlayAtTime();
    if (time - start < shortestSplitPiece || end - time < shortestSplitPiece)
        throw EditError::overlaySplitTooCloseToEdge();
}

EditProject splittingOverlay(const EditProject& project, const QUuid& id, const QUuid& newID, double time)
{
    EditProject result = project;
    if (const auto text = indexOf(result.texts, id))
        splitInList(result.texts, *text, newID, time);
    else if (const auto image = indexOf(result.images, id))
        splitInList(result.images, *image, newID, time);
    else
        throw EditError::unknownItem(id);
    return result;
}

EditProject splitOverlay(const EditProject& project, const QUuid& id, const QUuid& newID, double time,
                         VideoEditorFeatures features)
{
    if (project.jlCuts && features.contains(VideoEditorFeatures::jlCuts)) {
        checkOverlaySplit(project, id, time);
        return splittingOverlay(project, id, newID, time);
    }
    // The editor shows the folded edit: check there, then split the stored overlay at the
    // stored time that shows at `time`, which must fold back onto it from either edge.
    checkOverlaySplit(project.withoutJLCuts(), id, time);
    const FoldMap map(project.clips);
    const double stored = map.unfolded(time, FoldMap::Anchor::start);
    for (const auto anchor : {FoldMap::Anchor::start, FoldMap::Anchor::end})
        if (std::abs(map.folded(stored, anchor) - time) > overlayTolerance)
            throw EditError::splitInsideCut();
    return splittingOverlay(project, id, newID, stored);
}

double overlaySlot(const EditProject& project, double x, double preferredY, double start, double end)
{
    constexpr double step = 0.08;
    constexpr double highest = 0.9;
    constexpr double nearX = 0.2;
    constexpr double nearY = 0.06;
    if (preferredY > highest)
        return preferredY;

    std::vector<std::pair<double, double>> taken;
    const auto collect = [&](const auto& list) {
        for (const auto& overlay : list)
            if (overlay.start < end && overlay.end > start)
                taken.emplace_back(overlay.x, overlay.y);
    };
    collect(project.texts);
    collect(project.images);

    for (int i = 0;; ++i) {
        const double y = std::fma(static_cast<double>(i), step, preferredY);
        if (!(y <= highest))
            break;
        const bool clear = std::none_of(taken.begin(), taken.end(), [&](const auto& place) {
            return std::abs(place.first - x) < nearX && std::abs(place.second - y) < nearY;
        });
        if (clear)
            return y;
    }
    return preferredY;
}

OverlaySlot newOverlaySlot(const EditProject& project, double time)
{
    constexpr double length = 3;
    constexpr double latestBeforeEnd = 0.5;
    const double duration = timeline(project).duration;
    const double start = duration > 0 ? std::min(time, std::max(duration - latestBeforeEnd, 0.0)) : 0.0;
    return {start, start + length, 0.5, overlaySlot(project, 0.5, 0.3, start, start + length), 0.4};
}

} // namespace YDVideoEditModel
