// TimelineView's layout: the frames of every row, lane and item view, the rows above and
// behind the video, the ruler and row labels, and the layer rows' drops and trim handles.

#include "YDVideoEditor/timeline/TimelineViewInternal.h"
#include "YDVideoEditor/timeline/TimelineView.h"
#include "YDVideoEditor/timeline/ClipBlockView.h"
#include "YDVideoEditor/timeline/CutMarkerView.h"
#include "YDVideoEditor/timeline/FrameTileView.h"
#include "YDVideoEditor/timeline/TimelineChipView.h"
#include "edit-model/YDVideoEditModel/edits/VideoLayerEdits.h"
#include "YDVideoEditor/timeline/EmptySpotView.h"
#include "YDVideoEditor/timeline/PendingCaptionsView.h"
#include "YDVideoEditor/timeline/TimelineContentView.h"
#include "YDVideoEditor/timeline/TimelineGutterView.h"
#include "YDVideoEditor/timeline/TimelineRulerView.h"

#include <QTimer>
#include <algorithm>
#include <cmath>
#include <set>

namespace YDVideoEditor {

void TimelineView::scheduleRelayout()
{
    // Waveforms arrive one source at a time; one pass after a burst places them all.
    if (relayoutScheduled_)
        return;
    // The flag also tells relayout that the clips may need placing again, so it is set before the
    // timer starts.
    relayoutScheduled_ = true;
    const ui::OwnerWatch alive = life_.watch();
    QTimer::singleShot(0, this, [this, alive] {
        // A relayout called directly before the timer fires clears the flag and has done the work
        // already, so this one is dropped.
        if (!alive || !relayoutScheduled_)
            return;
        relayout();
    });
}

double TimelineView::displayX(double time, Side side) const
{
    // Where cutsMap has a gap at a cut, one time can stand for two positions, and the side picks
    // one. Item starts are mapped with Side::start and ends with Side::end, so an item's width
    // doesn't take in the gap next to it.
    return cutsMap.displayTime(time, side) * pointsPerSecond;
}

double TimelineView::displayWidth(double from, double to) const
{
    return displayX(to, Side::end) - displayX(from, Side::start);
}

double TimelineView::visibleTimelineHeight() const
{
    const double own = double(height());
    // visibleHeight can make the height smaller, never larger than the view itself.
    return std::min(own, visibleHeight.value_or(own));
}

void TimelineView::relayout()
{
    // A layout asked for on a later turn may have been for the clips (a waveform came).
    const bool clipsMayStand = clipsStand_ && !relayoutScheduled_;
    relayoutScheduled_ = false;
    // Only the call that opens the collection closes it. While it is open, raise notes the nodes,
    // and finishRaising brings them to the front in one go.
    const bool raisesAtEnd = !raising_;
    if (raisesAtEnd)
        raising_.emplace();
    const double oldVideoTop = videoTop;
    // The groups below hold plain pointers from chips, so stale caption chips have to be renewed
    // before the sorting.
    const bool remadeCaptions = captionChipsAreStale();
    if (remadeCaptions)
        refreshCaptionChips();
    std::vector<TimelineChipView*> captionChips, audioChips, layerChips;
    for (auto* chip : chips) {
        switch (chip->kind().value) {
        case ChipCase::caption: captionChips.push_back(chip); break;
        case ChipCase::audio: audioChips.push_back(chip); break;
        default: layerChips.push_back(chip); break;
        }
    }
    // Filled again from top to bottom: the rows above, the video row, then the rows behind.
    // layerSlot and layoutRowLabels rely on this order. Without layers it stays empty.
    layerRows.clear();
    videoTop = showsLayers ? layoutRowsAbove(captionChips, layerChips) : firstRowTop;
    // Clips that stand where they stood keep their frames, marks and waveforms.
    const bool clipsStand = clipsMayStand && videoTop == oldVideoTop;

    if (!clipsStand) {
        for (const auto& placement : timeline.placements) {
            ClipBlockView* block = blocks.value(placement.clip.id);
            // The clip being reordered is left where the drag has put it.
            if (!block || (reorderState && reorderState->clipID == placement.clip.id))
                continue;
            // One point is left free on both sides, so neighbours show a gap of two. A clip from 0
            // to 2 seconds at 50 points per second gets x = 1 and a width of 98. Very short clips
            // keep a width of 2.
            block->setFrame(QRectF(displayX(placement.start, Side::start) + 1, videoTop,
                                   std::max(displayWidth(placement.start, placement.end()) - 2, 2.0), videoRowHeight));
            block->layout();
        }
        layoutCutPieces();
        for (const auto& cut : timeline.cuts()) {
            if (CutMarkerView* marker = markers.value(cut.cut)) {
                // The marker is centred on the cut, and its 18 point body is centred inside the
                // marker.
                marker->setFrame(QRectF(displayX(cut.time, Side::start) - markerSide / 2, videoTop + 6, markerSide, markerSide));
                if (marker->body())
                    marker->body()->setFrame(QRectF(markerSide / 2 - 9, markerSide / 2 - 9, 18, 18));
            }
        }
        for (const auto& placement : timeline.placements) {
            ClipBlockView* block = blocks.value(placement.clip.id);
            if (!block)
                continue;
            const auto& clip = placement.clip;
            const auto found = waveforms.constFind(clip.source);
            if (found != waveforms.cend()) {
                const auto slice = found->slice(clip.inPoint, clip.outPoint);
                // Identifies the samples shown by address, length and the value of waveformsGiven.
                // The peaks are reduced again only if one of these or the volume differs, which
                // spares the work in layouts that merely move the clips. A changed waveformsGiven
                // counts even when address and length are the same.
                const WaveformSlice from{slice.data(), slice.size(), waveformsGiven};
                const auto shown = blockWaveformSlices.constFind(clip.id);
                if (shown == blockWaveformSlices.cend() || *shown != from || block->volume() != clip.volume) {
                    block->setWaveform(reducedPeaks(slice, waveformPeaks), clip.volume);
                    blockWaveformSlices.insert(clip.id, from);
                }
            } else if (!waveformRequests.contains(clip.source)) {
                requestWaveform(clip.source);
            }
        }
        layoutOverlapStrips();
    }

    const double contentWidth = cutsMap.duration * pointsPerSecond;
    // The button gets its frame even while hidden, because the content view's width is taken from
    // its right edge further down.
    addButton_->setFrame(QRectF(contentWidth + addButtonGap, videoTop + 6, markerSide, markerSide));
    addButton_->setHidden(!showsAddButton);
    // The moving mode's right inset follows whether the button shows.
    if (playheadMode.isMoving() && scrollView_->contentInset().right != movingTrailingInset())
        applySideInsets();
    // Comes after the blocks have their frames, since the handles are placed at the selected
    // block's edges.
    layoutTrimHandles();

    double y = videoTop + videoRowHeight + gapUnderVideo;
    if (showsLayers)
        y = layoutRowsBehind(layerChips, y);
    else
        behindBand_->setHidden(true);

    if (!audioChips.empty()) {
        // Audio chips share one row and aren't spread over lanes, so items that overlap in time
        // overlap here too.
        for (auto* chip : audioChips) {
            const auto [start, end] = chipSpan(*chip);
            chip->setFrame(QRectF(displayX(start, Side::start) + 1, y, std::max(displayWidth(start, end) - 2, 6.0),
                                  audioRowHeight));
            chip->layout();
            refreshAudioChipWaveform(*chip);
        }
        y += audioRowAdvance;
    }
    // With layers shown, layoutRowsAbove has already placed the captions and empty spots, and the
    // layer chips have their own rows. Without them, everything follows below the audio.
    if (!showsLayers) {
        // The row stands while the edit has captions, whichever lines have chips now.
        if (showsCaptionRow()) {
            layoutCaptionRow(captionChips, y);
            layoutPendingCaptions(y);
            y += laneRowAdvance;
        } else if (!pendingCaptionViews.isEmpty()) {
            layoutPendingCaptions(y);
            y += laneRowAdvance;
        }
        if (!emptySpots.empty()) {
            layoutEmptySpots(y);
            y += laneRowAdvance;
        }
        y = layoutChipLanes(layerChips, y);
    }

    const double visible = visibleTimelineHeight();
    // The last term makes the content high enough to scroll the video row right up to firstRowTop.
    // With videoTop 200, firstRowTop 30 and 400 visible it is 570, which allows an offset of 170.
    const double contentHeight = std::max({double(height()), y + bottomSlack, videoTop - firstRowTop + visible});
    // The content view reaches past the scroll view's content width to take in the add button,
    // while the content size below ends with the timeline.
    contentView_->setFrame(QRectF(0, 0, addButton_->frame().right() + 8, contentHeight));
    markersView_->setFrame(contentView_->bounds());
    scrollView_->setContentSize(QSizeF(contentWidth, contentHeight));

    // Rows added or removed above the video shift everything below them. During a row drag the
    // offset moves by the same amount, so the rows stay under the pointer; otherwise the video row
    // is just kept in view.
    if (showsLayers && hasLaidOutRows && videoTop != oldVideoTop) {
        if (chipDrag && chipDrag->rows)
            scrollRows(videoTop - oldVideoTop);
        else
            revealVideoRow();
    }
    // The first layout with a project has no earlier position to keep, so it brings the video row
    // into view.
    if (!hasLaidOutRows && project) {
        hasLaidOutRows = true;
        revealVideoRow();
    } else if (showsLayers && hasLaidOutRows && !chipDrag && !scrollView_->isTracking() &&
               !scrollView_->isDecelerating() && y <= visible && scrollView_->contentOffset().y() > 0) {
        // Every row fits the visible height: they show from the top. A shorter layout
        // before (the window still opening) scrolled the rows above the video out of view.
        isSettingOffset = true;
        scrollView_->setContentOffset(QPointF(scrollView_->contentOffset().x(), 0));
        isSettingOffset = false;
    }
    // The ruler and labels are placed by the scroll offset, so they come after the last change to
    // it.
    layoutRuler();
    layoutRowLabels();
    raise(onTopLabel_);
    raise(behindLabel_);
    // The lanes above have put the dragged chip back in its own row, so the drag's position has to
    // be applied after them.
    applyRowDrag();
    if (raisesAtEnd)
        finishRaising();
    // The argument is true when the clips were placed again in this pass.
    refreshFilmstrips(!clipsStand);
    if (playheadMode.isMoving() && gutter_)
        gutter_->setBands(gutterBands(), scrollView_->contentOffset().y(), rulerHeight);
    if (remadeCaptions)
        refreshAccessibility();
    // Called at the end of every relayout, also when the zoom is the same, so the listener finds
    // the new frames in place. The zoom header's update can be called from here because it
    // requests no zoom itself.
    if (onZoomChange)
        onZoomChange(*this);
}

void TimelineView::layoutCutPieces()
{
    for (const auto& gap : cutsMap.gaps) {
        // A gap's start and length are already in displayed seconds, so they are multiplied
        // directly and don't go through displayX.
        if (FilmstripHost* piece = cutPieceViews.value(gap.lineID))
            piece->hostNode()->setFrame(QRectF(gap.start * pointsPerSecond + 1, videoTop,
                                               std::max(gap.length * pointsPerSecond - 2, 2.0), videoRowHeight));
    }
}

void TimelineView::layoutPendingCaptions(double y)
{
    for (const auto& placement : timeline.placements) {
        if (auto* view = pendingCaptionViews.value(placement.clip.id))
            view->setFrame(QRectF(displayX(placement.start, Side::start) + 2, y,
                                  std::max(displayWidth(placement.start, placement.end()) - 4, 6.0), laneRowHeight));
    }
}

void TimelineView::layoutEmptySpots(double y)
{
    for (const auto& spot : emptySpots) {
        // A spot without a usable time shows at the start, as its label says 0:00.
        const double time = std::isfinite(spot.time) ? spot.time : 0.0;
        if (auto* view = emptySpotViews.value(spot.lineID))
            view->setFrame(QRectF(displayX(time, Side::start) + 1, y,
                                  std::max(displayWidth(time, time + 3) - 2, 6.0), laneRowHeight));
    }
}

void TimelineView::layoutOverlapStrips()
{
    // Counts the strips used in this pass. Nodes from earlier passes are taken first, new ones are
    // made when they run out, and the surplus is hidden at the end.
    std::size_t used = 0;
    auto strip = [&](double from, double to, Side side) {
        if (!(from < to))
            return;
        if (used == overlapStrips.size()) {
            auto node = std::make_unique<ui::Node>();
            node->setUserInteractionEnabled(false);
            node->setIsAccessibilityElement(false);
            node->setBackgroundColor(theme_.colors().audioItem);
            node->setCornerRadius(2);
            // A new strip goes in directly below the leading trim handle, so it can't cover the
            // handle. Without a handle it goes to the end of the children.
            std::size_t at = 0;
            const auto& children = contentView_->children();
            for (std::size_t i = 0; i < children.size(); ++i)
                if (children[i].get() == leadingHandle_)
                    at = i;
            if (!leadingHandle_)
                at = children.size();
            overlapStrips.push_back(contentView_->insertChild(std::move(node), at));
        }
        ui::Node* view = overlapStrips[used++];
        view->setHidden(false);
        // Both ends are mapped with the same side, unlike a clip's, so a strip that touches a cut
        // stays on one side of the gap there.
        const double left = displayX(from, side);
        view->setFrame(QRectF(left, videoTop + videoRowHeight - 5, std::max(displayX(to, side) - left, 2.0), stripHeight));
    };
    for (const auto& placement : timeline.placements) {
        const auto& clip = placement.clip;
        const double start = placement.start;
        const double end = placement.end();
        // Lead and tail are measured in the source's seconds, so the speed divides them: a lead of
        // 1 second at speed 2 gives a strip of half a second. The strips are cut off at the
        // timeline's start and end.
        if (clip.audioLead > 0)
            strip(std::max(start - clip.audioLead / clip.speed, 0.0), start, Side::end);
        if (clip.audioTail > 0)
            strip(end, std::min(end + clip.audioTail / clip.speed, timeline.duration), Side::start);
    }
    for (std::size_t i = used; i < overlapStrips.size(); ++i)
        overlapStrips[i]->setHidden(true);
    // New strips may have been added in front of the cut markers, which have to stay above them.
    raise(markersView_);
}

void TimelineView::revealVideoRow()
{
    const double visible = visibleTimelineHeight();
    if (visible <= firstRowTop)
        return;
    const QPointF offset = scrollView_->contentOffset();
    double target = offset.y();
    // Moves no further than needed. With firstRowTop 30, offset 100 and videoTop 110, the row's
    // top is hidden behind the first 30 points, so the target is 80. A row that is fully in view
    // leaves the offset alone.
    if (videoTop < offset.y() + firstRowTop)
        target = videoTop - firstRowTop;
    else if (offset.y() + visible < videoTop + videoRowHeight)
        target = videoTop + videoRowHeight - visible;
    // The furthest offset the content allows, with the bottom inset counted in; content that fits
    // gives 0.
    const double limit = std::max(scrollView_->contentSize().height() + scrollView_->contentInset().bottom -
                                      scrollView_->frame().height(),
                                  0.0);
    target = std::clamp(target, 0.0, limit);
    if (target == offset.y())
        return;
    isSettingOffset = true;
    scrollView_->setContentOffset(QPointF(offset.x(), target));
    isSettingOffset = false;
    layoutRuler();
    layoutRowLabels();
}

void TimelineView::scrollRows(double dy)
{
    // A scroll by the user goes first; moving the offset now would disturb it.
    if (dy == 0 || scrollView_->isTracking() || scrollView_->isDecelerating())
        return;
    const QPointF offset = scrollView_->contentOffset();
    const double limit = std::max(scrollView_->contentSize().height() + scrollView_->contentInset().bottom -
                                      scrollView_->frame().height(),
                                  0.0);
    const double target = std::min(std::max(offset.y() + dy, 0.0), limit);
    // The clamp may allow less than was asked: from offset 20 a dy of -50 moves only -20. The drag
    // below must shift by the distance really moved.
    const double applied = target - offset.y();
    if (applied == 0)
        return;
    isSettingOffset = true;
    scrollView_->setContentOffset(QPointF(offset.x(), target));
    isSettingOffset = false;
    if (chipDrag && chipDrag->rows) {
        auto& rows = *chipDrag->rows;
        // The drag's positions are in content coordinates. The pointer stands still on the screen
        // while the content moves below it, so both shift with the offset, and the drop place is
        // looked up again among the new rows.
        rows.startY += applied;
        rows.y += applied;
        rows.drop = rows.isMoving ? layerSlot(chipDrag->id, rows.y) : std::nullopt;
    }
}

void TimelineView::layoutRuler()
{
    const QPointF offset = scrollView_->contentOffset();
    // The ruler scrolls with the content, so its frame is moved back by the offset. It keeps its
    // place sideways in both cases, but vertically only with layers shown; otherwise it scrolls
    // away with the rows.
    ruler_->setFrame(QRectF(offset.x(), showsLayers ? offset.y() : 0, scrollView_->frame().width(), rulerHeight));
    ruler_->setPointsPerSecond(pointsPerSecond);
    ruler_->setMap(cutsMap);
    ruler_->setOffset(offset.x());
    ruler_->bringToFront();
}

void TimelineView::layoutRowLabels()
{
    const LayerRow* above = nullptr;
    const LayerRow* behind = nullptr;
    // The rows run from top to bottom, so the first match is the topmost row on either side of the
    // video.
    for (const auto& row : layerRows) {
        if (!above && row.track >= 1)
            above = &row;
        if (!behind && row.track < 0)
            behind = &row;
    }
    // Keeps the labels at the left edge of the visible part; in the moving playhead mode they
    // start after its leading part.
    const double x = scrollView_->contentOffset().x() + 4 + (playheadMode.isMoving() ? playheadMode.leading() : 0);
    auto place = [&](ui::Node* node, const LayerRow* row) {
        auto* label = static_cast<TextNode*>(node);
        if (!showsLayers || !row) {
            label->setHidden(true);
            return;
        }
        label->setHidden(false);
        label->setFrame(QRectF(x, row->top + 3, label->intrinsicWidth() + 8, 14));
    };
    place(onTopLabel_, above);
    place(behindLabel_, behind);
}

std::pair<double, double> TimelineView::chipSpan(const TimelineChipView& chip) const
{
    // Spans are in timeline seconds. A chip whose item is no longer in the project gets {0, 0},
    // and an end before the start is raised to the start, so widths don't turn negative.
    if (!project)
        return {0, 0};
    const auto& id = chip.itemID();
    switch (chip.kind().value) {
    case ChipCase::caption:
        return captionChipSpan(chip.kind().captionIndex);
    // Media items store source times, so the length is divided by the speed: start 5, in point 2,
    // out point 8 and speed 2 end at 5 + 6 / 2 = 8. Texts and images store their end directly.
    case ChipCase::audio:
        if (id)
            for (const auto& item : project->audio)
                if (item.id == *id)
                    return {item.start, std::max(item.start, item.start + (item.outPoint - item.inPoint) / item.speed)};
        return {0, 0};
    case ChipCase::text:
        if (id)
            for (const auto& text : project->texts)
                if (text.id == *id)
                    return {text.start, std::max(text.start, text.end)};
        return {0, 0};
    case ChipCase::image:
        if (id)
            for (const auto& image : project->images)
                if (image.id == *id)
                    return {image.start, std::max(image.start, image.end)};
        return {0, 0};
    case ChipCase::video:
        if (id)
            if (const auto layer = YDVideoEditModel::videoLayer(*project, *id))
                return {layer->start,
                        std::max(layer->start, layer->start + (layer->outPoint - layer->inPoint) / layer->speed)};
        return {0, 0};
    }
    return {0, 0};
}

std::vector<TimelineChipView*> TimelineView::chipsInTrack(int track, const std::vector<TimelineChipView*>& from) const
{
    std::vector<TimelineChipView*> result;
    for (auto* chip : from) {
        // Chips without an item or without a known track are left out, so they get no frame from
        // the track rows.
        if (!chip->itemID())
            continue;
        const auto found = chipTracks.constFind(*chip->itemID());
        if (found != chipTracks.cend() && *found == track)
            result.push_back(chip);
    }
    return result;
}

double TimelineView::layoutChipLanes(const std::vector<TimelineChipView*>& group, double top)
{
    if (group.empty())
        return top;
    const bool hasVideo = std::any_of(group.begin(), group.end(),
                                      [](auto* chip) { return chip->kind().value == ChipCase::video; });
    // One video chip makes all lanes of the group 44 high, since the lanes share one pitch. The
    // chips are 40 or 20 high, which leaves 4 points between lanes that are filled.
    const double pitch = hasVideo ? 44 : 24;
    struct Placed {
        TimelineChipView* chip;
        std::pair<double, double> span;
    };
    std::vector<Placed> sorted;
    sorted.reserve(group.size());
    for (auto* chip : group)
        sorted.push_back({chip, chipSpan(*chip)});
    // The search below needs the chips ordered by start. The stable sort keeps chips with equal
    // starts in their given order, so they don't swap lanes from one layout to the next.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Placed& a, const Placed& b) { return a.span.first < b.span.first; });
    std::vector<double> laneEnds;
    for (const auto& [chip, span] : sorted) {
        const auto [start, end] = span;
        std::size_t lane = 0;
        // Takes the first lane that is free at the chip's start. Spans 0 to 4, 2 to 5 and 4 to 6
        // go to lanes 0, 1 and 0. The tolerance lets a chip share a lane with one that ends a hair
        // after its start.
        while (lane < laneEnds.size() && laneEnds[lane] > start + laneTolerance)
            ++lane;
        if (lane == laneEnds.size())
            laneEnds.push_back(end);
        else
            laneEnds[lane] = end;
        const bool video = chip->kind().value == ChipCase::video;
        chip->setFrame(QRectF(displayX(start, Side::start) + 1, top + pitch * double(lane),
                              std::max(displayWidth(start, end) - 2, 6.0), video ? 40 : 20));
        chip->layout();
    }
    // The bottom of the last lane, where the caller goes on with the next row.
    return top + pitch * double(laneEnds.size());
}

void TimelineView::layoutCaptionRow(const std::vector<TimelineChipView*>& captionChips, double y)
{
    // Kept for use after the layout, as the row stands above or below the video depending on
    // showsLayers.
    captionRowTop = y;
    for (auto* chip : captionChips) {
        const auto [start, end] = chipSpan(*chip);
        chip->setFrame(QRectF(displayX(start, Side::start) + 1, y, std::max(displayWidth(start, end) - 2, 6.0),
                              laneRowHeight));
        chip->layout();
    }
}

double TimelineView::layoutRowsAbove(const std::vector<TimelineChipView*>& captionChips,
                                     const std::vector<TimelineChipView*>& layerChips)
{
    double y = firstRowTop;
    // The row stands while the edit has captions, whichever lines have chips now.
    if (showsCaptionRow()) {
        layoutCaptionRow(captionChips, firstRowTop);
        layoutPendingCaptions(firstRowTop);
        y = firstRowTop + laneRowAdvance;
    } else if (!pendingCaptionViews.isEmpty()) {
        layoutPendingCaptions(firstRowTop);
        y = firstRowTop + laneRowAdvance;
    }
    if (!emptySpots.empty()) {
        layoutEmptySpots(y);
        y += laneRowAdvance;
    }
    // Sorted from the highest number down, without duplicates, so the layer furthest in front gets
    // the top row.
    std::set<int, std::greater<>> tracks;
    for (int track : chipTracks)
        if (track >= 1)
            tracks.insert(track);
    for (int track : tracks) {
        const double bottom = layoutChipLanes(chipsInTrack(track, layerChips), y);
        layerRows.push_back({track, y, bottom});
        y = bottom;
    }
    if (!tracks.empty())
        y += 4;
    // The video row joins the list as track 0, between the rows above and behind, so drops next to
    // it are found like the others. Tracks 1 and 3 give the rows 3, 1, 0.
    layerRows.push_back({0, y, y + videoRowHeight});
    // This becomes videoTop, from which the clips and all that belongs to them are placed.
    return y;
}

double TimelineView::layoutRowsBehind(const std::vector<TimelineChipView*>& layerChips, double y)
{
    // From the highest number down again, so -1 stands right below the video and audio space and
    // -2 under it.
    std::set<int, std::greater<>> tracks;
    for (int track : chipTracks)
        if (track < 0)
            tracks.insert(track);
    if (tracks.empty()) {
        behindBand_->setHidden(true);
        return y;
    }
    double top = y + 2;
    for (int track : tracks) {
        const double bottom = layoutChipLanes(chipsInTrack(track, layerChips), top);
        layerRows.push_back({track, top, bottom});
        top = bottom;
    }
    const double width = this->width();
    behindBand_->setHidden(false);
    // The band goes half a view width past both ends of the timeline, so its ends don't show when
    // the content is scrolled a little beyond them.
    behindBand_->setFrame(QRectF(-width / 2, y - 4, cutsMap.duration * pointsPerSecond + width, top - y + 6));
    return top + 6;
}

// MARK: Rows, drops and trim handles

std::optional<TimelineView::LayerSlot> TimelineView::layerSlot(const QUuid& chipID, double y) const
{
    const auto own = chipTracks.constFind(chipID);
    if (own == chipTracks.cend() || layerRows.empty())
        return std::nullopt;
    const int track = *own;
    const auto sharing = std::count(chipTracks.cbegin(), chipTracks.cend(), track);
    // A chip that is alone in its track gains nothing from a new track next to its own row, since
    // the order of layers would stay the same. Such places give no drop.
    const bool alone = sharing == 1;
    const LayerRow& first = layerRows.front();
    const LayerRow& last = layerRows.back();
    auto newTrack = [](int number, double lineY) {
        return LayerSlot{{LayerDrop::Kind::newTrack, number}, lineY};
    };
    if (y < first.top + dropSnap) {
        if (alone && track == first.track)
            return std::nullopt;
        // Above the top row the chip becomes the front layer. If the video row is the top one, the
        // first layer above it is track 1; otherwise farTrack is used. The bottom edge below works
        // the same way with negative numbers.
        return newTrack(first.track >= 1 ? farTrack : 1, first.top);
    }
    if (y > last.bottom - dropSnap) {
        if (alone && track == last.track)
            return std::nullopt;
        return newTrack(last.track < 0 ? -farTrack : -1, last.bottom);
    }
    for (std::size_t i = 0; i + 1 < layerRows.size(); ++i) {
        const LayerRow& upper = layerRows[i];
        const LayerRow& lower = layerRows[i + 1];
        // New tracks are offered around the middle between two rows, up to dropSnap away from it.
        // This is checked before the rows themselves, so near a border a new track wins over
        // joining a row.
        const double boundary = (upper.bottom + lower.top) * 0.5;
        if (std::abs(y - boundary) > dropSnap)
            continue;
        if (alone && (track == upper.track || track == lower.track))
            return std::nullopt;
        // Numbers grow away from the video on both sides. Between tracks 2 and 1 the new one is 2,
        // between 1 and the video it is 1, between the video and -1 it is -1, and between -1 and
        // -2 it is -2.
        if (lower.track < 0)
            return newTrack(upper.track > 0 ? -1 : upper.track - 1, boundary);
        return newTrack(lower.track + 1, boundary);
    }
    for (const auto& row : layerRows) {
        if (row.top <= y && y < row.bottom) {
            // The video row takes no layers, and a drop on the chip's own row would change
            // nothing.
            if (row.track == 0 || row.track == track)
                return std::nullopt;
            return LayerSlot{{LayerDrop::Kind::track, row.track}, std::nullopt};
        }
    }
    return std::nullopt;
}

void TimelineView::applyRowDrag()
{
    if (!chipDrag || !chipDrag->rows)
        return;
    const auto& rows = *chipDrag->rows;
    if (rows.isMoving) {
        for (auto* chip : chips) {
            if (chip->itemID() == chipDrag->id) {
                QRectF frame = chip->frame();
                // The chip keeps the point where it was grabbed under the pointer: with y 120 and
                // grab 8 its top is at 112. Only the vertical position is changed.
                frame.moveTop(rows.y - rows.grab);
                chip->setFrame(frame);
                raise(chip);
                break;
            }
        }
    }
    showDropIndicator(rows.drop);
}

void TimelineView::showDropIndicator(const std::optional<LayerSlot>& slot)
{
    // All three parts are hidden first, so the marks of an earlier drop place can't stay when the
    // kind changes or no place is left.
    dropHighlight_->setHidden(true);
    dropLine_->setHidden(true);
    dropBadge_->setHidden(true);
    const double x0 = scrollView_->contentOffset().x();
    const double w = width();
    if (!slot)
        return;
    if (slot->drop.kind == LayerDrop::Kind::track) {
        for (const auto& row : layerRows) {
            if (row.track == slot->drop.track) {
                dropHighlight_->setHidden(false);
                dropHighlight_->setFrame(QRectF(x0, row.top, w, row.bottom - row.top));
                break;
            }
        }
        return;
    }
    if (!slot->lineY)
        return;
    const double y = *slot->lineY;
    dropLine_->setHidden(false);
    dropLine_->setFrame(QRectF(x0, y - 1, w, 2));
    raise(dropLine_);
    const int track = slot->drop.track;
    // Compared with the new track's number to pick the wording: above the video alone the highest
    // is 0, so track 1 is on top, while a new track 2 between 2 and 1 isn't.
    int highest = std::numeric_limits<int>::min();
    for (const auto& row : layerRows)
        highest = std::max(highest, row.track);
    auto* badge = static_cast<TextNode*>(dropBadge_);
    badge->setText(track < 0                                   ? QStringLiteral("New layer behind the video")
                   : layerRows.empty() || track > highest ? QStringLiteral("New layer on top")
                                                               : QStringLiteral("New layer"));
    const double textWidth = badge->intrinsicWidth();
    badge->setHidden(false);
    // Centred in the visible width and on the line, with 7 points beside the text on both sides.
    badge->setFrame(QRectF(x0 + w * 0.5 - (textWidth + 14) * 0.5, y - 8, textWidth + 14, 16));
    raise(badge);
}

void TimelineView::raise(ui::Node* node)
{
    // Nodes with another parent have their own order, so they can't wait for the shared pass and
    // are raised at once.
    if (!raising_ || node->parent() != contentView_) {
        node->bringToFront();
        return;
    }
    // A node raised twice keeps just its last place, which gives the same final order as raising
    // the nodes one by one.
    std::erase(*raising_, node);
    raising_->push_back(node);
}

void TimelineView::finishRaising()
{
    const std::vector<ui::Node*> raised = std::move(*raising_);
    // The collection is closed before the nodes are moved, so a raise from here on takes effect at
    // once.
    raising_.reset();
    const auto& children = contentView_->children();
    // If the last children are already the raised nodes in the same order, nothing is moved, which
    // spares a reordering in layouts where the order stands.
    const bool inFront = children.size() >= raised.size() &&
                         std::equal(raised.begin(), raised.end(), children.end() - std::ptrdiff_t(raised.size()),
                                    [](const ui::Node* node, const auto& child) { return child.get() == node; });
    if (inFront)
        return;
    // Raised in the order they were noted, so the last one ends up in front.
    for (ui::Node* node : raised)
        node->bringToFront();
}

void TimelineView::layoutTrimHandles()
{
    ClipBlockView* block = selection.kind() == EditorSelection::Kind::clip ? blocks.value(selection.id()) : nullptr;
    // Handles show for a selected clip that has a block and no cutout work running. The members
    // may still be null here, so they are checked before being hidden.
    if (!block || isCutoutBusy(selection.id())) {
        if (leadingHandle_)
            leadingHandle_->setHidden(true);
        if (trailingHandle_)
            trailingHandle_->setHidden(true);
        trimLabel_->setHidden(true);
        return;
    }
    auto* leading = leadingHandle();
    auto* trailing = trailingHandle();
    const QRectF box = block->frame();
    leading->setHidden(false);
    trailing->setHidden(false);
    leading->setFrame(QRectF(box.left() - 16, videoTop, 16, videoRowHeight));
    trailing->setFrame(QRectF(box.right(), videoTop, 16, videoRowHeight));
    // How far a handle takes presses inside the clip, which leaves at least 24 points of a wide
    // enough clip free in the middle. A width of 40 gives 8, 24 or less gives 0, and 52 or more
    // gives the full 14.
    const double reach = std::min(std::max((box.width() - 24) * 0.5, 0.0), 14.0);
    leading->inwardReach = reach;
    trailing->inwardReach = reach;
    raise(leading);
    raise(trailing);
    if (const auto placement = timeline.placement(selection.id())) {
        leading->setAccessibilityValue(QString::asprintf("%.1f seconds", placement->duration));
        trailing->setAccessibilityValue(QString::asprintf("%.1f seconds", placement->duration));
    }
    // The length label shows only during a trim, and is hidden too if the trimmed clip has left
    // the timeline.
    const auto trimmed = trimState ? timeline.placement(trimState->clipID) : std::nullopt;
    if (!trimmed) {
        trimLabel_->setHidden(true);
        return;
    }
    auto* label = static_cast<TextNode*>(trimLabel_);
    label->setText(QString::asprintf("%.1fs", std::max(trimmed->duration, 0.0)));
    const double labelWidth = label->intrinsicWidth() + 10;
    const auto* handle = trimState->edge == TrimEdge::trailing ? trailing : leading;
    label->setHidden(false);
    // The label is centred over the handle being dragged, 3 points above the video row.
    label->setFrame(QRectF(handle->frame().center().x() - labelWidth / 2, videoTop - 17 - 3, labelWidth, 17));
    raise(label);
}

} // namespace YDVideoEditor
