// Drags of chips: an item chip's body moves its item in time (and, for texts, images and
// video layers in the layers view, carries it between rows once the finger travelled
// more than 12 pt vertically); its edges move the item's start or end; a caption chip is
// retimed at its edges. Moving edges snap; every step goes to the delegate.

#include "YDVideoEditor/timeline/EditorGestureLog.h"
#include "YDVideoEditor/timeline/TimelineChipView.h"
#include "YDVideoEditor/timeline-gestures/TimelineGestureGate.h"
#include "YDVideoEditor/timeline/TimelineView.h"

#include <cmath>

namespace YDVideoEditor {

using YDVideoEditModel::CutsDisplayMap;
using YDVideoEditModel::TimelineSnap;
using Phase = TimelineGesturePhase;
using ChipCase = TimelineChipKind::Case;

namespace {

// Vertical travel after which a body drag carries its item between rows.
constexpr double rowTravel = 12;

// Translates the view's own handle type into the one the delegate receives. The return after the
// switch covers values outside the enumerators and falls back to body.
TimelineHandle handleOf(TimelineView::Handle handle)
{
    switch (handle) {
    case TimelineView::Handle::body:
        return TimelineHandle::body;
    case TimelineView::Handle::leading:
        return TimelineHandle::leading;
    case TimelineView::Handle::trailing:
        return TimelineHandle::trailing;
    }
    return TimelineHandle::body;
}

// Used for the log line only. A value outside the enumerators gives an empty string.
QString chipKindName(ChipCase kind)
{
    switch (kind) {
    case ChipCase::caption:
        return QStringLiteral("caption");
    case ChipCase::audio:
        return QStringLiteral("audio");
    case ChipCase::text:
        return QStringLiteral("text");
    case ChipCase::image:
        return QStringLiteral("image");
    case ChipCase::video:
        return QStringLiteral("video");
    }
    return {};
}

// Returns the edges that take part in snapping, at their times when the drag began, since deltas
// are measured from there and not from the last move. A body drag of an item from 2 to 5 s gives 2
// as a start and 5 as an end, so either end may snap; an edge drag gives just its own.
std::vector<TimelineView::SnapEdge> movingEdges(const TimelineView::ChipDrag& drag)
{
    using Side = CutsDisplayMap::Side;
    switch (drag.handle) {
    case TimelineView::Handle::leading:
        return {{drag.originStart, Side::start}};
    case TimelineView::Handle::trailing:
        return {{drag.originEnd, Side::end}};
    case TimelineView::Handle::body:
        return {{drag.originStart, Side::start}, {drag.originEnd, Side::end}};
    }
    return {};
}

} // namespace

void TimelineView::installChipPan(TimelineChipView& chip)
{
    // One gate serves all chips: it is made with the first chip and finds the chip concerned from
    // the recognizer's node. A node of another type is refused.
    if (!chipPanGate_) {
        const ui::OwnerWatch alive = life_.watch();
        chipPanGate_ = std::make_unique<TimelineGestureGate>([this, alive](ui::NodeGestureRecognizer& recognizer) {
            auto* node = dynamic_cast<TimelineChipView*>(recognizer.node());
            return alive && node && chipPanMayBegin(recognizer, *node);
        });
    }
    // The watch tells the handler whether this view still exists, so a gesture that outlives it is
    // ignored. The chip is held as a plain pointer, since the recognizer is attached to that same
    // chip.
    const ui::OwnerWatch alive = life_.watch();
    TimelineChipView* target = &chip;
    auto* pan = chip.addRecognizer<ui::NodePanRecognizer>([this, alive, target](ui::NodeGestureRecognizer& r) {
        if (alive)
            handleChipPan(r, *target);
    });
    pan->setName(QStringLiteral("timeline.chip"));
    // The recognizer gets a bare pointer; chipPanGate_ keeps ownership, so the gate must stay in
    // place as long as chips use it.
    pan->setDelegate(chipPanGate_.get());
}

// Decides whether a pan on a chip may start, before any drag state exists. handleChipPan relies on
// the selection test made here and doesn't repeat it.
bool TimelineView::chipPanMayBegin(ui::NodeGestureRecognizer& recognizer, TimelineChipView& chip)
{
    auto& pan = static_cast<ui::NodePanRecognizer&>(recognizer);
    // Subtracting the travel gives the point where the finger landed. With the finger now at x 30
    // after moving 8, the press was at 22, and that point picks the handle; the current one could
    // already lie outside a narrow edge.
    const QPointF start = pan.location(&chip) - pan.translation(nullptr);
    const Handle handle = chip.handleAt(start.x());
    const bool caption = chip.kind().value == ChipCase::caption;
    // A caption is retimed only at its edges; any chip drags only when it is selected.
    const bool allowed = caption ? handle != Handle::body && chip.edgesMove &&
                                       selection.kind() == EditorSelection::Kind::caption &&
                                       selection.captionIndex() == chip.kind().captionIndex
                                 : chip.itemID() && selection.id() == *chip.itemID();
    if (!allowed) {
        timelineGestureLog().info("{}", runtime::pub(QStringLiteral("drag on a chip refused, ") + pan.description() +
                                                     QStringLiteral(": it isn't selected, or a caption's body was "
                                                                    "pressed")));
        return false;
    }
    if (caption)
        return true;
    // Mostly sideways, unless the body may carry the item to another row.
    const QPointF travel = pan.translation(nullptr);
    // Audio chips never change rows, and edge drags only change time, so both must start sideways.
    // A travel of 3 across and 5 down is refused for them but accepted for the body of a text chip
    // in the layers view.
    const bool rows = showsLayers && handle == Handle::body && chip.kind().value != ChipCase::audio;
    return rows || std::abs(travel.x()) >= std::abs(travel.y());
}

void TimelineView::handleChipPan(ui::NodeGestureRecognizer& recognizer, TimelineChipView& chip)
{
    using State = ui::NodeGestureRecognizer::State;
    auto& pan = static_cast<ui::NodePanRecognizer&>(recognizer);
    const State state = pan.state();
    const QPointF translation = pan.translation(nullptr);
    // Captions have no item id and are addressed by index, so they branch off before the id test
    // below. Every state other than began and changed ends the drag, cancellation included, and
    // keeps its last time change.
    if (chip.kind().value == ChipCase::caption) {
        if (state == State::began) {
            const QPointF start = pan.location(&chip) - translation;
            beginCaptionDrag(chip.kind().captionIndex, handleOf(chip.handleAt(start.x())));
        } else if (state == State::changed) {
            moveCaptionDrag(translation.x());
        } else {
            endCaptionDrag(translation.x());
        }
        return;
    }
    if (!chip.itemID())
        return;
    const QUuid id = *chip.itemID();
    const QPointF location = pan.location(nullptr);
    // Moves are left out of the log, as they arrive many times a second; the start and end are
    // enough to follow a drag.
    if (state != State::changed) {
        const auto [start, end] = chipSpan(chip);
        timelineGestureLog().info(
            "{}", runtime::pub(QStringLiteral("drag of a ") + chipKindName(chip.kind().value) + QStringLiteral(" chip ") +
                               ui::NodeGestureRecognizer::stateName(state) + QStringLiteral(", ") + pan.description() + QStringLiteral(": it shows ") +
                               QString::asprintf("%.3f", start) + QStringLiteral(" to ") +
                               QString::asprintf("%.3f", end) + QStringLiteral(" s")));
    }
    switch (state) {
    case State::began: {
        // The handle is found from the press point, as in chipPanMayBegin, so both agree on it.
        // The vertical position is also taken back to the press, while x is passed as it is now.
        const QPointF start = pan.location(&chip) - translation;
        beginChipDrag(id, chip.handleAt(start.x()), location.y() - translation.y(), location.x());
        return;
    }
    case State::changed:
        moveChipDrag(id, location.y(), translation.x(), location.x());
        return;
    case State::ended:
        endChipDrag(id, translation.x());
        return;
    default:
        // A cancelled drag keeps its time change but never changes the item's row.
        if (chipDrag && chipDrag->rows)
            chipDrag->rows->drop.reset();
        endChipDrag(id, translation.x());
        return;
    }
}

// Sets up the state that the later moves read: the item's original span, the optional row drag and
// the edge scroll. If no chip shows the id, no state is set, and the moves and the end that follow
// return early.
void TimelineView::beginChipDrag(const QUuid& id, Handle handle, std::optional<double> startY, double x)
{
    TimelineChipView* chip = nullptr;
    for (auto* candidate : chips)
        if (candidate->itemID() == id)
            chip = candidate;
    if (!chip)
        return;
    const ChipCase kind = chip->kind().value;
    std::optional<RowDrag> rows;
    if (showsLayers && handle == Handle::body && startY &&
        (kind == ChipCase::text || kind == ChipCase::image || kind == ChipCase::video)) {
        // Content coordinates, so that scrolling during the drag counts as travel. With an offset
        // of 100 and a finger at 40, y is 140; a chip whose top is at 130 was then grabbed 10
        // below its top.
        const double y = scrollView_->contentOffset().y() + *startY;
        rows = RowDrag{y, y - chip->frame().top(), y, false, std::nullopt};
    }
    const auto [start, end] = chipSpan(*chip);
    // The span is recorded once and stays fixed. Every later delta is relative to it, so the
    // delegate has to apply deltas to the original times, not add them up.
    chipDrag = ChipDrag{id, handle, start, end, rows, std::nullopt};
    // Stops a scroll left over from an earlier drag before edgeDrag is replaced.
    stopEdgeScroll();
    EdgeDrag drag;
    drag.kind = EdgeDragKind::item;
    drag.startFingerX = x;
    drag.fingerX = x;
    drag.startOffset = scrollView_->contentOffset().x();
    drag.scrolledTo = drag.startOffset;
    if (rows) {
        drag.startFingerY = startY;
        drag.fingerY = startY;
    }
    edgeDrag = drag;
    // Lets the edge scroll repeat the last move with an unchanged finger, so the item keeps moving
    // while the content slides under it.
    continueEdgeDrag = [this](const EdgeDrag& scrolled) {
        if (chipDrag)
            moveChipDrag(chipDrag->id, scrolled.fingerY, scrolled.translation, scrolled.fingerX);
    };
    if (theme_.haptics)
        theme_.haptics->play(YDVideoEditorCore::VideoFeel::step);
    if (auto target = delegate.lock())
        target->timelineViewDidDragItem(id, handleOf(handle), Phase::began, std::nullopt, 0);
}

// Returns the time change in seconds and updates drag.snap as a side effect, so callers must store
// the drag back if the snap is to carry over to the next move.
double TimelineView::chipDragDelta(ChipDrag& drag, double translation) const
{
    // The shift adds what edge scrolling contributed to the finger's own travel, both in points.
    // At 50 points per second, a shift of 20 and a translation of 30 give 1 s, unless a snap
    // supplies its own delta.
    const double travel = (edgeDrag ? edgeDrag->shift : 0) + translation;
    drag.snap = findSnap(movingEdges(drag), snapTargets(drag.id, true), drag.snap, travel);
    return drag.snap ? drag.snap->delta : travel / pointsPerSecond;
}

void TimelineView::moveChipDrag(const QUuid& id, std::optional<double> y, double translation, double x)
{
    if (!chipDrag || chipDrag->id != id)
        return;
    // Works on a copy and writes it back before the delegate is called, because the delegate's
    // reaction may read or end the drag.
    ChipDrag drag = *chipDrag;
    if (y && drag.rows) {
        RowDrag& rows = *drag.rows;
        const double contentY = scrollView_->contentOffset().y() + *y;
        // Latches: once past the threshold the drag stays in row mode. Starting at 140, a finger
        // at 150 isn't moving rows yet, 153 is, and going back to 145 still is.
        rows.isMoving = rows.isMoving || std::abs(contentY - rows.startY) > rowTravel;
        std::optional<LayerSlot> slot = rows.isMoving ? layerSlot(id, contentY) : std::nullopt;
        // Plays only on entering a different slot, not on every move within one or on leaving to
        // no slot.
        if (slot && slot != rows.drop && theme_.haptics)
            theme_.haptics->play(YDVideoEditorCore::VideoFeel::step);
        rows.y = contentY;
        rows.drop = slot;
        if (edgeDrag) {
            edgeDrag->fingerY = y;
            edgeDrag->movesRows = rows.isMoving;
        }
    }
    const double delta = chipDragDelta(drag, translation);
    chipDrag = drag;
    if (auto target = delegate.lock())
        target->timelineViewDidDragItem(id, handleOf(drag.handle), Phase::changed, std::nullopt, delta);
    applyRowDrag();
    // Read after the delegate call to see whether the item really followed. With an original end
    // of 5 and a delta of 2, an item held at 6 misses 7, so reached is false. It stays true when
    // no chip shows the id. A body drag is judged by its start alone.
    bool reached = true;
    for (auto* chip : chips) {
        if (chip->itemID() != id)
            continue;
        const auto [start, end] = chipSpan(*chip);
        reached = drag.handle == Handle::trailing ? std::abs(end - (drag.originEnd + delta)) < 1e-4
                                                  : std::abs(start - (drag.originStart + delta)) < 1e-4;
        break;
    }
    showSnap(drag.snap, movingEdges(drag), reached);
    // Checked again because the delegate call may have ended the drag. isLimited is set before
    // startEdgeScroll(), so the scroll starts with the current limit.
    if (edgeDrag) {
        edgeDrag->fingerX = x;
        edgeDrag->translation = translation;
        edgeDrag->isLimited = !reached;
        startEdgeScroll();
    }
}

void TimelineView::endChipDrag(const QUuid& id, double translation)
{
    if (!chipDrag || chipDrag->id != id)
        return;
    ChipDrag drag = *chipDrag;
    // Must come before endEdgeDrag(), as the delta still needs the scroll shift stored in
    // edgeDrag.
    const double delta = chipDragDelta(drag, translation);
    // Cleared before the delegate hears of the end, so whatever it triggers no longer finds a drag
    // in progress.
    chipDrag.reset();
    endEdgeDrag();
    continueEdgeDrag = nullptr;
    dropHighlight_->setHidden(true);
    dropLine_->setHidden(true);
    dropBadge_->setHidden(true);
    // Uses the slot found by the last move; it is empty if the drag never entered row mode or its
    // slot was dropped on cancellation, and the item then keeps its row.
    const std::optional<TimelineLayerDrop> drop = drag.rows && drag.rows->drop ? std::optional(drag.rows->drop->drop)
                                                                               : std::nullopt;
    if (auto target = delegate.lock())
        target->timelineViewDidDragItem(id, handleOf(drag.handle), Phase::ended, drop, delta);
    relayout();
}

// MARK: Caption edges

double TimelineView::captionDragDelta(CaptionDrag& drag, double translation) const
{
    // Caption drags have no edge scrolling, so the finger's translation is the whole travel. The
    // earlier snap is passed in again, as for chips.
    drag.snap = findSnap({drag.origin}, snapTargets(std::nullopt, true), drag.snap, translation);
    return drag.snap ? drag.snap->delta : translation / pointsPerSecond;
}

void TimelineView::beginCaptionDrag(int index, TimelineHandle edge)
{
    // The caption lines may have changed since the chip was laid out, so an index outside them
    // starts no drag.
    if (index < 0 || std::size_t(index) >= captionLines.size())
        return;
    const auto& line = captionLines[std::size_t(index)];
    // Only the chosen edge is recorded, with its time at the start; any handle other than trailing
    // is treated as the start edge.
    const SnapEdge origin = edge == TimelineHandle::trailing ? SnapEdge{line.end, CutsDisplayMap::Side::end}
                                                             : SnapEdge{line.start, CutsDisplayMap::Side::start};
    captionDrag = CaptionDrag{index, edge, origin, std::nullopt};
    if (theme_.haptics)
        theme_.haptics->play(YDVideoEditorCore::VideoFeel::step);
    if (auto target = delegate.lock())
        target->timelineViewDidDragCaption(index, edge, Phase::began, 0);
}

void TimelineView::moveCaptionDrag(double translation)
{
    if (!captionDrag)
        return;
    CaptionDrag drag = *captionDrag;
    const double delta = captionDragDelta(drag, translation);
    captionDrag = drag;
    if (auto target = delegate.lock())
        target->timelineViewDidDragCaption(drag.index, drag.edge, Phase::changed, delta);
    // Starts as false, unlike the chip version: if the line has vanished after the delegate call,
    // the snap must not be shown as reached. The line is read again because the delegate may have
    // replaced captionLines.
    bool reached = false;
    if (drag.index >= 0 && std::size_t(drag.index) < captionLines.size()) {
        const auto& line = captionLines[std::size_t(drag.index)];
        const double edge = drag.edge == TimelineHandle::trailing ? line.end : line.start;
        reached = std::abs(edge - (drag.origin.time + delta)) < 1e-4;
    }
    showSnap(drag.snap, {drag.origin}, reached);
}

// Computes the final delta, then clears the state and the snap mark before telling the delegate,
// in the same order as endChipDrag.
void TimelineView::endCaptionDrag(double translation)
{
    if (!captionDrag)
        return;
    CaptionDrag drag = *captionDrag;
    const double delta = captionDragDelta(drag, translation);
    captionDrag.reset();
    hideSnap();
    if (auto target = delegate.lock())
        target->timelineViewDidDragCaption(drag.index, drag.edge, Phase::ended, delta);
}

} // namespace YDVideoEditor
