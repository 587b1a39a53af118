// The recognizers of the timeline's content: a tap picks what it hits (in a fixed order),
// a held press lifts a clip to reorder it, and the pointer's hover marks what it is over.
// The scroll view's own pan scrolls; the trim handles and chips carry their own pans.

#include "YDVideoEditor/timeline/ClipBlockView.h"
#include "YDVideoEditor/timeline/TimelineChipView.h"
#include "YDVideoEditor/timeline/CutMarkerView.h"
#include "YDVideoEditor/timeline/EmptySpotView.h"
#include "YDVideoEditor/timeline/TimelineContentView.h"
#include "YDVideoEditor/timeline/TimelineHoverRing.h"
#include "YDVideoEditor/timeline/TimelineView.h"

namespace YDVideoEditor {

namespace {
// A held press lifts after this long, unless it moved farther than the allowance.
constexpr double liftDelay = 0.35;
constexpr double liftAllowance = 10;
} // namespace

// Attaches the recognizers and settles their precedence. Each closure holds a copy of the `alive`
// watch and tests it before touching the view, since a recognizer may fire after the view has
// gone.
void TimelineView::installGestures()
{
    const ui::OwnerWatch alive = life_.watch();
    // Every state is forwarded, because a lift has to be followed from press to release; the tap
    // below acts only on `ended`.
    longPress_ = contentView_->addRecognizer<ui::NodeLongPressRecognizer>([this, alive](ui::NodeGestureRecognizer& r) {
        if (alive)
            handleLongPress(r);
    });
    longPress_->setName(QStringLiteral("timeline.reorder"));
    longPress_->setMinimumPressDuration(liftDelay);
    longPress_->setAllowableMovement(liftAllowance);

    auto* tap = contentView_->addRecognizer<ui::NodeTapRecognizer>([this, alive](ui::NodeGestureRecognizer& r) {
        if (alive && r.state() == ui::NodeGestureRecognizer::State::ended)
            handleTap(r);
    });
    tap->setName(QStringLiteral("timeline.tap"));
    // A held press is a lift, not a tap.
    tap->requireToFail(longPress_);
    // The pointer's selection box (its view and pan).
    selectionBoxView();
    installZoomGestures();
    waitForRuler(*tap);

    // Sits on the root node, while the point is converted to the content view's coordinates, the
    // space in which hoverAt compares frames.
    auto* hover = rootNode()->addRecognizer<ui::NodeHoverRecognizer>([this, alive](ui::NodeGestureRecognizer& r) {
        if (!alive)
            return;
        const bool over = r.state() == ui::NodeGestureRecognizer::State::began ||
                          r.state() == ui::NodeGestureRecognizer::State::changed;
        // Any state other than began or changed passes no point, which clears the marks when the
        // pointer leaves.
        hoverAt(over ? std::optional(r.location(contentView_)) : std::nullopt);
    });
    hover->setName(QStringLiteral("timeline.hover"));
}

// Marks at most one thing: a trim handle first, then a chip, then a block. Without a point nothing
// matches, so the same path also clears every mark.
void TimelineView::hoverAt(const std::optional<QPointF>& point)
{
    TrimHandleView* handles[] = {leadingHandle_, trailingHandle_};
    TrimHandleView* underPointer = nullptr;
    for (TrimHandleView* handle : handles)
        if (point && !underPointer && handle && !handle->isHidden() && handle->frame().contains(*point))
            underPointer = handle;
    // Sets both handles on each call, so the shade from the previous position goes away without
    // being remembered.
    for (TrimHandleView* handle : handles)
        if (handle)
            handle->hoverShade()->setHidden(handle != underPointer);
    ui::Node* item = nullptr;
    // A handle under the pointer suppresses the ring, so the clip or chip beneath it is not marked
    // as well.
    if (point && !underPointer) {
        for (TimelineChipView* chip : chips)
            if (!item && !chip->isHidden() && chip->frame().contains(*point))
                item = chip;
        for (auto it = blocks.cbegin(); !item && it != blocks.cend(); ++it)
            if (!it.value()->isHidden() && it.value()->frame().contains(*point))
                item = it.value();
    }
    // Called with null too, when nothing is under the pointer or a handle has taken the hover.
    hoverRing()->show(item);
}

// Visits every row of diamonds and gives nullopt to those outside the selection, so an old
// highlight cannot linger after the selection changes. A null index clears them all.
void TimelineView::setHighlightedKeyframe(std::optional<int> index)
{
    for (auto it = blocks.cbegin(); it != blocks.cend(); ++it)
        if (KeyframeDiamondsView* diamonds = it.value()->diamonds())
            diamonds->setHighlighted(index && selection == EditorSelection::clip(it.key()) ? index : std::nullopt);
    for (TimelineChipView* chip : chips)
        if (KeyframeDiamondsView* diamonds = chip->diamonds())
            diamonds->setHighlighted(index && chip->isChipSelected() ? index : std::nullopt);
}

// Tries the targets in order, and the first hit consumes the tap, even when no delegate or
// callback is there to receive it. Many hit areas are larger than what is drawn and so may
// overlap; moving a section changes which target wins. Points are in the content view's
// coordinates, except for keyframes and the playhead, which use `location(nullptr)`.
void TimelineView::handleTap(ui::NodeGestureRecognizer& recognizer)
{
    const QPointF point = recognizer.location(contentView_);
    const auto target = delegate.lock();
    const auto step = [this] {
        if (theme_.haptics)
            theme_.haptics->play(YDVideoEditorCore::VideoFeel::step);
    };
    // Of the frames that hold the point, the one whose centre is nearest along `axis`.
    const auto nearest = [&point](const std::vector<std::pair<QRectF, int>>& frames, bool vertical) {
        std::optional<int> found;
        double best = 0;
        for (const auto& [frame, index] : frames) {
            if (!frame.contains(point))
                continue;
            const double distance = vertical ? std::abs(frame.center().y() - point.y())
                                             : std::abs(frame.center().x() - point.x());
            // The strict comparison keeps the earlier frame when two centres are equally near.
            if (!found || distance < best) {
                found = index;
                best = distance;
            }
        }
        return found;
    };

    // 1. Cut pieces, at least 44 pt wide.
    if (showsCuts) {
        std::vector<std::pair<QRectF, int>> frames;
        std::vector<QUuid> ids;
        for (auto it = cutPieceViews.cbegin(); it != cutPieceViews.cend(); ++it) {
            QRectF frame = it.value()->hostNode()->frame();
            // Widens evenly on both sides: a piece 20 wide gains 12 on each and becomes 44.
            // Neighbouring areas can then overlap, which is why the nearest centre decides.
            if (frame.width() < 44)
                frame.adjust(-(44 - frame.width()) / 2, 0, (44 - frame.width()) / 2, 0);
            // The int is a position in `ids`, filled in step with `frames`, so that `nearest` can
            // work without knowing about ids.
            frames.emplace_back(frame, int(ids.size()));
            ids.push_back(it.key());
        }
        if (const auto hit = nearest(frames, false)) {
            step();
            if (onTapCutPiece)
                onTapCutPiece(ids[std::size_t(*hit)]);
            return;
        }
    }
    // 2. Cut markers, no wider than half the narrower block beside them.
    for (auto it = markers.cbegin(); it != markers.cend(); ++it) {
        const CutMarkerView* marker = it.value();
        if (marker->isHidden())
            continue;
        const ClipBlockView* earlier = blocks.value(it.key().earlierClipID);
        const ClipBlockView* later = blocks.value(it.key().laterClipID);
        // Stands in only when neither neighbouring block is found; with one found, the 1e9 for the
        // missing one lets the other's width win.
        double narrower = marker->frame().width();
        if (earlier || later)
            narrower = std::min(earlier ? earlier->frame().width() : 1e9, later ? later->frame().width() : 1e9);
        // Between blocks this narrow the marker takes no tap, which leaves the spot to the later
        // targets.
        if (narrower < 24)
            continue;
        QRectF area = marker->frame();
        // Keeps part of each neighbour tappable: a marker 30 wide beside blocks of 40 and 100
        // answers over min(30, 20) = 20, centred on the marker.
        const double width = std::min(area.width(), narrower / 2);
        area = QRectF(area.center().x() - width / 2, area.top(), width, area.height());
        if (area.contains(point)) {
            step();
            if (target)
                target->timelineViewDidTap(TimelineTarget::cut(it.key()));
            return;
        }
    }
    // 3. Empty spots, 3 pt taller above and below.
    for (const auto& spot : emptySpots) {
        const EmptySpotView* view = emptySpotViews.value(spot.lineID);
        // The lookup gives null for a spot that has no view yet, and such a spot is skipped.
        if (view && view->frame().adjusted(0, -3, 0, 3).contains(point)) {
            step();
            if (onTapEmptySpot)
                onTapEmptySpot(spot.lineID);
            return;
        }
    }
    // 4. Take badges: a 44 pt square on the badge, no higher than the block's top.
    {
        std::vector<std::pair<QRectF, int>> frames;
        std::vector<QUuid> ids;
        for (auto it = blocks.cbegin(); it != blocks.cend(); ++it) {
            const ClipBlockView* block = it.value();
            // Blocks without takes or narrower than 34 offer no badge area, so a tap there can
            // still select the clip further down.
            if (!block->takes() || block->frame().width() < 34)
                continue;
            // The badge's frame is relative to its block, so the block's top left corner brings it
            // into content coordinates.
            const QPointF centre = block->frame().topLeft() + block->takesBadgeFrame().center();
            QRectF square(centre.x() - 22, centre.y() - 22, 44, 44);
            // Shifts the square without shrinking it: a badge centre 10 below the block's top
            // would put the square 12 above it, so it moves down by 12 and keeps its 44 pt.
            if (square.top() < block->frame().top())
                square.moveTop(block->frame().top());
            frames.emplace_back(square, int(ids.size()));
            ids.push_back(it.key());
        }
        if (const auto hit = nearest(frames, false)) {
            step();
            if (target)
                target->performClipAction(ids[std::size_t(*hit)], TimelineClipAction::takes);
            return;
        }
    }
    // 5. Keyframe diamonds of the blocks, then of the chips: the nearest mark within 12 pt
    // of a tap inside the diamonds' row (at least 44 pt tall).
    {
        // The rows report their frames in the view's space through `frameInView()`, so the tap is
        // read in that space as well.
        const QPointF inView = recognizer.location(nullptr);
        std::vector<const KeyframeDiamondsView*> rows;
        for (auto it = blocks.cbegin(); it != blocks.cend(); ++it)
            if (it.value()->diamonds())
                rows.push_back(it.value()->diamonds());
        for (const TimelineChipView* chip : chips)
            if (chip->diamonds())
                rows.push_back(chip->diamonds());
        std::optional<double> found;
        double best = 0;
        for (const KeyframeDiamondsView* row : rows) {
            const QRectF frame = row->frameInView();
            const double height = std::max(frame.height(), 44.0);
            // A row 20 tall counts as 44, so a tap up to 22 from its centre line is accepted.
            if (std::abs(inView.y() - frame.center().y()) > height / 2)
                continue;
            for (const auto& [time, x] : row->positions()) {
                // Mark positions are offsets from the row's left edge. With the row at 100 and a
                // mark at 30, a tap at x 138 is 8 away and counts, while one at 143 is 13 away and
                // does not.
                const double distance = std::abs(frame.left() + x - inView.x());
                if (distance <= 12 && (!found || distance < best)) {
                    found = time;
                    best = distance;
                }
            }
        }
        if (found) {
            step();
            // Reports only the time, not the block or chip whose row was hit.
            if (target)
                target->timelineViewDidTapKeyframe(*found);
            return;
        }
    }
    // 6. Chips, 10 pt taller above and below; the nearest by height wins.
    {
        std::vector<std::pair<QRectF, int>> frames;
        for (std::size_t i = 0; i < chips.size(); ++i)
            if (!chips[i]->isHidden())
                frames.emplace_back(chips[i]->frame().adjusted(0, -10, 0, 10), int(i));
        // Compared by height, since the added 10 pt make chips on neighbouring lines overlap
        // vertically.
        if (const auto hit = nearest(frames, true)) {
            const TimelineChipView* chip = chips[std::size_t(*hit)];
            step();
            if (!target)
                return;
            const auto& kind = chip->kind();
            // Handled before the id check, because a caption is addressed by its index and not by
            // an item id.
            if (kind.value == TimelineChipKind::Case::caption) {
                target->timelineViewDidTap(TimelineTarget::caption(kind.captionIndex));
                return;
            }
            // A chip that stands for no item counts as a tap on empty space.
            if (!chip->itemID()) {
                target->timelineViewDidTap(TimelineTarget::empty());
                return;
            }
            const QUuid id = *chip->itemID();
            switch (kind.value) {
            case TimelineChipKind::Case::audio:
                target->timelineViewDidTap(TimelineTarget::audio(id));
                return;
            case TimelineChipKind::Case::text:
                target->timelineViewDidTap(TimelineTarget::text(id));
                return;
            case TimelineChipKind::Case::image:
                target->timelineViewDidTap(TimelineTarget::image(id));
                return;
            // Captions returned above, so the kinds left here are reported as video.
            default:
                target->timelineViewDidTap(TimelineTarget::video(id));
                return;
            }
        }
    }
    // 7. Clip blocks; a busy clip is not taken into Select mode.
    for (auto it = blocks.cbegin(); it != blocks.cend(); ++it) {
        if (!it.value()->frame().contains(point))
            continue;
        // While several clips can be selected, a tap on a busy clip ends here with a failure
        // haptic and is not passed on as a tap on empty space.
        if (selection.kind() == EditorSelection::Kind::clips && isCutoutBusy(it.key())) {
            if (theme_.haptics)
                theme_.haptics->play(YDVideoEditorCore::VideoFeel::failure);
            return;
        }
        step();
        if (target)
            target->timelineViewDidTap(TimelineTarget::clip(it.key()));
        return;
    }
    // 8. Nothing: in the moving mode the playhead comes to the tap.
    const double x = recognizer.location(nullptr).x();
    // Taps left of `leading()` do not seek. The seek comes before the callbacks, so they run after
    // the playhead has been asked to move.
    if (playheadMode.isMoving() && x >= playheadMode.leading())
        seekToTap(x);
    if (onTapNothing)
        onTapNothing();
    if (target)
        target->timelineViewDidTap(TimelineTarget::empty());
}

} // namespace YDVideoEditor
