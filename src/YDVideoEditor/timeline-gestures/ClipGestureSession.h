#pragma once
// ClipGestureSession: the timeline's editing gestures as changes of the document: a trim
// of a clip's in or out point, a move of a clip to another place in the order, and a
// drag of an audio item, text, image or video layer by its body or an edge, with an
// optional drop onto another layer row.
//
// Every gesture is one interactive change of the store: begun on `began`, each step
// applied to the change's start (never to the previous step's result), committed on
// `ended` (a cancelled gesture arrives as `ended` and keeps its last accepted step), so
// one gesture is one undo step. A step that throws leaves the last accepted one. Once
// another edit committed the change, later phases leave the document alone; `ended`
// still clears the session. Feedback: a `limit` haptic when an edge first stops short of
// the pointer, the preview's hud "Already used in another clip" at an audio item's used
// bound, a toast for a video-layer refusal (once per gesture). Main thread only.
//
//     auto session = std::make_shared<ClipGestureSession>(context);
//     session->host = screen;   // weak
//     session->trim(clip, TrimHandleView::Edge::trailing, TimelineGesturePhase::began, 0);

#include "YDVideoEditor/store/EditorContext.h"
#include "YDVideoEditor/timeline/TimelineViewDelegate.h"
#include "YDVideoEditor/timeline/TrimHandleView.h"
#include "YDVideoEditor/store/EditRefusals.h"
#include "edit-model/YDVideoEditModel/edits/Takes.h"

#include <QUuid>
#include <exception>
#include <memory>
#include <optional>

namespace YDVideoEditor {

// What the session asks of the editor screen.
class ClipGestureHost {
public:
    virtual ~ClipGestureHost() = default;
    // The refusal for a proposed project against the one it came from; none allows it.
    virtual std::optional<VideoLayerRefusal> videoLayerRefusal(const YDVideoEditModel::EditProject& proposed,
                                                               const YDVideoEditModel::EditProject& before) const = 0;
    // Throws ClipLockedError when `proposed` moves, trims or removes a locked clip.
    virtual void checkLockedClips(const YDVideoEditModel::EditProject& before,
                                  const YDVideoEditModel::EditProject& proposed) const = 0;
    // Plays `failure` and shows the editor's text for the error, if it has one.
    virtual void showRefusal(const std::exception_ptr& error) = 0;
};

class ClipGestureSession {
public:
    struct Trim {
        InteractiveChange change;
        YDVideoEditModel::EditClip origin;
        bool atLimit = false;
    };
    struct Drag {
        InteractiveChange change;
        YDVideoEditModel::EditProject origin;
        std::optional<YDVideoEditModel::TrimBounds> bounds;
        bool atLimit = false;
        bool atUsed = false;
    };
    explicit ClipGestureSession(EditorContext context);

    std::weak_ptr<ClipGestureHost> host;

    // `delta`: the pointer's travel in timeline seconds since the trim began.
    void trim(const QUuid& clip, TrimHandleView::Edge edge, TimelineGesturePhase phase, double delta);
    // `target`: the clip-order position the clip would take; `cancelled`: let go without a drop.
    void move(const QUuid& clip, TimelineGesturePhase phase, int target, bool cancelled);
    // `drop` comes only with `ended`: the layer row the item was let go on.
    void drag(const QUuid& item, TimelineHandle handle, TimelineGesturePhase phase,
              std::optional<TimelineLayerDrop> drop, double delta);

    // The timeline span of an audio item, text, image or video layer; none for anything else.
    static std::optional<std::pair<double, double>> itemSpan(const QUuid& item,
                                                             const YDVideoEditModel::EditProject& project);

    // A refusal has been reported during the current gesture (shared with the video layers).
    bool refused = false;
    const std::optional<Trim>& openTrim() const { return trim_; }
    const std::optional<Drag>& openDrag() const { return drag_; }

private:
    bool isOpen(const InteractiveChange& change) const;
    void pausePlayback() const;
    void play(YDVideoEditorCore::VideoFeel feel) const;
    void reportRefusal(VideoLayerRefusal refusal);
    YDVideoEditModel::EditProject dragStep(const YDVideoEditModel::EditProject& project, const QUuid& item,
                                           TimelineHandle handle, const QHash<QUuid, double>& durations,
                                           double delta) const;
    void audioEdgeFeedback(const QUuid& item, TimelineHandle handle, double delta);
    bool isAtUsedBound(bool trailing, double edge) const;

    EditorContext context_;
    std::optional<Trim> trim_;
    std::optional<Drag> drag_;
    std::optional<InteractiveChange> clipMove_;
};

} // namespace YDVideoEditor
