// TimelineView's edge scroll: a drag held near an edge scrolls the rows, faster the deeper
// and the longer it stays there.

#include "YDVideoEditor/timeline/TimelineViewInternal.h"
#include "YDVideoEditor/timeline/TimelineView.h"
#include "YDVideoEditor/timeline/TimelineChipView.h"

#include <algorithm>

namespace YDVideoEditor {

// Returns the signed distance to scroll this frame. With a zone of 48, a finger at 24 is at depth
// 0.5, so the speed is 40 + 280 * 0.5 = 180 points a second; once dwell reaches 0.75 s that grows
// by half to 270, or -4.5 points for a frame of 1/60 s.
double TimelineView::EdgeScroller::step(double position, double length, double frameTime)
{
    // Leaving the zone clears dwell, so the next visit starts slowly again. A length of two zones
    // or less has no still middle and doesn't scroll.
    if (length <= 2 * zone || (position >= zone && position <= length - zone)) {
        dwell = 0;
        return 0;
    }
    const double direction = position < zone ? -1 : 1;
    dwell += frameTime;
    const double depth = direction < 0 ? (zone - position) / zone : (position - (length - zone)) / zone;
    // A finger past the edge counts as depth 1, so the speed tops out at 320, doubled after 1.5 s
    // of dwell.
    const double speed = depth <= 0 ? 40 : 40 + 280 * std::min(depth, 1.0);
    return (1 + std::min(dwell / 1.5, 1.0)) * direction * speed * frameTime;
}

bool TimelineView::edgeScrollsHorizontally(const EdgeDrag& drag) const
{
    const double lead = playheadMode.leading();
    const double w = width();
    if (drag.isLimited || w - lead <= 96)
        return false;
    const double x = drag.fingerX - lead;
    // The drag must also have moved towards that edge, so an item picked up inside the zone
    // doesn't scroll at once.
    return (x < 48 && drag.translation < 0) || (x > w - lead - 48 && drag.translation > 0);
}

bool TimelineView::edgeScrollsVertically(const EdgeDrag& drag) const
{
    const double h = visibleTimelineHeight();
    if (!drag.movesRows || !drag.startFingerY || !drag.fingerY || h <= 64)
        return false;
    const double y = *drag.fingerY;
    const int direction = y < 32 ? -1 : y > h - 32 ? 1 : 0;
    // Starting at y 20, a finger at 10 scrolls up, while one at 25 is still in the top zone but
    // has moved away from the edge.
    return direction != 0 && (y - *drag.startFingerY) * direction > 0;
}

bool TimelineView::needsEdgeScroll(const EdgeDrag& drag) const
{
    return edgeScrollsHorizontally(drag) || edgeScrollsVertically(drag);
}

bool TimelineView::isLeadingTrim(const EdgeDrag& drag) const
{
    return drag.kind == EdgeDragKind::trim && trimState && trimState->edge != TrimEdge::trailing;
}

bool TimelineView::isEdgeScrolling() const
{
    return edgeLink_ && edgeLink_->isStarted();
}

void TimelineView::startEdgeScroll()
{
    if (!edgeDrag || !needsEdgeScroll(*edgeDrag)) {
        stopEdgeScroll();
        return;
    }
    if (isEdgeScrolling())
        return;
    if (!edgeLink_) {
        // The link is this view's child: it never outlives the timeline.
        edgeLink_ = new ui::DisplayLink(this, [this](const ui::FrameTick& tick) {
            // The cap keeps a late frame from causing a jump: at full speed one tick moves about
            // 21 points at most.
            edgeScrollTick(std::min(tick.targetTimestamp - tick.timestamp, 1.0 / 30));
        });
    }
    edgeLink_->start();
}

void TimelineView::stopEdgeScroll()
{
    if (edgeLink_)
        edgeLink_->invalidate();
    // The zones must match the 48 and 32 point limits in the edge tests; the zero restarts the
    // dwell.
    edgeScroller = {48, 0};
    rowScroller = {32, 0};
}

void TimelineView::edgeScrollTick(double frameTime)
{
    if (!edgeDrag || !needsEdgeScroll(*edgeDrag)) {
        stopEdgeScroll();
        return;
    }
    // Both axes work on a copy, which is stored before the callback runs, so the callback still
    // has a valid drag if it ends the edge drag.
    EdgeDrag drag = *edgeDrag;
    bool moved = false;
    if (edgeScrollsHorizontally(drag))
        moved = edgeScrollHorizontally(drag, frameTime);
    if (edgeScrollsVertically(drag)) {
        const bool rows = edgeScrollVertically(drag, frameTime);
        // With both axes at their limits there is nothing left to scroll, so the link stops until
        // startEdgeScroll is called again.
        if (!moved && !rows) {
            stopEdgeScroll();
            return;
        }
    } else if (!moved) {
        stopEdgeScroll();
        return;
    }
    edgeDrag = drag;
    if (continueEdgeDrag)
        continueEdgeDrag(drag);
}

bool TimelineView::edgeScrollHorizontally(EdgeDrag& drag, double frameTime)
{
    const double lead = playheadMode.leading();
    const double step = edgeScroller.step(drag.fingerX - lead, width() - lead, frameTime);
    double target = drag.scrolledTo + step;
    // scrolledTo is only a running total here, and shift carries the distance to the trim; the
    // scroll range doesn't limit it.
    if (isLeadingTrim(drag)) {
        // A leading trim moves the clip's start under a still content offset.
        drag.scrolledTo = target;
        drag.shift = target - drag.startOffset;
        return true;
    }
    // With content 1000 wide, insets of 200 on both sides and a frame of 400, the offset runs from
    // -200 to 800.
    const double minimum = -scrollView_->contentInset().left;
    const double maximum = std::max(scrollView_->contentSize().width() + scrollView_->contentInset().right -
                                        scrollView_->frame().width(),
                                    minimum);
    target = std::clamp(target, minimum, maximum);
    if (target == drag.scrolledTo)
        return false;
    isSettingOffset = true;
    scrollView_->setContentOffset(QPointF(target, scrollView_->contentOffset().y()));
    isSettingOffset = false;
    drag.scrolledTo = target;
    // Read back from the scroll view, so shift reflects the offset it really holds.
    drag.shift = scrollView_->contentOffset().x() - drag.startOffset;
    return true;
}

bool TimelineView::edgeScrollVertically(const EdgeDrag& drag, double frameTime)
{
    if (!drag.fingerY)
        return false;
    const double step = rowScroller.step(*drag.fingerY, visibleTimelineHeight(), frameTime);
    const QPointF offset = scrollView_->contentOffset();
    const double maximum = std::max(scrollView_->contentSize().height() + scrollView_->contentInset().bottom -
                                        scrollView_->frame().height(),
                                    0.0);
    const double target = std::min(std::max(offset.y() + step, 0.0), maximum);
    if (target == offset.y())
        return false;
    isSettingOffset = true;
    scrollView_->setContentOffset(QPointF(offset.x(), target));
    isSettingOffset = false;
    return true;
}

void TimelineView::endEdgeDrag()
{
    // Must run before the reset below, which discards the shift it tests. A leading trim is left
    // out because its shift never moved the content.
    if (edgeDrag && edgeDrag->shift != 0 && !isLeadingTrim(*edgeDrag) && playheadMode.isCentred()) {
        // The scroll moved the content under the fixed playhead: the editor follows it.
        if (auto target = delegate.lock())
            target->followPlayhead(playheadTime());
    }
    edgeDrag.reset();
    stopEdgeScroll();
    snapGuide_->setHidden(true);
    shownSnapTarget.reset();
}

} // namespace YDVideoEditor
