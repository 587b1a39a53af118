// Queries and edits of video layers.

#include "edit-model/YDVideoEditModel/edits/VideoLayerEdits.h"

#include <algorithm>
#include <cmath>

#include "edit-model/YDVideoEditModel/Timeline.h"
#include "edit-model/YDVideoEditModel/values/EditLimits.h"

namespace YDVideoEditModel {

namespace {

constexpr double layerTimeTolerance = EditLimits::timeTolerance;
constexpr double shortest = EditLimits::minSourceSeconds;

std::optional<std::size_t> indexOf(const EditProject& project, const QUuid& id)
{
    for (std::size_t index = 0; index < project.videos.size(); ++index)
        if (project.videos[index].id == id)
            return index;
    return std::nullopt;
}

// Whether cutting the keyframes at source time `bound` changes anything: one lies beyond
// it, or so near it that it should sit on it exactly.
bool needsCut(const EditKeyframes& keyframes, double bound, KeyframeSide kept)
{
    return std::any_of(keyframes.begin(), keyframes.end(), [&](const EditKeyframe& keyframe) {
        const bool beyond = kept == KeyframeSide::after ? keyframe.time < bound - layerTimeTolerance
                                                        : keyframe.time > bound + layerTimeTolerance;
        return beyond || (std::abs(keyframe.time - bound) <= layerTimeTolerance && keyframe.time != bound);
    });
}

EditVideoLayer cutKeyframes(const EditVideoLayer& layer, double bound, KeyframeSide kept)
{
    if (!needsCut(layer.keyframes, bound, kept))
        return layer;
    return layer.withKeyframes(EditKeyframe::replacing(layer.keyframes, kept, bound, layerTimeTolerance, layer.basePose()));
}

// Keyframes are in source time: a new in or out point cuts away what the layer no longer
// shows and pins the pose it had there.
EditVideoLayer followingSourceRange(const EditVideoLayer& layer, const EditVideoLayer& old)
{
    EditVideoLayer result = layer;
    if (result.inPoint != old.inPoint)
        result = cutKeyframes(result, result.inPoint, KeyframeSide::after);
    if (result.outPoint != old.outPoint)
        result = cutKeyframes(result, result.outPoint, KeyframeSide::before);
    return result;
}

enum class Timing { unchanged, changed };

template <typename Change>
EditProject editedLayer(const EditProject& project, const QUuid& id, Timing timing, const Change& change)
{
    const auto index = indexOf(project, id);
    if (!index)
        throw EditError::unknownItem(id);
    const EditVideoLayer& old = project.videos[*index];
    EditVideoLayer layer = old;
    change(layer);
    if (timing == Timing::changed)
        layer = followingSourceRange(layer, old);
    // Keyframes the change left alone move with the base pose, so the animation keeps
    // its shape around the new frame and opacity.
    if (!layer.keyframes.empty() && layer.keyframes == old.keyframes)
        layer = layer.settingPose(!layer.fillsFrame, layer.basePose(), old.basePose());
    EditProject result = project;
    result.videos.set(*index, std::move(layer));
    if (timing == Timing::changed)
        result = result.normalizedLayerTracks(id);
    return result;
}

void requireRoom(const EditProject& project)
{
    if (project.videos.size() >= static_cast<std::size_t>(EditLimits::maxVideos))
        throw EditError::limitReached(EditItemKind::video);
}

} // namespace

bool EditVideoLayer::playsAt(double time) const
{
    return time >= start - layerTimeTolerance && time < end() - layerTimeTolerance;
}

EditVideoLayer EditVideoLayer::posedAt(double time) const
{
    const KeyframePose posed = pose(time);
    EditVideoLayer result = *this;
    result.x = posed.x;
    result.y = posed.y;
    result.width = posed.scale;
    result.opacity = posed.opacity;
    return result;
}

std::optional<EditVideoLayer> videoLayer(const EditProject& project, const QUuid& id)
{
    if (const auto index = indexOf(project, id))
        return project.videos[*index];
    return std::nullopt;
}

std::vector<EditVideoLayer> videoLayersAt(const EditProject& project, double time)
{
    std::vector<EditVideoLayer> result;
    for (const auto& layer : project.videos)
        if (layer.playsAt(time))
            result.push_back(layer);
    return result;
}

EditProject addVideoLayer(const EditProject& project, const QUuid& source, const QUuid& id, bool fillsFrame,
                          bool withSound, double sourceDuration, double at)
{
    requireRoom(project);
    const double total = timeline(project).duration;
    if (total < shortest)
        throw EditError::noClipAtTime();
    if (sourceDuration < shortest)
        throw EditError::sourceHasNoDuration(source);

    const double start = std::min(total - shortest, std::max(at, 0.0));
    EditVideoLayer layer(id, source, start, 0, std::min(total - start, sourceDuration), 1, withSound ? 1 : 0, 1,
                         0.72, 0.3, 0.4);
    layer.fillsFrame = fillsFrame;
    if (fillsFrame) {
        layer.x = 0.5;
        layer.y = 0.5;
        layer.width = 1;
    }

    EditProject result = project.repackedLayerTracks();
    result.videos.push_back(std::move(layer));
    result = result.placingLayerOnTop(id);
    if (result.layerTracksExceedLimit())
        throw EditError::limitReached(EditItemKind::video);
    return result;
}

EditProject duplicateVideoLayer(const EditProject& project, const QUuid& id, const QUuid& newID)
{
    const auto index = indexOf(project, id);
    if (!index)
        throw EditError::unknownItem(id);
    requireRoom(project);
    EditProject result = project.repackedLayerTracks();
    EditVideoLayer copy = result.videos[*index];
    copy.id = newID;
    result.videos.insert(*index + 1, std::move(copy));
    result = result.placingLayerOnTop(newID);
    if (result.layerTracksExceedLimit())
        throw EditError::limitReached(EditItemKind::video);
    return result;
}

EditProject splitVideoLayer(const EditProject& project, const QUuid& id, double at, const QUuid& newID,
                            VideoEditorFeatures features)
{
    const auto index = indexOf(project, id);
    if (!index)
        throw EditError::unknownItem(id);
    requireRoom(project);
    const EditVideoLayer& stored = project.videos[*index];
    const bool asStored = project.jlCuts && features.contains(VideoEditorFeatures::jlCuts);
    // The fold moves a layer's start only; its source range and speed stay.
    const double shownStart = asStored ? stored.start : project.withoutJLCuts().videos[*index].start;
    EditVideoLayer shown = stored;
    shown.start = shownStart;
    if (!shown.playsAt(at))
        throw EditError::noOverlayAtTime();

    constexpr double shortestPiece = 0.049999;
    const double split = stored.inPoint + (at - shownStart) * stored.speed;
    if (split - stored.inPoint < shortestPiece || stored.outPoint - split < shortestPiece)
        throw EditError::overlaySplitTooCloseToEdge();

    EditVideoLayer first = stored;
    first.outPoint = split;
    first = cutKeyframes(first, split, KeyframeSide::before);
    EditVideoLayer second = stored;
    second.id = newID;
    second.start = stored.start + (at - shownStart);
    second.inPoint = split;
    second = cutKeyframes(second, split, KeyframeSide::after);

    EditProject result = project;
    result.videos.set(*index, std::move(first));
    result.videos.insert(*index + 1, std::move(second));
    return result;
}

EditProject moveVideoLayer(const EditProject& project, const QUuid& id, double to)
{
    const double total = timeline(project).duration;
    return editedLayer(project, id, Timing::changed, [&](EditVideoLayer& layer) {
        layer.start = std::min(std::max(0.0, total - layer.duration()), std::max(0.0, to));
    });
}

EditProject trimVideoLayerStart(const EditProject& project, const QUuid& id, double to)
{
    return editedLayer(project, id, Timing::changed, [&](EditVideoLayer& layer) {
        const double lowest = std::max(0.0, layer.start - layer.inPoint / layer.speed);
        const double highest = std::max(layer.end() - shortest / layer.speed, lowest);
        const double start = std::min(highest, std::max(to, lowest));
        layer.inPoint = std::max(0.0, layer.inPoint + layer.speed * (start - layer.start));
        layer.start = start;
    });
}

EditProject trimVideoLayerEnd(const EditProject& project, const QUuid& id, double to,
                              std::optional<double> sourceDuration)
{
    const double total = timeline(project).duration;
    return editedLayer(project, id, Timing::changed, [&](EditVideoLayer& layer) {
        const double least = layer.start + shortest / layer.speed;
        double most = total;
        if (sourceDuration)
            most = std::min(layer.start + (*sourceDuration - layer.inPoint) / layer.speed, total);
        most = std::max(most, least);
        const double end = std::min(most, std::max(to, least));
        layer.outPoint = layer.inPoint + layer.speed * (end - layer.start);
    });
}

EditProject setVideoLayerSpeed(const EditProject& project, const QUuid& id, double speed)
{
    const double total = timeline(project).duration;
    return editedLayer(project, id, Timing::changed, [&](EditVideoLayer& layer) {
        layer.speed = EditLimits::speedRange.clamp(speed);
        // Cut back so that the layer ends by the edit's end; never lengthened.
        layer.outPoint =
            std::min(layer.outPoint, layer.inPoint + std::max(layer.speed * (total - layer.start), shortest));
    });
}

EditProject setVideoLayerFrame(const EditProject& project, const QUuid& id, double x, double y, double width)
{
    return editedLayer(project, id, Timing::unchanged, [&](EditVideoLayer& layer) {
        layer.x = EditLimits::unitRange.clamp(x);
        layer.y = EditLimits::unitRange.clamp(y);
        layer.width = EditLimits::pictureWidthRange.clamp(width);
    });
}

EditProject setVideoLayerCrop(const EditProject& project, const QUuid& id, const VideoCrop& crop)
{
    return editedLayer(project, id, Timing::unchanged, [&](EditVideoLayer& layer) { layer.crop = crop; });
}

EditProject setVideoLayerVolume(const EditProject& project, const QUuid& id, double volume)
{
    return editedLayer(project, id, Timing::unchanged,
                       [&](EditVideoLayer& layer) { layer.volume = EditLimits::volumeRange.clamp(volume); });
}

EditProject setVideoLayerOpacity(const EditProject& project, const QUuid& id, double opacity)
{
    return editedLayer(project, id, Timing::unchanged,
                       [&](EditVideoLayer& layer) { layer.opacity = EditLimits::unitRange.clamp(opacity); });
}

EditProject setVideoLayerFillsFrame(const EditProject& project, const QUuid& id, bool fills)
{
    return editedLayer(project, id, Timing::unchanged, [&](EditVideoLayer& layer) {
        layer.fillsFrame = fills;
        if (fills) {
            layer.x = 0.5;
            layer.y = 0.5;
            layer.width = 1;
        }
    });
}

EditProject setVideoLayerRemovesBackground(const EditProject& project, const QUuid& id, bool removes)
{
    return editedLayer(project, id, Timing::unchanged,
                       [&](EditVideoLayer& layer) { layer.removeBackground = removes; });
}

} // namespace YDVideoEditModel
