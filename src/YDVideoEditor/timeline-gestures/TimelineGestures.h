#pragma once
// TimelineGestures: the editor's one TimelineViewDelegate. It decides nothing about
// gestures (the timeline recognises them); it routes each event, with its effects in a
// fixed order, to the part of the editor that owns it: scrubs to playback, taps to the
// selection, trims, clip moves and item drags to the clip gesture session, clip actions
// and the add button to the timeline edits. What lives in other parts of the editor
// (transport, preview and script following, cut, takes, layer, caption and keyframe
// controllers) is reached through TimelineGestureParts, which the screen implements.
// Holds no state of its own. Main thread only.
//
//     auto router = std::make_shared<TimelineGestures>(context, edits, session, parts);
//     timeline->delegate = router;   // weak

#include "YDVideoEditor/timeline-gestures/ClipGestureSession.h"
#include "YDVideoEditor/store/EditorContext.h"
#include "YDVideoEditor/timeline-gestures/TimelineEdits.h"
#include "YDVideoEditor/timeline/TimelineViewDelegate.h"

#include <memory>

namespace YDVideoEditor {

class TimelineGestureParts {
public:
    virtual ~TimelineGestureParts() = default;
    // Transport: refresh the play controls; leave the playhead inside [start, end) or
    // pause and seek just inside.
    virtual void refreshTransport() {}
    virtual void seekIntoSpan(double /*start*/, double /*end*/) {}
    // Following the playhead in the preview and the script.
    virtual void previewFollowPlayhead(double /*time*/) {}
    virtual void scriptFollowPlayhead(double /*time*/) {}
    // Controllers of other parts of the editor.
    virtual void showCut(const YDVideoEditModel::EditCut& /*cut*/) {}
    virtual void showTakes(const QUuid& /*clip*/) {}
    virtual void applyLayerAction(const QUuid& /*item*/, TimelineLayerAction /*action*/) {}
    virtual void dragCaptionTiming(int /*line*/, TimelineHandle /*edge*/, TimelineGesturePhase /*phase*/,
                                   double /*delta*/)
    {
    }
    virtual void refreshKeyframes() {}
    virtual void jumpToKeyframe(double /*time*/) {}
    virtual void stepKeyframe(bool /*forward*/) {}
};

class TimelineGestures : public TimelineViewDelegate {
public:
    TimelineGestures(EditorContext context, std::shared_ptr<TimelineEdits> edits,
                     std::shared_ptr<ClipGestureSession> clipGestures, std::shared_ptr<TimelineGestureParts> parts);

    // Scrubbing: begun (commits an open drag, pauses), moved (exact seek and followers),
    // ended (exact seek).
    void beginScrubbing() override;
    void followPlayhead(double time) override;
    void endScrubbing(double time) override;

    void timelineViewDidTap(const TimelineTarget& target) override;
    void performClipAction(const QUuid& clip, TimelineClipAction action) override;
    void performLayerAction(const QUuid& item, TimelineLayerAction action) override;
    void timelineViewDidTapKeyframe(double time) override;
    void stepKeyframe(bool forward) override;
    void timelineViewDidTrim(const QUuid& clip, TrimHandleView::Edge edge, TimelineGesturePhase phase,
                             double delta) override;
    void timelineViewDidMoveClip(const QUuid& clip, TimelineGesturePhase phase, int target, bool cancelled) override;
    void timelineViewDidDragItem(const QUuid& item, TimelineHandle handle, TimelineGesturePhase phase,
                                 std::optional<TimelineLayerDrop> drop, double delta) override;
    void timelineViewDidDragCaption(int line, TimelineHandle edge, TimelineGesturePhase phase, double delta) override;
    void beginCaptionTiming(int line, bool leadingEdge) override;
    void endCaptionTiming(int line, bool leadingEdge, double delta) override;
    void addClips() override;
    void timelineViewDidSelectByBox(const EditorSelection& selection) override;

private:
    void pausePlayback() const;
    void seekExactly(double time) const;

    EditorContext context_;
    std::shared_ptr<TimelineEdits> edits_;
    std::shared_ptr<ClipGestureSession> clipGestures_;
    std::shared_ptr<TimelineGestureParts> parts_;
};

} // namespace YDVideoEditor
