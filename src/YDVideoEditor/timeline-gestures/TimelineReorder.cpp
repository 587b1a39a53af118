// Long-press lift and reorder of clips: a held block lifts, follows the pointer along
// the video row with an insertion line where it would land, and is set down there (one
// undo step, made by the delegate) or put back when the press is cancelled. The
// document does not change while the block moves.

#include "YDVideoEditor/timeline/ClipBlockView.h"
#include "YDVideoEditor/timeline/EditorGestureLog.h"
#include "YDVideoEditor/timeline/TimelineContentView.h"
#include "YDVideoEditor/timeline/TimelineView.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Traits.h"

namespace YDVideoEditor {

using YDVideoEditModel::CutsDisplayMap;
using Phase = TimelineGesturePhase;

namespace {

// The look of a lifted block.
constexpr double liftScale = 1.06;
constexpr double liftAlpha = 0.92;

QTransform scaledAboutCentre(const QRectF& frame, double scale)
{
    // Node transforms apply about the frame's origin: keep the centre where it is.
    const QPointF centre(frame.width() / 2, frame.height() / 2);
    // Qt applies the last call first: the centre moves to the origin, is scaled, then moves back.
    // For a 100 by 60 frame at 1.06 the result is a shift of (-3, -1.8), so the block grows evenly
    // on all sides.
    QTransform transform;
    transform.translate(centre.x(), centre.y());
    transform.scale(scale, scale);
    transform.translate(-centre.x(), -centre.y());
    return transform;
}

} // namespace

// Made on first use, then hidden and shown again for later lifts. It takes no touches and is left
// out of accessibility, because it is only a mark beneath the pointer.
ui::Node* TimelineView::reorderIndicator()
{
    if (!reorderIndicator_) {
        reorderIndicator_ = contentView_->add<ui::Node>();
        reorderIndicator_->setBackgroundColor(theme_.colors().accent);
        reorderIndicator_->setCornerRadius(1.5);
        reorderIndicator_->setUserInteractionEnabled(false);
        reorderIndicator_->setIsAccessibilityElement(false);
        reorderIndicator_->setHidden(true);
    }
    return reorderIndicator_;
}

// Refuses a lift while cuts are shown, in Select mode, or while a cutout is busy on the clip. It
// also logs the refusal, so it is meant to be asked about an actual press.
bool TimelineView::mayLiftClip(const QUuid& clipID) const
{
    if (showsCuts) {
        timelineGestureLog().info("{}", runtime::pub(QStringLiteral("press held: nothing lifts while Show cuts is on")));
        return false;
    }
    if (selection.kind() == EditorSelection::Kind::clips || isCutoutBusy(clipID)) {
        timelineGestureLog().info("{}", runtime::pub(QStringLiteral(
                                            "press held: nothing lifts (Select mode, no clip under it, or the clip "
                                            "is locked)")));
        return false;
    }
    return true;
}

void TimelineView::handleLongPress(ui::NodeGestureRecognizer& recognizer)
{
    using State = ui::NodeGestureRecognizer::State;
    // Measured outside the scrolling content. The methods below add the scroll offset to get a
    // position in the content, which keeps the value usable while the timeline scrolls under a
    // still finger.
    const double x = recognizer.location(nullptr).x();
    switch (recognizer.state()) {
    case State::began: {
        const QPointF point = recognizer.location(contentView_);
        for (auto it = blocks.cbegin(); it != blocks.cend(); ++it) {
            // The frame is tested first, so mayLiftClip() is asked, and logs, just for blocks
            // under the press. If none lifts, reorderState stays empty and the later phases of
            // this press do nothing.
            if (!it.value()->frame().contains(point) || !mayLiftClip(it.key()))
                continue;
            timelineGestureLog().info(
                "{}", runtime::pub(QStringLiteral("press held: a clip lifts to move, ") + recognizer.description()));
            liftClip(it.key(), x);
            return;
        }
        return;
    }
    case State::changed:
        moveLiftedClip(x);
        return;
    case State::ended:
        dropLiftedClip(true);
        return;
    // Cancelled and failed presses land here, and the clip goes back.
    default:
        dropLiftedClip(false);
        return;
    }
}

// Finds the place for a finger at this content x and also moves the insertion line there. The
// lifted clip is left out, so the place is an index among the remaining clips, from 0 to their
// count.
int TimelineView::reorderTarget(double finger)
{
    std::vector<YDVideoEditModel::ClipPlacement> others;
    for (const auto& placement : timeline.placements)
        if (!reorderState || placement.clip.id != reorderState->clipID)
            others.push_back(placement);
    int place = 0;
    for (const auto& other : others) {
        // A clip is passed once the finger is beyond its middle. Take A at 0 to 4 s, lifted B at 4
        // to 6 and C at 6 to 10, with 50 points per second and no cuts shifting the display: the
        // middles are 100 and 400. A finger at 250 gives place 1 with the line at C's start, 300;
        // at 450 it gives place 2 with the line at C's end, 500.
        const double middle =
            cutsMap.displayTime(other.start + other.duration / 2, CutsDisplayMap::Side::start) * pointsPerSecond;
        if (finger > middle)
            ++place;
    }
    double x = 0;
    if (std::size_t(place) < others.size())
        x = cutsMap.displayTime(others[std::size_t(place)].start, CutsDisplayMap::Side::start) * pointsPerSecond;
    else if (!others.empty())
        x = cutsMap.displayTime(others.back().start + others.back().duration, CutsDisplayMap::Side::end) *
            pointsPerSecond;
    ui::Node* line = reorderIndicator();
    // The line is 3 points wide, so half of that is taken off to centre it on x. With no other
    // clips x stays 0.
    line->setFrame(QRectF(x - 1.5, videoTop - 4, 3, 64));
    line->setHidden(false);
    line->bringToFront();
    return place;
}

void TimelineView::liftClip(const QUuid& clipID, double x)
{
    ClipBlockView* block = blocks.value(clipID);
    if (!block)
        return;
    const auto placement = timeline.placement(clipID);
    const double finger = scrollView_->contentOffset().x() + x;
    // Keeps the block's centre and the finger's content position at the lift; later moves are
    // measured from these two. It must be set before reorderTarget() runs, which uses it to leave
    // this clip out.
    reorderState = ReorderState{clipID, block, block->frame().center().x(), finger, placement ? placement->index : 0};
    stopEdgeScroll();
    EdgeDrag drag;
    drag.kind = EdgeDragKind::reorder;
    drag.startFingerX = x;
    drag.fingerX = x;
    drag.startOffset = scrollView_->contentOffset().x();
    drag.scrolledTo = drag.startOffset;
    edgeDrag = drag;
    // Lets a scroll step repeat the last move with the same finger x. The offset has changed by
    // then, so the block keeps up with the finger and the place is worked out again.
    continueEdgeDrag = [this](const EdgeDrag& scrolled) { moveLiftedClip(scrolled.fingerX); };
    block->bringToFront();
    if (theme_.haptics)
        theme_.haptics->play(YDVideoEditorCore::VideoFeel::snap);
    const QTransform lifted = scaledAboutCentre(block->frame(), liftScale);
    if (ui::isReduceMotionEnabled()) {
        block->setTransform(lifted);
        block->setAlpha(liftAlpha);
    } else {
        const QTransform from = block->transform();
        const double fromAlpha = block->alpha();
        // The animation may run on after the view or the block is gone. Each step therefore checks
        // the watch before touching the view, and looks the block up by id instead of keeping a
        // pointer.
        const ui::OwnerWatch alive = life_.watch();
        ui::animate(this, QByteArrayLiteral("reorder.lift"), ui::Animation::spring(0.2, 0.9, 0, QStringLiteral("lift")),
                    [this, alive, clipID, from, lifted, fromAlpha](double t) {
                        ClipBlockView* weakBlock = !alive ? nullptr : blocks.value(clipID);
                        if (!weakBlock)
                            return;
                        // Scale and shift are enough to blend, since neither end rotates or
                        // shears. Halfway from an untouched block the scale is 1.03 and the alpha
                        // 0.96.
                        weakBlock->setTransform(QTransform(ui::lerp(from.m11(), lifted.m11(), t), 0, 0,
                                                           ui::lerp(from.m22(), lifted.m22(), t),
                                                           ui::lerp(from.dx(), lifted.dx(), t),
                                                           ui::lerp(from.dy(), lifted.dy(), t)));
                        weakBlock->setAlpha(ui::lerp(fromAlpha, liftAlpha, t));
                    });
    }
    ui::Shadow shadow;
    shadow.color = theme_.colors().shadow.qColor();
    shadow.opacity = 0.5;
    shadow.radius = 8;
    block->setShadow(shadow);
    // The shadow falls outside the block's bounds and would be cut off otherwise. dropLiftedClip()
    // turns clipping on again.
    block->setClipsToBounds(false);
    if (leadingHandle_)
        leadingHandle_->setHidden(true);
    if (trailingHandle_)
        trailingHandle_->setHidden(true);
    // Called to show the line; the returned place is dropped. The began phase reports the index
    // the clip had before the lift.
    reorderTarget(finger);
    if (auto target = delegate.lock())
        target->timelineViewDidMoveClip(clipID, Phase::began, reorderState->target, false);
}

void TimelineView::moveLiftedClip(double x)
{
    if (!reorderState)
        return;
    const double finger = scrollView_->contentOffset().x() + x;
    ClipBlockView* block = reorderState->block;
    // The block is moved only while the view still holds the same one for this clip. If it was
    // replaced, the place is still tracked but no frame is changed.
    if (block && blocks.value(reorderState->clipID) == block) {
        QRectF frame = block->frame();
        // Worked out from the values at the lift, not added up move by move, so no error builds
        // up. Lifted with the finger at 120 and the centre at 150, a 20 point move plus 30 points
        // of scrolling puts the finger at 170 and the centre at 200. The vertical position is
        // kept.
        frame.moveCenter(QPointF(reorderState->startX + (finger - reorderState->fingerX), frame.center().y()));
        block->setFrame(frame);
    }
    const int place = reorderTarget(finger);
    // The step feel and the changed phase are sent on a new place, not on every pointer move.
    if (place != reorderState->target) {
        if (theme_.haptics)
            theme_.haptics->play(YDVideoEditorCore::VideoFeel::step);
        if (auto target = delegate.lock())
            target->timelineViewDidMoveClip(reorderState->clipID, Phase::changed, place, false);
    }
    reorderState->target = place;
    if (edgeDrag) {
        // The edge drag gets the new finger position before edge scrolling is started, so
        // scrolling works from where the finger is now.
        edgeDrag->fingerX = x;
        edgeDrag->translation = x - edgeDrag->startFingerX;
        edgeDrag->isLimited = false;
        startEdgeScroll();
    }
}

void TimelineView::dropLiftedClip(bool setDown)
{
    // Makes a second drop, or the end of a press that lifted nothing, a no-op: the delegate hears
    // no ended phase without a began.
    if (!reorderState)
        return;
    // Copied because the state is cleared next. Clearing it early means that a move arriving
    // during the rest of this method finds no lift.
    const ReorderState lifted = *reorderState;
    timelineGestureLog().info(
        "{}", runtime::pub(setDown ? QStringLiteral("the lifted clip is set down at place ") +
                                         QString::number(lifted.target)
                                   : QStringLiteral("the lifted clip goes back where it was")));
    reorderState.reset();
    endEdgeDrag();
    continueEdgeDrag = nullptr;
    reorderIndicator()->setHidden(true);
    // Null when the clip's block was removed or replaced during the lift; the look is then not
    // restored on it, and the landing is skipped in favour of a plain relayout.
    ClipBlockView* block = blocks.value(lifted.clipID) == lifted.block ? lifted.block : nullptr;
    if (block) {
        block->setShadow(std::nullopt);
        block->setClipsToBounds(true);
    }
    if (ui::isReduceMotionEnabled() || !block) {
        if (block) {
            block->setTransform(QTransform());
            block->setAlpha(1);
        }
        relayout();
    } else {
        // Starts from the block's present look, so a clip dropped before the lift animation has
        // finished lands without a jump.
        const QTransform from = block->transform();
        const double fromAlpha = block->alpha();
        const ui::OwnerWatch alive = life_.watch();
        ui::animate(this, QByteArrayLiteral("reorder.lift"),
                    ui::Animation::spring(0.25, 0.9, 0, QStringLiteral("landing")),
                    [this, alive, clipID = lifted.clipID, from, fromAlpha](double t) {
                        ClipBlockView* block = !alive ? nullptr : blocks.value(clipID);
                        if (!block)
                            return;
                        block->setTransform(QTransform(ui::lerp(from.m11(), 1.0, t), 0, 0, ui::lerp(from.m22(), 1.0, t),
                                                       ui::lerp(from.dx(), 0.0, t), ui::lerp(from.dy(), 0.0, t)));
                        block->setAlpha(ui::lerp(fromAlpha, 1.0, t));
                    });
        relayout();
    }
    // Sent last, once the lift state is cleared and the view laid out. On a cancel the place is a
    // plain 0, so the receiver must check the cancelled flag before using it, or the clip would
    // seem bound for the front.
    if (auto target = delegate.lock())
        target->timelineViewDidMoveClip(lifted.clipID, Phase::ended, setDown ? lifted.target : 0, !setDown);
}

} // namespace YDVideoEditor
