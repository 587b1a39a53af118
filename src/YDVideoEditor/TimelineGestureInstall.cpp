// The recognizers of the timeline's content: a tap picks what it hits, a held press
// lifts a clip to reorder it. The scroll view's own pan scrolls; the trim handles carry
// their own pans.

#include "YDVideoEditor/ClipBlockView.h"
#include "YDVideoEditor/TimelineChipView.h"
#include "YDVideoEditor/TimelineContentView.h"
#include "YDVideoEditor/TimelineView.h"

namespace YDVideoEditor {

namespace {
// A held press lifts after this long, unless it moved farther than the allowance.
constexpr double liftDelay = 0.35;
constexpr double liftAllowance = 10;
} // namespace

void TimelineView::installGestures()
{
    std::weak_ptr<bool> alive = alive_;
    longPress_ = contentView_->addRecognizer<ui::NodeLongPressRecognizer>([this, alive](ui::NodeGestureRecognizer& r) {
        if (!alive.expired())
            handleLongPress(r);
    });
    longPress_->setName(QStringLiteral("timeline.reorder"));
    longPress_->setMinimumPressDuration(liftDelay);
    longPress_->setAllowableMovement(liftAllowance);

    auto* tap = contentView_->addRecognizer<ui::NodeTapRecognizer>([this, alive](ui::NodeGestureRecognizer& r) {
        if (alive.expired() || r.state() != ui::NodeGestureRecognizer::State::ended)
            return;
        const auto target = delegate.lock();
        if (!target)
            return;
        const QPointF point = r.location(contentView_);
        // Chips lie above and below the video row, so at most one kind of item is hit.
        for (const TimelineChipView* chip : chips) {
            if (chip->isHidden() || !chip->frame().contains(point))
                continue;
            const auto& kind = chip->kind();
            const QUuid id = chip->itemID().value_or(QUuid());
            switch (kind.value) {
            case TimelineChipKind::Case::caption:
                target->timelineViewDidTap(TimelineTarget::caption(kind.captionIndex));
                return;
            case TimelineChipKind::Case::audio:
                target->timelineViewDidTap(TimelineTarget::audio(id));
                return;
            case TimelineChipKind::Case::text:
                target->timelineViewDidTap(TimelineTarget::text(id));
                return;
            case TimelineChipKind::Case::image:
                target->timelineViewDidTap(TimelineTarget::image(id));
                return;
            case TimelineChipKind::Case::video:
                target->timelineViewDidTap(TimelineTarget::video(id));
                return;
            }
        }
        for (auto it = blocks.cbegin(); it != blocks.cend(); ++it)
            if (it.value()->frame().contains(point)) {
                target->timelineViewDidTap(TimelineTarget::clip(it.key()));
                return;
            }
        target->timelineViewDidTap(TimelineTarget::empty());
    });
    tap->setName(QStringLiteral("timeline.tap"));
    // A held press is a lift, not a tap.
    tap->requireToFail(longPress_);
    // The pointer's selection box (its view and pan).
    selectionBoxView();
    installZoomGestures();
}

} // namespace YDVideoEditor
