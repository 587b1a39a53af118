/*
 * Builds the timeline's node tree, wires its callbacks, and keeps the playhead, insets and reading
 * order right as the view is resized, scrolled or hidden. The constructor makes the long-lived
 * nodes once and leaves the drag aids hidden; trim handles, hover ring and playhead element come
 * on first use. A layout pass remembers the playhead's time, sets frames and insets, lays out the
 * rows and puts the playhead back. Scrolling refreshes what depends on the offset and, during a
 * scrub, reports the new time to the weakly held delegate. Offset changes made by code are flagged
 * so that they are not taken for a scrub.
 */
#include "YDVideoEditor/timeline/TimelineView.h"

#include "YDVideoEditor/timeline/TimelineViewInternal.h"
#include "YDVideoEditor/timeline/ClipBlockView.h"
#include "YDVideoEditor/timeline/CutMarkerView.h"
#include "YDVideoEditor/host/EditorFormatting.h"
#include "YDVideoEditor/timeline/EditorGestureLog.h"
#include "YDVideoEditor/timeline/EmptySpotView.h"
#include "YDVideoEditor/timeline/FrameTileView.h"
#include "YDVideoEditor/timeline/PendingCaptionsView.h"
#include "YDVideoEditor/timeline/TimelineChipView.h"
#include "YDVideoEditor/timeline/TimelineContentView.h"
#include "YDVideoEditor/timeline/TimelineGutterView.h"
#include "YDVideoEditor/timeline/TimelineHoverRing.h"
#include "YDVideoEditor/timeline/TimelinePlayheadElement.h"
#include "YDVideoEditor/timeline/TimelinePlayheadView.h"
#include "YDVideoEditor/timeline/TimelineRulerView.h"
#include "YDVideoEditor/timeline/TrimHandleView.h"

#include <QGuiApplication>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <map>

