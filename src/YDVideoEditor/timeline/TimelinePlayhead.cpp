// TimelineView's playhead, zoom and gutter: the playhead's time and place in either mode,
// following playback, the content offset, the zoom limits and the moving mode's gutter bands.

#include "YDVideoEditor/timeline/TimelineViewInternal.h"
#include "YDVideoEditor/timeline/TimelineView.h"
#include "YDVideoEditor/host/EditorFormatting.h"
#include "YDVideoEditor/timeline/PendingCaptionsView.h"
#include "YDVideoEditor/timeline/TimelineChipView.h"
#include "YDVideoEditor/timeline/TimelinePlayheadElement.h"
#include "YDVideoEditor/timeline/TimelinePlayheadView.h"

#include <algorithm>
#include <cmath>

namespace YDVideoEditor {

double TimelineView::displayDuration() const
{
    return cutsMap.duration;
}

// Display time is the place along the laid-out content in seconds, gaps at cuts included; cutsMap
// converts it to and from edit time.
double TimelineView::playheadDisplayTime() const
{
    if (playheadMode.isMoving())
        return movingDisplayTime;
    if (!(pointsPerSecond > 0))
        return 0;
    return playheadX() / pointsPerSecond;
}

double TimelineView::playheadX() const
{
    if (playheadMode.isMoving())
        return pointsPerSecond * movingDisplayTime;
    // The content x under the playhead: with a left inset of 200 and an offset of -50 it is 150.
    return scrollView_->contentOffset().x() + scrollView_->contentInset().left;
}

// Prefers the time that was last set over one computed from the position, so a set time reads back
// without rounding. The stored value counts only while x and zoom match it exactly; a scroll or
// zoom therefore makes it stale without a reset. The result is held within the timeline's
// duration.
double TimelineView::playheadTime() const
{
    if (!(pointsPerSecond > 0))
        return 0;
    const double x = playheadX();
    const double time = setTimeAt && setTimeAt->point == x && setTimeAt->pointsPerSecond == pointsPerSecond
                            ? setTimeAt->time
                            : cutsMap.editTime(x / pointsPerSecond);
    return std::clamp(time, 0.0, std::max(timeline.duration, 0.0));
}

// Stays put when the playhead already stands in a gap whose cut lies within half a point of the
// time. With a cut at 4 s, a gap on display from 4 to 5 and 50 points per second, a playhead at
// 4.6 stays for 4.005 (0.25 points away) but moves for 4.02 (1 point).
void TimelineView::setPlayheadTime(double time)
{
    if (pointsPerSecond > 0) {
        const double x = playheadX();
        const double display = x / pointsPerSecond;
        for (const auto& gap : cutsMap.gaps) {
            if (gap.start <= display && display < gap.start + gap.length &&
                std::abs(gap.time - time) * pointsPerSecond <= 0.5) {
                // A playhead parked in the gap of this cut already shows this time.
                setTimeAt = PlacedTime{time, x, pointsPerSecond};
                return;
            }
        }
    }
    if (playheadMode.isMoving())
        placeMovingPlayhead(time);
    else
        centrePlayhead(time);
}

// Scrolls so that the time lies under the fixed playhead, the inverse of playheadX. Offsets that
// differ by 0.25 points or less cause no scroll and keep a spoken value that is already there.
void TimelineView::centrePlayhead(double time)
{
    auto* element = playheadElement();
    const QPointF offset = scrollView_->contentOffset();
    const double target = cutsMap.displayTime(time, Side::start) * pointsPerSecond - scrollView_->contentInset().left;
    if (std::abs(target - offset.x()) > 0.25) {
        setOffsetX(target);
        element->setAccessibilityValue(tenthsClockText(time));
    } else if (element->accessibilityValue().isEmpty()) {
        element->setAccessibilityValue(tenthsClockText(time));
    }
    // Read back after the scroll, so playheadTime finds an exact match even if the offset did not
    // move or differs slightly from the target.
    setTimeAt = PlacedTime{time, playheadX(), pointsPerSecond};
}

// The new display time is stored first because revealPlayhead reads it through playheadX.
// placePlayhead comes last because revealing may change the offset it draws from. A scroll by the
// user is not interrupted to reveal the playhead.
void TimelineView::placeMovingPlayhead(double time)
{
    const double display = cutsMap.displayTime(time, Side::start);
    const double old = movingDisplayTime;
    movingDisplayTime = display;
    setTimeAt = PlacedTime{time, display * pointsPerSecond, pointsPerSecond};
    playheadElement()->setAccessibilityValue(tenthsClockText(time));
    if (display != old && !scrollView_->isTracking() && !scrollView_->isDecelerating())
        revealPlayhead();
    placePlayhead();
}

// Moves the playhead to an x of the view, as in a drag, and reports the resulting time to the
// delegate. With a leading area of 68, an x of 20 is taken as 68; at an offset of -68 that gives
// display time 0.
void TimelineView::movePlayheadToX(double x)
{
    if (!playheadMode.isMoving())
        return;
    const double clamped = std::clamp(x, playheadMode.leading(), std::max(double(width()), playheadMode.leading()));
    const double display =
        pointsPerSecond > 0 ? (clamped + scrollView_->contentOffset().x()) / pointsPerSecond : 0;
    movingDisplayTime = std::clamp(display, 0.0, std::max(cutsMap.duration, 0.0));
    // Dropped before playheadTime is called, so the reported time comes from the new position and
    // not from an earlier set time.
    setTimeAt.reset();
    placePlayhead();
    const double time = playheadTime();
    playheadElement()->setAccessibilityValue(tenthsClockText(time));
    if (auto target = delegate.lock())
        target->followPlayhead(time);
}

// The playhead's display time while it stands in a gap, else none. A gap includes its start but
// not its end, which belongs to what follows.
std::optional<double> TimelineView::gapDisplayTime() const
{
    if (!(pointsPerSecond > 0))
        return std::nullopt;
    const double display = playheadX() / pointsPerSecond;
    for (const auto& gap : cutsMap.gaps)
        if (gap.start <= display && display < gap.start + gap.length)
            return display;
    return std::nullopt;
}

// An edit time alone cannot tell how far into a gap the playhead stood, so a gap position is put
// back as display time at the current zoom. The edit time is recorded with it, so playheadTime
// still answers the same value.
void TimelineView::restorePlayhead(std::optional<double> gap, double time)
{
    if (!gap) {
        setPlayheadTime(time);
        return;
    }
    if (playheadMode.isMoving()) {
        movingDisplayTime = *gap;
        placePlayhead();
    } else {
        setOffsetX(*gap * pointsPerSecond - scrollView_->contentInset().left);
    }
    setTimeAt = PlacedTime{time, playheadX(), pointsPerSecond};
}

void TimelineView::placePlayhead()
{
    double x = width() / 2;
    bool hidden = false;
    if (playheadMode.isMoving()) {
        x = pointsPerSecond * movingDisplayTime - scrollView_->contentOffset().x();
        // One point of tolerance at both edges keeps a playhead standing exactly on an edge
        // visible despite rounding.
        hidden = x < playheadMode.leading() - 1 || x > width() + 1;
    }
    playhead_->setHidden(hidden);
    playhead_->setFrame(QRectF(x - 6, 2, 12, std::max(double(height()) - 4, 0.0)));
    playhead_->layout();
    // The spoken frame is 16 points wider on each side than the drawn one, 44 points instead of
    // 12.
    playheadElement()->setAccessibilityFrame(playhead_->frame().adjusted(-16, 0, 16, 0));
}

double TimelineView::clampedOffsetX(double x) const
{
    const auto inset = scrollView_->contentInset();
    const double lowest = -inset.left;
    // Content shorter than the view would put the highest offset below the lowest, which
    // std::clamp does not allow; the max then leaves the lowest as the only offset.
    const double highest = std::max(lowest, scrollView_->contentSize().width() + inset.right - scrollView_->frame().width());
    return std::clamp(x, lowest, highest);
}

void TimelineView::setOffsetX(double x)
{
    const QPointF offset = scrollView_->contentOffset();
    if (x == offset.x())
        return;
    // The flag is up only during the call, so code that runs inside it can tell this scroll from
    // the user's.
    isSettingOffset = true;
    scrollView_->setContentOffset(QPointF(x, offset.y()));
    isSettingOffset = false;
}

// Pages the content once the playhead has passed 85% of the area beside the gutter, and puts it
// back at 15%. With a width of 1068 and a leading area of 68, passing 850 points beyond the gutter
// brings it to 150. Near the end the clamped offset may not change, and the playhead simply
// travels on.
void TimelineView::followPlayback()
{
    if (!playheadMode.isMoving() || scrollView_->isTracking() || scrollView_->isDecelerating())
        return;
    const double leading = playheadMode.leading();
    const double visible = width() - leading;
    if (visible <= 0)
        return;
    const double x = playheadX();
    if (x - scrollView_->contentOffset().x() - leading <= visible * 0.85)
        return;
    const double target = clampedOffsetX(x - leading - visible * 0.15);
    if (target == scrollView_->contentOffset().x())
        return;
    setOffsetX(target);
    placePlayhead();
}

// Brings a playhead outside the visible area to its middle; one already in view causes no scroll.
// It does not redraw the playhead, so callers place it afterwards.
void TimelineView::revealPlayhead()
{
    const double leading = playheadMode.leading();
    if (!playheadMode.isMoving() || !(leading < width()))
        return;
    const double x = playheadX();
    const double onScreen = x - scrollView_->contentOffset().x();
    if (onScreen >= leading && onScreen <= width())
        return;
    setOffsetX(clampedOffsetX(x - leading - (width() - leading) * 0.5));
}

void TimelineView::clampContentOffset()
{
    if (playheadMode.isMoving())
        setOffsetX(clampedOffsetX(scrollView_->contentOffset().x()));
}

double TimelineView::availableZoomWidth() const
{
    return playheadMode.isMoving() ? width() - playheadMode.leading() - movingTrailingInset()
                                   : width() - centredFitMargin;
}

double TimelineView::movingTrailingInset() const
{
    return showsAddButton ? std::max(trailingInsetMoving, addButtonReach) : trailingInsetMoving;
}

// The fitting zoom, and the lowest one allowed, which is the fit but at most 8 points per second.
// In 600 points, 30 s fit at 20 and may shrink to 8, while 300 s fit at 2 and stop there. Without
// duration or room both are 8.
TimelineView::ZoomLimits TimelineView::lowestZoom() const
{
    const double duration = displayDuration();
    const double room = availableZoomWidth();
    const double fit = duration > 0 && room > 0 ? room / duration : 8;
    return {std::min(fit, 8.0), fit};
}

double TimelineView::clampZoom(double zoom) const
{
    // The maximum is applied last, so it wins if the two limits ever cross.
    return std::min(std::max(zoom, lowestZoom().lowest), maximumZoom);
}

// A visible playhead is the anchor itself; a hidden one gives way to the middle of the area beside
// the gutter. setZoom uses the result only in the moving mode.
ZoomAnchor TimelineView::zoomAnchor() const
{
    const double offset = scrollView_->contentOffset().x();
    if (playhead_->isHidden()) {
        const double leading = playheadMode.leading();
        const double screenX = leading + (width() - leading) * 0.5;
        return {pointsPerSecond > 0 ? (screenX + offset) / pointsPerSecond : 0, screenX};
    }
    return {movingDisplayTime, movingDisplayTime * pointsPerSecond - offset};
}

// Time, gap and anchor are all read at the old zoom, before anything changes. With the playhead at
// 10 s, zoom 20 and offset 100, the anchor is at screen x 100; at zoom 40 the offset becomes 300
// and it is still at 100.
void TimelineView::setZoom(double zoom)
{
    const double time = playheadTime();
    const auto gap = gapDisplayTime();
    const ZoomAnchor anchor = zoomAnchor();
    const double clamped = clampZoom(zoom);
    if (clamped != pointsPerSecond) {
        pointsPerSecond = clamped;
        recycleAllTiles();
    }
    relayout();
    restorePlayhead(gap, time);
    if (playheadMode.isMoving()) {
        // This replaces any offset that restoring the playhead chose, and runs after relayout
        // because the clamp depends on the content size.
        setOffsetX(clampedOffsetX(anchor.display * pointsPerSecond - anchor.screenX));
        placePlayhead();
    }
}

void TimelineView::zoomToFit()
{
    const double room = availableZoomWidth();
    if (!(cutsMap.duration > 0) || !(room > 0))
        return;
    const double time = playheadTime();
    const auto gap = gapDisplayTime();
    // Only the maximum can alter this value, since the lowest zoom never exceeds the fit.
    pointsPerSecond = clampZoom(room / cutsMap.duration);
    recycleAllTiles();
    relayout();
    restorePlayhead(gap, time);
    if (playheadMode.isMoving()) {
        setOffsetX(clampedOffsetX(-std::min(playheadMode.leading(), scrollView_->contentInset().left)));
        placePlayhead();
    }
}

bool TimelineView::canZoomOut() const
{
    // The margin of 0.01 keeps rounding from offering a zoom out at the limit: with a lowest zoom
    // of 8, 8.005 counts as fully out.
    return lowestZoom().lowest + 0.01 < pointsPerSecond;
}

// The vertical span covering all frames that have a height; none if no such frame exists, so the
// icon gets no band.
std::optional<TimelineView::GutterBand> TimelineView::band(EditorIcon icon, const std::vector<QRectF>& frames)
{
    std::optional<GutterBand> result;
    for (const QRectF& frame : frames) {
        if (!(frame.height() > 0))
            continue;
        if (!result)
            result = GutterBand{icon, frame.top(), frame.bottom()};
        result->top = std::min(result->top, frame.top());
        result->bottom = std::max(result->bottom, frame.bottom());
    }
    return result;
}

std::vector<TimelineView::GutterBand> TimelineView::gutterBands() const
{
    // Chips that are neither captions nor audio are sorted by their centre against the top of the
    // video row; one exactly on it joins neither group.
    std::vector<QRectF> above, behind, captions, audio;
    for (auto* chip : chips) {
        const QRectF frame = chip->frame();
        switch (chip->kind().value) {
        case ChipCase::caption: captions.push_back(frame); break;
        case ChipCase::audio: audio.push_back(frame); break;
        default:
            if (frame.center().y() < videoTop)
                above.push_back(frame);
            else if (frame.center().y() > videoTop)
                behind.push_back(frame);
            break;
        }
    }
    for (auto* view : pendingCaptionViews)
        captions.push_back(view->frame());
    // The caption row, also where no line near the visible part has a chip.
    if (showsCaptionRow())
        captions.emplace_back(0, captionRowTop, 1, laneRowHeight);
    std::vector<GutterBand> bands;
    auto append = [&](std::optional<GutterBand> found) {
        if (found)
            bands.push_back(*found);
    };
    append(band(EditorIcon::text, above));
    append(band(EditorIcon::captions, captions));
    // The film band is added unconditionally, even with no chips at all.
    bands.push_back({EditorIcon::film, videoTop, videoTop + videoRowHeight});
    append(band(EditorIcon::text, behind));
    append(band(EditorIcon::audio, audio));
    // Bands with the same top keep the order in which they were added.
    std::stable_sort(bands.begin(), bands.end(), [](const GutterBand& a, const GutterBand& b) { return a.top < b.top; });
    return bands;
}

bool TimelineView::isInteracting() const
{
    return isScrubbing || isDraggingPlayhead || trimState.has_value() || reorderState.has_value() || chipDrag.has_value() ||
           pinchStart.has_value();
}

} // namespace YDVideoEditor
