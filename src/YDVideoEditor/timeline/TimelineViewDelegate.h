#pragma once
// What the timeline asks of the editor when a screen-reader action or a scrub acts on
// the edit: the timeline's gestures implement it and reach the store, playback,
// transport, panels and controllers from there. Held weakly by the timeline; every
// call is on the main thread.

#include "YDVideoEditor/store/EditorSelection.h"
#include "YDVideoEditor/timeline/TimelineTarget.h"
#include "YDVideoEditor/timeline/TrimHandleView.h"
#include "edit-model/YDVideoEditModel/Timeline.h"

#include <optional>

#include <QUuid>

namespace YDVideoEditor {

// The screen-reader actions of a clip block, in the order they are offered.
enum class TimelineClipAction { moveEarlier, moveLater, duplicate, remove, takes };

// The layer actions of a text, image or video chip.
enum class TimelineLayerAction { bringForward, sendBackward, moveBehindVideo, moveInFrontOfVideo };

// The phase every timeline drag reports; a cancelled or failed gesture arrives as ended.
enum class TimelineGesturePhase { began, changed, ended };

// The part of an item a drag holds.
enum class TimelineHandle { body, leading, trailing };

class TimelineViewDelegate {
public:
    virtual ~TimelineViewDelegate() = default;

    virtual void performClipAction(const QUuid& clipID, TimelineClipAction action) = 0;
    // Moves the playhead to the next (or previous) keyframe of the selected item.
    virtual void stepKeyframe(bool forward) = 0;
    virtual void performLayerAction(const QUuid& itemID, TimelineLayerAction action) = 0;
    // A caption line's timing drag at one edge: begun with a delta of 0, ended with the
    // step's delta (one undoable change).
    virtual void beginCaptionTiming(int line, bool leadingEdge) = 0;
    virtual void endCaptionTiming(int line, bool leadingEdge, double delta) = 0;
    // The playhead moved to `time` without the player: seek and refresh what follows it.
    virtual void followPlayhead(double time) = 0;
    // A horizontal drag of the centred timeline scrubs: it begins, moves the playhead
    // (`followPlayhead`) and ends, after any glide, at the playhead's time.
    virtual void beginScrubbing() {}
    virtual void endScrubbing(double /*time*/) {}
    // The add button after the last clip: clips to insert at the end of the edit.
    virtual void addClips() {}

    // A tap on the timeline's content (the router selects, seeks into the item, toggles).
    virtual void timelineViewDidTap(const TimelineTarget& /*target*/) {}
    // A trim by a handle: `delta` is the pointer's travel in timeline seconds.
    virtual void timelineViewDidTrim(const QUuid& /*clip*/, TrimHandleView::Edge /*edge*/,
                                     TimelineGesturePhase /*phase*/, double /*delta*/)
    {
    }
    // A lifted clip: the order position it would take; `cancelled` when let go without a drop.
    virtual void timelineViewDidMoveClip(const QUuid& /*clip*/, TimelineGesturePhase /*phase*/, int /*target*/,
                                         bool /*cancelled*/)
    {
    }
    // An item dragged by its body or an edge; `drop` only with ended.
    virtual void timelineViewDidDragItem(const QUuid& /*item*/, TimelineHandle /*handle*/,
                                         TimelineGesturePhase /*phase*/, std::optional<TimelineLayerDrop> /*drop*/,
                                         double /*delta*/)
    {
    }
    // A caption line's edge dragged in time.
    virtual void timelineViewDidDragCaption(int /*line*/, TimelineHandle /*edge*/, TimelineGesturePhase /*phase*/,
                                            double /*delta*/)
    {
    }
    // A keyframe mark tapped: the playhead goes to its time.
    virtual void timelineViewDidTapKeyframe(double /*time*/) {}
    // A pointer drag over empty timeline space selected these clips.
    virtual void timelineViewDidSelectByBox(const EditorSelection& /*selection*/) {}
};

} // namespace YDVideoEditor
