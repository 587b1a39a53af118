#include "YDVideoEditor/timeline/TimelineHoverRing.h"

namespace YDVideoEditor {

// The ring tells its owner when the item that holds it goes away, so the owner never
// points at a ring that was destroyed with its item.
class TimelineHoverRing::Ring : public ui::Node {
public:
    explicit Ring(TimelineHoverRing* owner)
        : owner_(owner)
    {
        setUserInteractionEnabled(false);
        setIsAccessibilityElement(false);
        setBorder({ui::Color(QColor(255, 255, 255)).withAlphaComponent(0.4), 1, {}});
    }
    ~Ring() override
    {
        if (owner_ && owner_->placed_ == this)
            owner_->placed_ = nullptr;
    }
    TimelineHoverRing* owner_;
};

TimelineHoverRing::TimelineHoverRing()
    : ring_(std::make_unique<Ring>(this))
{
}

TimelineHoverRing::~TimelineHoverRing()
{
    if (placed_) {
        static_cast<Ring*>(placed_)->owner_ = nullptr;
        placed_->removeFromParent();
    }
}

ui::Node* TimelineHoverRing::item() const
{
    return placed_ ? placed_->parent() : nullptr;
}

void TimelineHoverRing::show(ui::Node* target)
{
    if (target) {
        if (target == item())
            return;
        std::unique_ptr<ui::Node> ring = placed_ ? placed_->removeFromParent() : std::move(ring_);
        if (!ring)
            ring = std::make_unique<Ring>(this);
        ring->setFrame(target->bounds());
        ring->setCornerRadius(target->cornerRadius());
        placed_ = target->addChild(std::move(ring));
        return;
    }
    if (!placed_)
        return;
    ring_ = placed_->removeFromParent();
    placed_ = nullptr;
}

} // namespace YDVideoEditor
