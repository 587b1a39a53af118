#pragma once
// What the files that define PreviewGestures share: the keyframed item a gesture works on,
// how it is found, and which target and kind a selection's gesture has. Included only by
// those files.

#include "YDVideoEditor/preview-gestures/PreviewGestures.h"
#include "edit-model/YDVideoEditModel/KeyframeTarget.h"
#include "edit-model/YDVideoEditModel/Timeline.h"

#include <optional>
#include <vector>

namespace YDVideoEditor {

using YDVideoEditModel::EditError;
using YDVideoEditModel::EditItemKind;
using YDVideoEditModel::EditKeyframe;
using YDVideoEditModel::EditProject;
using YDVideoEditModel::KeyframePose;
using YDVideoEditModel::KeyframeTarget;
using YDVideoEditModel::VideoEditorFeatures;
using Kind = OverlayGestureState::Kind;

namespace {

// The keyframed item a gesture works on: its keyframes (item-relative times), start
// and base pose; none when the project lacks it.
struct Item {
    Kind kind;
    double start = 0;
    double end = 0;
    KeyframePose base;
    std::vector<EditKeyframe> keyframes;
    bool fillsFrame = false;
    // A video layer's keyframes are timed in its source: inPoint + (t - start) * speed.
    bool sourceTimed = false;
    double inPoint = 0;
    double speed = 1;
    // The keyframe time of project time `t`.
    double local(double t) const { return sourceTimed ? inPoint + (t - start) * speed : t - start; }
};

inline std::optional<Item> findItem(const EditProject& project, Kind kind, const QUuid& id)
{
    if (kind == Kind::text) {
        for (const auto& text : project.texts)
            if (text.id == id)
                return Item{kind, text.start, text.end, {text.x, text.y, text.size, 1},
                            {text.keyframes.begin(), text.keyframes.end()}, false};
    } else if (kind == Kind::image) {
        for (const auto& image : project.images)
            if (image.id == id)
                return Item{kind, image.start, image.end, {image.x, image.y, image.width, 1},
                            {image.keyframes.begin(), image.keyframes.end()}, image.fillsFrame};
    } else if (kind == Kind::video) {
        for (const auto& video : project.videos)
            if (video.id == id)
                return Item{kind,
                            video.start,
                            video.end(),
                            {video.x, video.y, video.width, video.opacity},
                            {video.keyframes.begin(), video.keyframes.end()},
                            video.fillsFrame,
                            true,
                            video.inPoint,
                            video.speed > 0 ? video.speed : 1};
    } else if (kind == Kind::clip) {
        // A clip's keyframes are timed in its source, from where its picture starts.
        if (const auto placement = YDVideoEditModel::timeline(project).placement(id))
            return Item{kind,
                        placement->start,
                        placement->end(),
                        placement->clip.basePose(),
                        {placement->clip.keyframes.begin(), placement->clip.keyframes.end()},
                        true,
                        true,
                        placement->clip.inPoint,
                        placement->clip.speed > 0 ? placement->clip.speed : 1};
    }
    return std::nullopt;
}

// Whether the item moves by keyframes on the canvas: the keyframes feature is offered
// (and, for the main clip, framing too) and the item has some.
inline bool movesByKeyframes(const Item& item, const VideoEditorFeatures& features)
{
    if (!features.contains(VideoEditorFeatures::keyframes))
        return false;
    if (item.kind == Kind::clip && !features.contains(VideoEditorFeatures::framing))
        return false;
    return !item.keyframes.empty();
}

inline std::optional<KeyframeTarget> targetOf(Kind kind, const QUuid& id)
{
    switch (kind) {
    case Kind::text:
        return KeyframeTarget::text(id);
    case Kind::image:
        return KeyframeTarget::image(id);
    case Kind::video:
        return KeyframeTarget::video(id);
    case Kind::clip:
        return KeyframeTarget::clip(id);
    }
    return std::nullopt;
}

// What a gesture moves for a selection: its text, image, video layer or main clip.
inline std::optional<Kind> gestureKind(const EditorSelection& selection)
{
    switch (selection.kind()) {
    case EditorSelection::Kind::text:
        return Kind::text;
    case EditorSelection::Kind::image:
        return Kind::image;
    case EditorSelection::Kind::video:
        return Kind::video;
    case EditorSelection::Kind::clip:
        return Kind::clip;
    default:
        return std::nullopt;
    }
}

} // namespace

} // namespace YDVideoEditor