namespace YDVideoEditor {

namespace {

// The add button at the end of the video row.
class AddButtonNode : public ui::Node {
public:
    explicit AddButtonNode(const EditorTheme& theme)
    {
        setBackgroundColor(theme.colors().raised);
        setCornerRadius(theme.appearance.radii.addButton);
        plus_ = ui::tintedMask(theme.image(EditorIcon::add, 18, ui::SymbolWeight::semibold, 2),
                               theme.colors().textPrimary.qColor());
        setAccessibilityLabel(QStringLiteral("Add clips"));
        setAccessibilityTraits(ui::AccessibilityTrait::button);
    }

protected:
    void draw(QPainter& painter) override
    {
        // The size is in logical units, so an image made for a high-density screen is not drawn
        // enlarged.
        const QSizeF size = plus_.deviceIndependentSize();
        painter.drawImage(QRectF(bounds().center() - QPointF(size.width() / 2, size.height() / 2), size), plus_);
    }

private:
    QImage plus_;
};

} // namespace

// MARK: Creation

TimelineView::TimelineView(EditorTheme theme, QWidget* parent)
    : ui::NodeView(parent)
    , theme_(std::move(theme))
{
    const auto& colors = theme_.colors();
    rootNode()->setBackgroundColor(colors.background);
    scrollView_ = rootNode()->add<ui::NodeScrollView>();
    scrollView_->setDelegate(this);
    scrollView_->setIsAccessibilityElement(false);
    scrollView_->setAlwaysBounceHorizontal(true);
    scrollView_->setDirectionalLockEnabled(true);
    // Clipping also keeps a scroll from marking every item for repaint one by one.
    scrollView_->setClipsToBounds(true);
    contentView_ = scrollView_->add<TimelineContentView>();
    markersView_ = contentView_->add<CutMarkersView>();

    auto* band = contentView_->add<ui::Node>();
    band->setBackgroundColor(colors.scrim.withAlphaComponent(0.35));
    band->setUserInteractionEnabled(false);
    band->setIsAccessibilityElement(false);
    band->setHidden(true);
    behindBand_ = band;

    addButton_ = contentView_->add<AddButtonNode>(theme_);
    {
        // The node tree belongs to the base class and so outlives this class's members while the
        // view is destroyed. Each callback stored in a node therefore carries a watch and gives up
        // once the owner has ended.
        const ui::OwnerWatch alive = life_.watch();
        addButton_->onActivate = [this, alive] {
            if (!alive)
                return false;
            auto target = delegate.lock();
            if (target)
                target->addClips();
            // Tells the node whether the activation was handled: false when the delegate is gone.
            return bool(target);
        };
    }

    // Both row labels share this look and start hidden. The nearly opaque background keeps the
    // text readable over whatever lies beneath it.
    auto label = [&](const QString& text) {
        auto* node = contentView_->add<TextNode>(theme_.uiFont(9.5, QFont::DemiBold), colors.textSecondary);
        node->setText(text);
        node->setBackgroundColor(colors.background.withAlphaComponent(0.85));
        node->setCornerRadius(theme_.appearance.radii.small);
        node->setClipsToBounds(true);
        // Each heads the row it labels for a screen reader.
        node->setAccessibilityTraits(ui::AccessibilityTrait::header);
        node->setHidden(true);
        return node;
    };
    onTopLabel_ = label(QStringLiteral("On top"));
    behindLabel_ = label(QStringLiteral("Behind"));

    dropHighlight_ = contentView_->add<ui::Node>();
    dropHighlight_->setBackgroundColor(colors.accent.withAlphaComponent(0.18));
    dropLine_ = contentView_->add<ui::Node>();
    dropLine_->setBackgroundColor(colors.accent);
    dropLine_->setCornerRadius(1);
    auto* badge = contentView_->add<TextNode>(theme_.uiFont(10.5, QFont::DemiBold), colors.onAccent);
    badge->setBackgroundColor(colors.accent);
    // Falls back to a radius of 8 when the theme sets none for pills.
    badge->setCornerRadius(theme_.appearance.radii.pill.value_or(8));
    badge->setClipsToBounds(true);
    dropBadge_ = badge;
    auto* trim = contentView_->add<TextNode>(theme_.monospacedDigitsFont(11, QFont::DemiBold), colors.onHandle);
    trim->setBackgroundColor(colors.handle);
    trim->setCornerRadius(theme_.appearance.radii.small);
    trim->setClipsToBounds(true);
    trimLabel_ = trim;
    snapGuide_ = contentView_->add<ui::Node>();
    snapGuide_->setBackgroundColor(colors.accent);
    snapGuide_->setCornerRadius(1);
    // These five only give feedback during drags, so they must neither take the pointer from the
    // items under them nor show up for a screen reader.
    for (ui::Node* node : {dropHighlight_, dropLine_, dropBadge_, trimLabel_, snapGuide_}) {
        node->setHidden(true);
        node->setUserInteractionEnabled(false);
        node->setIsAccessibilityElement(false);
    }

    ruler_ = scrollView_->add<TimelineRulerView>(theme_);
    // Opaque: in layer mode the rows scroll up under the ruler, which stays at the top.
    ruler_->setBackgroundColor(colors.background);
    // A child of the root, not of the scroll view, so scrolling does not carry it along. In the
    // moving mode the scroll callback has to place it again.
    playhead_ = rootNode()->add<TimelinePlayheadView>(theme_);
    playhead_->setUp();

    auto* element = playheadElement();
    element->setAccessibilityContainer(this);
    const ui::OwnerWatch alive = life_.watch();
    element->onAdjust = [this, alive](double step) {
        if (!alive)
            return;
        // Steps stop at the ends: at 9.5 s of a 10 s edit, a step of 1 gives 10 rather than 10.5.
        const double time = std::clamp(playheadTime() + step, 0.0, timeline.duration);
        setPlayheadTime(time);
        // Setting the playhead does not tell the delegate, so a step from a screen reader has to
        // be reported here.
        if (auto target = delegate.lock())
            target->followPlayhead(time);
    };
    setPlayheadTime(0);
    refreshAccessibility();
    installGestures();
}

TimelineView::~TimelineView()
{
    // Ended before anything is torn down, so that a callback fired during destruction returns
    // before it touches a member.
    life_.end();
    // The ring's type is only forward declared in the header, so its destruction has to be
    // compiled here, where the type is complete.
    hoverRing_.reset();
}

TrimHandleView* TimelineView::leadingHandle()
{
    // The tree owns the handle and this pointer only refers to it. Null means it was never needed,
    // which the reading order tests for.
    if (!leadingHandle_)
        leadingHandle_ = makeHandle(TrimHandleView::Edge::leading);
    return leadingHandle_;
}

TrimHandleView* TimelineView::trailingHandle()
{
    if (!trailingHandle_)
        trailingHandle_ = makeHandle(TrimHandleView::Edge::trailing);
    return trailingHandle_;
}

// Wires a handle for both ways of trimming, steps from a screen reader and a pointer drag. The
// edge is captured by value, so one body serves both handles.
TrimHandleView* TimelineView::makeHandle(TrimHandleView::Edge edge)
{
    auto* handle = contentView_->add<TrimHandleView>(edge, theme_);
    handle->setUp();
    handle->setHidden(true);
    const ui::OwnerWatch alive = life_.watch();
    handle->onAdjust = [this, alive, edge](double step) {
        if (!alive || !trimStepAction)
            return;
        // One step is a tenth of a second at any zoom, passed on as points: at 64 points per
        // second that is 6.4.
        trimStepAction(edge == TrimHandleView::Edge::trailing ? TrimEdge::trailing : TrimEdge::leading,
                       0.1 * pointsPerSecond * step);
    };
    const TrimEdge trimEdge = edge == TrimHandleView::Edge::trailing ? TrimEdge::trailing : TrimEdge::leading;
    auto* pan = handle->addRecognizer<ui::NodePanRecognizer>([this, alive, trimEdge](ui::NodeGestureRecognizer& r) {
        if (alive)
            handleTrimPan(r, trimEdge);
    });
    pan->setName(QStringLiteral("timeline.trim"));
    return handle;
}

TimelineHoverRing* TimelineView::hoverRing()
{
    if (!hoverRing_)
        hoverRing_ = std::make_unique<TimelineHoverRing>();
    return hoverRing_.get();
}

TimelinePlayheadElement* TimelineView::playheadElement()
{
    if (!playheadElement_)
        playheadElement_ = std::make_unique<TimelinePlayheadElement>();
    return playheadElement_.get();
}

// MARK: Clip state

bool TimelineView::isCutoutBusy(const QUuid& clipID) const
{
    const auto found = cutoutStates.constFind(clipID);
    // A clip without an entry counts as not busy.
    return found != cutoutStates.cend() && found->isBusy();
}

std::optional<int> TimelineView::takeCount(const YDVideoEditModel::EditClip& clip) const
{
    // The count gives way while several clips are being selected, while cuts are shown and while
    // the clip's cutout is at work.
    if (selection.kind() == EditorSelection::Kind::clips || showsCuts || isCutoutBusy(clip.id))
        return std::nullopt;
    const auto found = takeCounts.constFind(clip.id);
    return found == takeCounts.cend() ? std::nullopt : std::optional<int>(*found);
}

// MARK: Accessibility

void TimelineView::refreshAccessibility()
{
    // Put together when a screen reader asks, from what the timeline shows then: every key
    // typed in a caption reloads the timeline, and walking every clip and chip for an
    // order nobody reads would cost each key.
    readingOrderStale_ = true;
    // The provider is installed once; later calls only mark the order stale, which keeps them
    // cheap enough for every reload.
    if (!readingOrderProvided_) {
        readingOrderProvided_ = true;
        setAccessibilityElementsProvider([this] { return readingOrder(); });
    }
}

// The cached list holds plain pointers into the tree. Whatever removes or replaces an item has to
// mark the order stale before the next read, or the list would still name the old node.
const std::vector<ui::AccessibilityElement*>& TimelineView::readingOrder()
{
    if (readingOrderStale_) {
        readingOrder_ = currentReadingOrder();
        readingOrderStale_ = false;
    }
    return readingOrder_;
}

// Reads the playhead first, then the video row from left to right, the visible cut markers and the
// add button, and after them whatever lies in other rows. Items without a view are skipped.
std::vector<ui::AccessibilityElement*> TimelineView::currentReadingOrder()
{
    std::vector<ui::AccessibilityElement*> elements{playheadElement()};
    // The leading handle stands for both here, so the two have to be made, shown and hidden
    // together.
    const bool handlesShown = leadingHandle_ && !leadingHandle_->isHidden();
    // Groups cut pieces by the clip they come before. With three clips indexed 0 to 2, a piece in
    // slot 1 is read just before the second clip, and one in slot 3 after the last.
    std::map<int, std::vector<ui::AccessibilityElement*>> piecesBySlot;
    for (const auto& footage : cutFootage)
        if (FilmstripHost* piece = cutPieceViews.value(footage.id()))
            piecesBySlot[footage.slot].push_back(piece->hostNode());
    for (const auto& placement : timeline.placements) {
        if (const auto found = piecesBySlot.find(placement.index); found != piecesBySlot.end())
            elements.insert(elements.end(), found->second.begin(), found->second.end());
        ClipBlockView* block = blocks.value(placement.clip.id);
        if (!block)
            continue;
        if (selection == EditorSelection::clip(placement.clip.id) && handlesShown) {
            // The handles enclose the selected block, so the reading order matches their places on
            // screen.
            elements.push_back(leadingHandle_);
            elements.push_back(block);
            elements.push_back(trailingHandle_);
        } else {
            elements.push_back(block);
        }
    }
    // Slots past the last clip matched no placement above; without this pass, footage cut from the
    // end would never be read.
    for (const auto& [slot, pieces] : piecesBySlot)
        if (slot >= int(timeline.placements.size()))
            elements.insert(elements.end(), pieces.begin(), pieces.end());
    for (const auto& cut : timeline.cuts()) {
        if (CutMarkerView* marker = markers.value(cut.cut); marker && !marker->isHidden())
            elements.push_back(marker);
    }
    elements.push_back(addButton_);
    // Gathered by walking the clips, because the hash of views has no useful order of its own.
    std::vector<ui::Node*> outlines;
    for (const auto& placement : timeline.placements)
        if (auto* view = pendingCaptionViews.value(placement.clip.id))
            outlines.push_back(view);
    std::vector<ui::Node*> spots;
    for (const auto& spot : emptySpots)
        if (auto* view = emptySpotViews.value(spot.lineID))
            spots.push_back(view);
    // Layer rows lie above and below the video, so their items are read by position, from top to
    // bottom and then left to right.
    if (showsLayers) {
        struct Read {
            ui::Node* node;
            double y;
        };
        std::vector<Read> rows;
        for (auto* chip : chips)
            rows.push_back({chip, chip->frame().top()});
        for (auto* view : outlines)
            rows.push_back({view, view->frame().top()});
        for (auto* view : spots)
            rows.push_back({view, view->frame().top()});
        for (ui::Node* label : {onTopLabel_, behindLabel_})
            if (!label->isHidden())
                rows.push_back({label, label->frame().top() - 4});
        // The 4 points taken off a label's top let it head its row: one at 52 sorts as 48, ahead
        // of a chip at 50. Items with the same top and left keep the order they were added in.
        std::stable_sort(rows.begin(), rows.end(), [](const Read& a, const Read& b) {
            return a.y < b.y || (a.y == b.y && a.node->frame().left() < b.node->frame().left());
        });
        for (const auto& read : rows)
            elements.push_back(read.node);
    } else {
        // In lanes there is no sorting by place: outlines come first, then empty spots, then chips
        // in their stored order.
        elements.insert(elements.end(), outlines.begin(), outlines.end());
        elements.insert(elements.end(), spots.begin(), spots.end());
        elements.insert(elements.end(), chips.begin(), chips.end());
    }
    return elements;
}

// MARK: View

void TimelineView::applySideInsets()
{
    ui::EdgeInsets inset = scrollView_->contentInset();
    const double w = width();
    // With a centred playhead, half a width on each side lets both the start and the end of the
    // edit reach the middle; a 400 point view gets 200 and 200. In the moving mode the left inset
    // is the gutter's width.
    inset.left = playheadMode.isMoving() ? playheadMode.leading() : w / 2;
    inset.right = playheadMode.isMoving() ? movingTrailingInset() : w / 2;
    scrollView_->setContentInset(inset);
    // A narrower inset can leave the offset outside the scrollable range.
    const QPointF offset = scrollView_->contentOffset();
    const double minimum = scrollView_->minimumContentOffset().x();
    // Content narrower than the view can put the maximum below the minimum, and std::clamp needs
    // its bounds in order.
    const double maximum = std::max(scrollView_->maximumContentOffset().x(), minimum);
    const double x = std::clamp(offset.x(), minimum, maximum);
    if (x != offset.x()) {
        // The scroll callback reads this flag, so the correction is not reported to the delegate
        // as the user scrubbing.
        isSettingOffset = true;
        scrollView_->setContentOffset(QPointF(x, offset.y()));
        isSettingOffset = false;
    }
}

void TimelineView::layoutSubviews()
{
    // Both are read before any frame or inset changes, since the playhead's time can depend on the
    // width and offset that are about to change. The gap time is kept apart because a place inside
    // a shown cut has no project time of its own.
    const double time = playheadTime();
    const auto gap = gapDisplayTime();
    ui::NodeView::layoutSubviews();
    const QRectF box(0, 0, width(), height());
    rootNode()->setFrame(box);
    scrollView_->setFrame(box);
    placePlayhead();
    const double visible = visibleTimelineHeight();
    // Reserves the part of the view beyond the visible height, so the last rows can scroll clear
    // of it. At a height of 500 with 320 visible it is 180; it never falls below 0.
    const double bottom = showsLayers ? std::max(double(height()) - std::min(double(height()), visible), 0.0) : 0.0;
    // A new height lays the rows out again too: whether they all fit decides where they show.
    if (width() != laidOutWidth_ || bottom != laidOutBottomInset_ || height() != laidOutHeight_) {
        // The remembered sizes start at -1, so the first pass lays out. Later passes at the same
        // sizes skip the costly part and leave the scroll position alone.
        laidOutWidth_ = width();
        laidOutHeight_ = height();
        laidOutBottomInset_ = bottom;
        ui::EdgeInsets inset = scrollView_->contentInset();
        inset.bottom = bottom;
        scrollView_->setContentInset(inset);
        // Insets go first because they bound the offset. The rows then get their frames, and only
        // after that can the playhead be put back, the offset clamped and the playhead drawn where
        // it ended up.
        applySideInsets();
        relayout();
        restorePlayhead(gap, time);
        clampContentOffset();
        placePlayhead();
    }
    if (playheadMode.isMoving() && gutter_) {
        // Done on every pass, even when no size changed, because the rows' bands can move without
        // the view being resized. The gutter is null until the moving mode is first used.
        gutter_->setFrame(QRectF(0, 0, playheadMode.leading(), height()));
        gutter_->setBands(gutterBands(), scrollView_->contentOffset().y(), rulerHeight);
    }
}

void TimelineView::hideEvent(QHideEvent* event)
{
    ui::NodeView::hideEvent(event);
    // A hidden view gets no more frames, so the selection box and the edge scroll are ended here
    // rather than left half open.
    cancelSelectionBox();
    edgeDrag.reset();
    stopEdgeScroll();
    snapGuide_->setHidden(true);
    // Forgotten along with the guide, so that the next drag to reach the same target counts as a
    // new snap.
    shownSnapTarget.reset();
}

void TimelineView::scrollViewDidScroll(ui::NodeScrollView*)
{
    // Caption chips are made again a half width before the view runs out of them.
    if (captionChipsAreStale())
        scheduleRelayout();
    // The ruler and the row labels keep their place in the view while the content moves, so each
    // change of offset has to place them again.
    layoutRuler();
    layoutRowLabels();
    refreshFilmstrips();
    playheadElement()->setAccessibilityValue(tenthsClockText(playheadTime()));
    if (playheadMode.isMoving()) {
        placePlayhead();
        if (gutter_)
            gutter_->setBands(gutterBands(), scrollView_->contentOffset().y(), rulerHeight);
    }
    // Both conditions matter: the user must be scrubbing, and the change must not come from code
    // that sets the offset itself.
    if (isScrubbing && !isSettingOffset)
        if (auto target = delegate.lock())
            target->followPlayhead(playheadTime());
}

void TimelineView::scrollViewWillBeginDragging(ui::NodeScrollView* scroller)
{
    auto* pan = scroller->panGestureRecognizer();
    // The kit's pan keeps no button mask: a wheel is no touch and no button, a drag one
    // touch with the primary button.
    const bool wheel = pan->isScrolling();
    timelineGestureLog().info(
        "{}", runtime::pub(QStringLiteral("the rows' own pan began (no touches is a scroll event), ") +
                           gestureLogDescription(wheel ? 0 : 1, wheel ? Qt::NoButton : Qt::LeftButton,
                                                 QGuiApplication::queryKeyboardModifiers())));
    // Only a centred playhead ties time to the offset. In the moving mode a scroll just moves the
    // view and the time stays as it was.
    if (!playheadMode.isCentred())
        return;
    // The axis of the pan's translation so far decides: rows scroll up and down, time
    // scrubs sideways.
    const QPointF velocity = pan->velocity();
    const QPointF moved = pan->translation();
    // The velocity decides when there is one, otherwise the distance moved. A velocity of (3, 10)
    // scrolls rows and starts no scrub, (10, 3) starts one, and a tie counts as sideways.
    const QPointF along = velocity.isNull() ? moved : velocity;
    if (std::abs(along.y()) > std::abs(along.x()))
        return;
    // Stays set while the scroll coasts after release, so the delegate keeps following until the
    // movement stops.
    isScrubbing = true;
    if (auto target = delegate.lock())
        target->beginScrubbing();
}

void TimelineView::scrollViewDidEndDragging(ui::NodeScrollView*, bool willDecelerate)
{
    // A scroll that coasts on ends its scrub in the deceleration callback instead.
    if (!willDecelerate)
        endScrubbing();
}

void TimelineView::scrollViewDidEndDecelerating(ui::NodeScrollView*)
{
    endScrubbing();
}

void TimelineView::endScrubbing()
{
    // Reached after every scroll, including vertical ones and those in the moving mode, which
    // never began a scrub. The guard keeps the delegate's begin and end calls paired.
    if (!isScrubbing)
        return;
    // Cleared before the delegate is called, so that any scrolling it causes in response is not
    // reported as more scrubbing.
    isScrubbing = false;
    if (auto target = delegate.lock())
        target->endScrubbing(playheadTime());
}

} // namespace YDVideoEditor
