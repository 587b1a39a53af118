/*
 * Turns what the timeline reports into calls on its collaborators: playback, the store, the
 * timeline edits, the clip gesture session and the screen's parts. Most handlers only forward
 * their arguments; the tap handler is the one that makes choices, reading the current selection
 * and the project to decide what to select and where to seek. Scrubbing runs as begin, follow,
 * end, and a caption timing step from a screen reader reuses the caption drag path with the same
 * phases. A collaborator that is absent makes its share of the work a no-op.
 */
#include "YDVideoEditor/timeline-gestures/TimelineGestures.h"

#include "YDVideoEditor/playback/EditorPlayback.h"
#include "edit-model/YDVideoEditModel/edits/CaptionLines.h"
#include "platform/runtime/ThreadSafety.h"

#include <algorithm>

namespace YDVideoEditor {

using YDVideoEditModel::EditProject;

// A null `parts` is replaced by the base class, whose methods are empty, so parts_ is called
// without a test in this class. The other collaborators may stay null and are tested before use.
TimelineGestures::TimelineGestures(EditorContext context, std::shared_ptr<TimelineEdits> edits,
                                   std::shared_ptr<ClipGestureSession> clipGestures,
                                   std::shared_ptr<TimelineGestureParts> parts)
    : context_(std::move(context)), edits_(std::move(edits)), clipGestures_(std::move(clipGestures)),
      parts_(parts ? std::move(parts) : std::make_shared<TimelineGestureParts>())
{
}

void TimelineGestures::pausePlayback() const
{
    if (context_.playback)
        context_.playback->pause();
}

void TimelineGestures::seekExactly(double time) const
{
    if (context_.playback)
        context_.playback->seek(time, true);
}

// MARK: Scrubbing

void TimelineGestures::beginScrubbing()
{
    // An interactive change still open is closed first, so that it does not stay pending while the
    // playhead moves.
    if (context_.store)
        context_.store->commitInteractiveChange();
    pausePlayback();
}

void TimelineGestures::followPlayhead(double time)
{
    // The seek comes before the refreshes, so whatever they read from playback is asked for after
    // the new time was requested.
    seekExactly(time);
    parts_->refreshTransport();
    parts_->previewFollowPlayhead(time);
    parts_->scriptFollowPlayhead(time);
    parts_->refreshKeyframes();
}

void TimelineGestures::endScrubbing(double time)
{
    seekExactly(time);
    parts_->refreshTransport();
}

// MARK: Taps and actions

void TimelineGestures::timelineViewDidTap(const TimelineTarget& target)
{
    runtime::assertMainThread("TimelineGestures::timelineViewDidTap");
    if (!context_.store)
        return;
    EditorStore& store = *context_.store;
    // The selection as it was before the tap. The toggles below compare against it, so it has to
    // be read before the first select().
    const EditorSelection current = store.selection();
    const bool selectMode = current.kind() == EditorSelection::Kind::clips;
    const EditProject& shown = store.project();
    const QUuid id = target.itemID();
    switch (target.kind()) {
    case TimelineTarget::Kind::clip:
        // In Select mode a tap adds the clip to the set or takes it out: with A and B selected,
        // tapping B leaves A, and tapping C gives A, B and C. Outside that mode a second tap on
        // the selected clip clears the selection.
        if (selectMode) {
            QSet<QUuid> ids = current.ids();
            if (ids.contains(id))
                ids.remove(id);
            else
                ids.insert(id);
            store.select(EditorSelection::clips(ids));
        } else {
            store.select(current == EditorSelection::clip(id) ? EditorSelection::none() : EditorSelection::clip(id));
        }
        break;
    case TimelineTarget::Kind::cut:
        pausePlayback();
        // A cut target has to carry its cut, since it is dereferenced both here and for showCut().
        // The selection is set before the cut is shown.
        store.select(EditorSelection::cut(*target.editCut()));
        parts_->showCut(*target.editCut());
        break;
    case TimelineTarget::Kind::audio:
        store.select(current == EditorSelection::audio(id) ? EditorSelection::none() : EditorSelection::audio(id));
        break;
    case TimelineTarget::Kind::text:
    case TimelineTarget::Kind::image: {
        const bool text = target.kind() == TimelineTarget::Kind::text;
        // Looks the item up by id in the list for its kind and gives its start and end. An id that
        // is no longer in the project gives nullopt: the seek is skipped, but the id is still
        // selected.
        const auto span = text ? [&]() -> std::optional<std::pair<double, double>> {
            for (const auto& item : shown.texts)
                if (item.id == id)
                    return std::pair{item.start, item.end};
            return std::nullopt;
        }()
                               : [&]() -> std::optional<std::pair<double, double>> {
            for (const auto& item : shown.images)
                if (item.id == id)
                    return std::pair{item.start, item.end};
            return std::nullopt;
        }();
        if (span)
            parts_->seekIntoSpan(span->first, span->second);
        store.select(text ? EditorSelection::text(id) : EditorSelection::image(id));
        break;
    }
    case TimelineTarget::Kind::video:
        for (const auto& layer : shown.videos)
            if (layer.id == id) {
                // A layer stores its source range, so its end on the timeline is worked out from
                // the speed: start 4, in 2, out 8 at speed 2 lasts 3 seconds and spans 4 to 7.
                parts_->seekIntoSpan(layer.start, layer.start + (layer.outPoint - layer.inPoint) / layer.speed);
                break;
            }
        store.select(EditorSelection::video(id));
        break;
    case TimelineTarget::Kind::caption: {
        const int line = target.captionLine().value_or(0);
        // Lines are counted in the project limited to the enabled features, so the tapped index
        // must come from that same list. With three lines, index 3 fails the bounds test and
        // nothing seeks, though caption 3 is still selected.
        const auto lines = YDVideoEditModel::captionLines(shown.limitedToFeatures(context_.configuration.features));
        if (line >= 0 && std::size_t(line) < lines.size())
            parts_->seekIntoSpan(lines[std::size_t(line)].start, lines[std::size_t(line)].end);
        store.select(EditorSelection::caption(line));
        break;
    }
    case TimelineTarget::Kind::empty:
        // A tap on empty space keeps the set of clips while in Select mode, so a missed tap does
        // not lose it.
        if (!selectMode)
            store.select(EditorSelection::none());
        break;
    }
    // Runs last, after the switch has set the selection and asked for its seek, so the keyframe
    // controls are refreshed for the new state.
    parts_->refreshKeyframes();
}

void TimelineGestures::performClipAction(const QUuid& clip, TimelineClipAction action)
{
    switch (action) {
    case TimelineClipAction::moveEarlier:
    case TimelineClipAction::moveLater:
        // The direction becomes an offset in clip order: -1 for one place earlier, 1 for one place
        // later.
        if (edits_)
            edits_->moveClip(clip, action == TimelineClipAction::moveEarlier ? -1 : 1);
        return;
    case TimelineClipAction::duplicate:
        if (edits_)
            edits_->duplicateClip(clip);
        return;
    case TimelineClipAction::remove:
        if (edits_)
            edits_->deleteItems({clip});
        return;
    case TimelineClipAction::takes:
        // Takes go to the screen's parts rather than to the edits, so this action works without
        // edits_.
        parts_->showTakes(clip);
        return;
    }
}

void TimelineGestures::performLayerAction(const QUuid& item, TimelineLayerAction action)
{
    parts_->applyLayerAction(item, action);
}

void TimelineGestures::timelineViewDidTapKeyframe(double time)
{
    parts_->jumpToKeyframe(time);
}

void TimelineGestures::stepKeyframe(bool forward)
{
    parts_->stepKeyframe(forward);
}

// MARK: Drags

void TimelineGestures::timelineViewDidTrim(const QUuid& clip, TrimHandleView::Edge edge, TimelineGesturePhase phase,
                                           double delta)
{
    if (clipGestures_)
        clipGestures_->trim(clip, edge, phase, delta);
}

void TimelineGestures::timelineViewDidMoveClip(const QUuid& clip, TimelineGesturePhase phase, int target,
                                               bool cancelled)
{
    if (clipGestures_)
        clipGestures_->move(clip, phase, target, cancelled);
}

void TimelineGestures::timelineViewDidDragItem(const QUuid& item, TimelineHandle handle, TimelineGesturePhase phase,
                                               std::optional<TimelineLayerDrop> drop, double delta)
{
    if (clipGestures_)
        clipGestures_->drag(item, handle, phase, drop, delta);
}

void TimelineGestures::timelineViewDidDragCaption(int line, TimelineHandle edge, TimelineGesturePhase phase,
                                                  double delta)
{
    parts_->dragCaptionTiming(line, edge, phase, delta);
}

// The screen-reader timing actions: one step, begun and ended at once.
void TimelineGestures::beginCaptionTiming(int line, bool leadingEdge)
{
    timelineViewDidDragCaption(line, leadingEdge ? TimelineHandle::leading : TimelineHandle::trailing,
                               TimelineGesturePhase::began, 0);
}

void TimelineGestures::endCaptionTiming(int line, bool leadingEdge, double delta)
{
    const TimelineHandle edge = leadingEdge ? TimelineHandle::leading : TimelineHandle::trailing;
    // Completes the drag that beginCaptionTiming() opened with a delta of 0. The delta travels in
    // a changed phase first and is repeated in the ended one, the same sequence a pointer drag
    // sends, so `line` and `leadingEdge` must match those given at the beginning.
    timelineViewDidDragCaption(line, edge, TimelineGesturePhase::changed, delta);
    timelineViewDidDragCaption(line, edge, TimelineGesturePhase::ended, delta);
}

void TimelineGestures::addClips()
{
    if (edits_)
        edits_->addClips(AddClipsPlace::end);
}

void TimelineGestures::timelineViewDidSelectByBox(const EditorSelection& selection)
{
    // Playback stops before the boxed selection is set, and does so even when there is no store to
    // receive it.
    pausePlayback();
    if (context_.store)
        context_.store->select(selection);
}

} // namespace YDVideoEditor
