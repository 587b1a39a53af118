// The pointer's selection box: a drag over empty timeline space (moving mode, below the
// ruler) selects the clips the box touches, live, as Select mode; Shift or Ctrl held at
// the start adds them to what was selected. It auto-scrolls near the edges and never
// starts on anything with its own drag.

#include "YDVideoEditor/timeline/ClipBlockView.h"
#include "YDVideoEditor/timeline/CutMarkerView.h"
#include "YDVideoEditor/timeline/EditorGestureLog.h"
#include "YDVideoEditor/timeline/EmptySpotView.h"
#include "YDVideoEditor/timeline/TimelineChipView.h"
#include "YDVideoEditor/timeline/TimelineContentView.h"
#include "YDVideoEditor/timeline/TimelineHoverRing.h"
#include "YDVideoEditor/timeline-gestures/TimelineGestureGate.h"
#include "YDVideoEditor/timeline/TimelineView.h"

namespace YDVideoEditor {

using Phase = TimelineGesturePhase;

namespace {

// Words for the gesture log: handleSelectionPan() names the current selection with it at each
// state but `changed`. Several clips give their count, such as "3 clips". The empty string after
// the switch covers a kind that matches no case.
QString selectionName(const EditorSelection& selection)
{
    switch (selection.kind()) {
    case EditorSelection::Kind::clip:
        return QStringLiteral("a clip");
    case EditorSelection::Kind::clips:
        return QString::number(selection.ids().size()) + QStringLiteral(" clips");
    case EditorSelection::Kind::cut:
        return QStringLiteral("a cut");
    case EditorSelection::Kind::audio:
        return QStringLiteral("an audio item");
    case EditorSelection::Kind::text:
        return QStringLiteral("a text");
    case EditorSelection::Kind::image:
        return QStringLiteral("an image");
    case EditorSelection::Kind::video:
        return QStringLiteral("a video layer");
    case EditorSelection::Kind::caption:
        return QStringLiteral("a caption");
    case EditorSelection::Kind::none:
        return QStringLiteral("nothing");
    }
    return {};
}

} // namespace

// Builds the box on first use and, in the same step, the pan recognizer and gate that start it, so
// no drag can open a box until this has been called once. Later calls return the same node; the
// node and recognizer belong to contentView_, the gate to this view.
ui::Node* TimelineView::selectionBoxView()
{
    if (!selectionBoxView_) {
        selectionBoxView_ = contentView_->add<ui::Node>();
        selectionBoxView_->setBackgroundColor(theme_.colors().accent.withAlphaComponent(0.18));
        selectionBoxView_->setBorder(ui::NodeBorder{theme_.colors().accent, 1, {}});
        // The box lies over the clips while it is drawn, so it takes no input and is left out of
        // accessibility.
        selectionBoxView_->setUserInteractionEnabled(false);
        selectionBoxView_->setIsAccessibilityElement(false);
        selectionBoxView_->setHidden(true);

        // The gate and the handler both check this watch before they touch `this`, in case a
        // gesture outlives the view.
        const ui::OwnerWatch alive = life_.watch();
        selectionGate_ = std::make_unique<TimelineGestureGate>([this, alive](ui::NodeGestureRecognizer& recognizer) {
            auto& pan = static_cast<ui::NodePanRecognizer&>(recognizer);
            // A pan is recognised after the pointer has moved a little, so the press point is the
            // location less the travel: at x 130 after 8 pt of travel the press was at 122.
            // Testing the current location could refuse or accept the wrong spot.
            return alive && selectionBoxMayBegin(pan.location(nullptr) - pan.translation(nullptr));
        });
        auto* pan = contentView_->addRecognizer<ui::NodePanRecognizer>([this, alive](ui::NodeGestureRecognizer& r) {
            if (alive)
                handleSelectionPan(r);
        });
        pan->setName(QStringLiteral("timeline.selectionBox"));
        pan->setAllowedInput(ui::NodeInput::indirectPointer);
        pan->setMaximumNumberOfTouches(1);
        pan->setDelegate(selectionGate_.get());
    }
    return selectionBoxView_;
}

// Decides from the press point, in the timeline view's coordinates, whether a drag may become a
// box. Hidden items don't count as hits, so a press where one would be still starts a box.
bool TimelineView::selectionBoxMayBegin(const QPointF& point) const
{
    if (!selectsByDrag || playheadMode.isCentred())
        return false;
    // The top 20 pt are the ruler's, whose own gate accepts y up to and including 20; refusing the
    // same range here keeps one press from starting both.
    if (point.x() < playheadMode.leading() || point.y() <= 20)
        return false;
    // Item frames are in content coordinates, which scroll, so the press is mapped into them once.
    // Cut markers are the exception below: frameInView() is compared with the unmapped point.
    const QPointF inContent = contentView_->transformToView().inverted().map(point);
    const auto visibleHit = [&inContent](const ui::Node* node) {
        return node && !node->isHidden() && node->frame().contains(inContent);
    };
    bool onItem = visibleHit(leadingHandle_) || visibleHit(trailingHandle_) || visibleHit(addButton_);
    for (auto it = blocks.cbegin(); !onItem && it != blocks.cend(); ++it)
        onItem = visibleHit(it.value());
    for (const auto* chip : chips)
        onItem = onItem || visibleHit(chip);
    for (auto it = cutPieceViews.cbegin(); !onItem && it != cutPieceViews.cend(); ++it)
        onItem = visibleHit(it.value()->hostNode());
    for (auto it = emptySpotViews.cbegin(); !onItem && it != emptySpotViews.cend(); ++it)
        onItem = visibleHit(it.value());
    for (auto it = markers.cbegin(); !onItem && it != markers.cend(); ++it)
        onItem = !it.value()->isHidden() && it.value()->frameInView().contains(point);
    if (onItem) {
        timelineGestureLog().info("{}", runtime::pub(QStringLiteral("selection box refused: the press is on an item")));
        return false;
    }
    return true;
}

void TimelineView::handleSelectionPan(ui::NodeGestureRecognizer& recognizer)
{
    using State = ui::NodeGestureRecognizer::State;
    auto& pan = static_cast<ui::NodePanRecognizer&>(recognizer);
    const State state = pan.state();
    // `changed` comes with every move of the pointer and is left out of the log.
    if (state != State::changed) {
        const QString name = ui::NodeGestureRecognizer::stateName(state);
        timelineGestureLog().info("{}", runtime::pub(QStringLiteral("selection box ") + name + QStringLiteral(", ") +
                                                     pan.description() + QStringLiteral(": ") +
                                                     selectionName(selection) + QStringLiteral(" selected")));
    }
    const auto modifiers = pan.modifierFlags();
    const bool adds = modifiers.testFlag(ui::KeyModifier::shift) || modifiers.testFlag(ui::KeyModifier::command);
    const QPointF pointer = pan.location(nullptr);
    const QPointF start = pointer - pan.translation(nullptr);
    // Every state other than began and changed maps to `ended`, so a cancelled pan clears the box
    // just as a finished one does.
    const Phase phase = state == State::began ? Phase::began : state == State::changed ? Phase::changed : Phase::ended;
    selectionBoxPhase(phase, adds, start, pointer);
}

void TimelineView::selectionBoxPhase(Phase phase, bool adds, const QPointF& start, const QPointF& pointer)
{
    switch (phase) {
    case Phase::began: {
        if (hoverRing_)
            hoverRing_->show(nullptr);
        // The anchor is stored in content coordinates and the pointer in view coordinates. When
        // the timeline scrolls, the anchored corner therefore stays with the clips while the other
        // is mapped afresh: a box from content x 100 to 300 spans 100 to 350 after 50 pt of
        // scrolling under a resting pointer. The selection is stored twice, as the starting point
        // for adding and as the last one reported.
        selectionBox = SelectionBox{contentView_->transformToView().inverted().map(start), start.x(), pointer,
                                    selection, adds, selection};
        stopEdgeScroll();
        EdgeDrag drag;
        drag.kind = EdgeDragKind::selectionBox;
        drag.startFingerX = pointer.x();
        drag.fingerX = pointer.x();
        drag.startOffset = scrollView_->contentOffset().x();
        drag.scrolledTo = drag.startOffset;
        edgeDrag = drag;
        // While the edge scroll runs the pointer may rest, so the scroll itself has to bring the
        // box up to date.
        continueEdgeDrag = [this](const EdgeDrag&) { updateSelectionBox(); };
        updateSelectionBox();
        return;
    }
    case Phase::changed:
        // The box may have been cancelled in mid-drag; the moves that still arrive are ignored.
        if (!selectionBox)
            return;
        selectionBox->pointer = pointer;
        if (edgeDrag) {
            edgeDrag->fingerX = pointer.x();
            edgeDrag->translation = pointer.x() - selectionBox->startX;
            edgeDrag->isLimited = false;
        }
        startEdgeScroll();
        updateSelectionBox();
        return;
    case Phase::ended:
        // The selection was reported live, so the end has nothing left to send.
        cancelSelectionBox();
        return;
    }
}

void TimelineView::updateSelectionBox()
{
    if (!selectionBox)
        return;
    const SelectionBox& box = *selectionBox;
    const QPointF corner = contentView_->transformToView().inverted().map(box.pointer);
    const QRectF area = QRectF(box.anchor, corner).normalized();
    ui::Node* view = selectionBoxView();
    view->setFrame(area);
    view->setHidden(false);
    QSet<QUuid> ids;
    // Clips are the kinds that can be merged into a set of ids; a selected text or cut adds
    // nothing here and is dealt with below when the box touches no clip.
    if (box.adds) {
        if (box.start.kind() == EditorSelection::Kind::clip)
            ids.insert(box.start.id());
        else if (box.start.kind() == EditorSelection::Kind::clips)
            ids = box.start.ids();
    }
    // The set is rebuilt from the starting selection on each update, so a clip the box has moved
    // off drops out again.
    for (auto it = blocks.cbegin(); it != blocks.cend(); ++it) {
        const QRectF frame = it.value()->frame();
        // Edges count: a box that ends on a block's edge touches it.
        if (!it.value()->isHidden() && area.left() <= frame.right() && area.right() >= frame.left() &&
            area.top() <= frame.bottom() && area.bottom() >= frame.top())
            ids.insert(it.key());
    }
    // Clips with a busy cutout can't be picked, even if they were selected at the start.
    for (auto it = ids.begin(); it != ids.end();)
        it = isCutoutBusy(*it) ? ids.erase(it) : std::next(it);
    // The order of the cases matters. Touched clips win, even a single one, and give the `clips`
    // kind. With none, a drag begun in Select mode stays there with an empty set, an adding drag
    // restores what was selected (a text, say), and a plain drag selects nothing.
    EditorSelection next = !ids.isEmpty()                                   ? EditorSelection::clips(ids)
                           : box.start.kind() == EditorSelection::Kind::clips ? EditorSelection::clips({})
                           : box.adds                                       ? box.start
                                                                            : EditorSelection::none();
    // The delegate hears of changes, not of every move. `made` is stored before the call, and
    // `box` is not read after it: the reference would dangle if the delegate cancelled the box.
    if (!(next == box.made)) {
        selectionBox->made = next;
        if (auto target = delegate.lock())
            target->timelineViewDidSelectByBox(next);
    }
    view->bringToFront();
}

// Ends the box and leaves the selection as it is. The early return matters: edgeDrag and
// continueEdgeDrag are shared with trims and scrubbing, and a call without a box must not tear
// down their drag.
void TimelineView::cancelSelectionBox()
{
    if (!selectionBox)
        return;
    edgeDrag.reset();
    stopEdgeScroll();
    hideSnap();
    continueEdgeDrag = nullptr;
    selectionBox.reset();
    selectionBoxView()->setHidden(true);
}

} // namespace YDVideoEditor
