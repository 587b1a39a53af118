/*
 * Moves a node's bounds origin in answer to presses, drags and wheel input, and animates it
 * towards a target. PressWatcher passes pan states to handlePan, which turns them into offsets
 * through physics(); when a drag ends, settle picks a resting point and glide moves there. A glide
 * is a chain of single deadlines on the hosting view: glideStep applies one frame and books the
 * next. Programmatic scrolling shares the same glide_, so a new glide replaces a running one.
 */
#include "platform/ui/nodes/NodeScrollView.h"

#include "platform/ui/Animator.h"
#include "platform/ui/Traits.h"
#include "platform/ui/parts/FrameClock.h"

namespace ui {

// The scroll view's pan, which also tells it when a press is down.
class NodeScrollView::PressWatcher : public NodePanRecognizer {
public:
    explicit PressWatcher(NodeScrollView* owner) : owner_(owner)
    {
        setName(QStringLiteral("scrollView.pan"));
        setAllowedInput(NodeInput::indirectPointer | NodeInput::touch | NodeInput::scroll);
        action = [this](NodeGestureRecognizer&) { owner_->handlePan(); };
    }

    void pressed(const NodeInputEvent& event) override
    {
        owner_->tracking_ = true;
        // A press stops a glide where it is.
        if (owner_->decelerating_) {
            // stopGlide drops the completion that would have cleared decelerating_, so the flag is
            // cleared by hand.
            owner_->stopGlide();
            owner_->decelerating_ = false;
        }
        NodePanRecognizer::pressed(event);
    }

    void released(const NodeInputEvent& event) override
    {
        owner_->tracking_ = false;
        NodePanRecognizer::released(event);
    }

protected:
    void reset() override
    {
        owner_->tracking_ = false;
        NodePanRecognizer::reset();
    }

private:
    NodeScrollView* owner_;
};

NodeScrollView::NodeScrollView()
{
    setIsAccessibilityElement(false);
    pan_ = addRecognizer<PressWatcher>(this);
}

// The pending deadline's callback captures this node, so it is cancelled before the node goes
// away.
NodeScrollView::~NodeScrollView() { stopGlide(); }

ScrollPhysics NodeScrollView::physics() const
{
    // physics_ holds the settings; the viewport is filled into a copy on each call, so a resized
    // frame counts at once.
    ScrollPhysics physics = physics_;
    physics.viewport = frame().size();
    return physics;
}

void NodeScrollView::setContentOffset(const QPointF& offset, bool animated)
{
    // An interrupted glide ends without its completion, so the delegate hears no end call for it.
    stopGlide();
    decelerating_ = false;
    // The offset is taken as given here, without clamping it to the content's ends.
    if (!animated || offset == contentOffset() || !areAnimationsEnabled()) {
        applyOffset(offset);
        return;
    }
    glide(offset, 0.3, [this] {
        if (delegate_)
            delegate_->scrollViewDidEndScrollingAnimation(this);
    });
}

void NodeScrollView::scrollRectToVisible(const QRectF& rect, bool animated)
{
    const EdgeInsets& inset = physics_.inset;
    const QPointF offset = contentOffset();
    const QSizeF size = frame().size();
    QPointF target = offset;
    // The visible span is what the insets leave free. With no insets, height 100 and offset 0, a
    // rect from 150 to 180 gives min(150, 80) = 80, which just brings its bottom edge in. A rect
    // from 150 to 300 is taller than the view and gives min(150, 200) = 150, so its top edge wins.
    const double top = offset.y() + inset.top, bottom = offset.y() + size.height() - inset.bottom;
    if (rect.top() < top)
        target.setY(rect.top() - inset.top);
    else if (rect.bottom() > bottom)
        target.setY(std::min(rect.top() - inset.top, rect.bottom() - size.height() + inset.bottom));
    const double left = offset.x() + inset.left, right = offset.x() + size.width() - inset.right;
    if (rect.left() < left)
        target.setX(rect.left() - inset.left);
    else if (rect.right() > right)
        target.setX(std::min(rect.left() - inset.left, rect.right() - size.width() + inset.right));
    setContentOffset(physics().clamped(target), animated);
}

void NodeScrollView::applyOffset(const QPointF& offset)
{
    // An unchanged offset stays silent: the delegate hears of real moves only.
    if (offset == contentOffset())
        return;
    setBoundsOrigin(offset);
    if (delegate_)
        delegate_->scrollViewDidScroll(this);
}

void NodeScrollView::beginDragging()
{
    stopGlide();
    decelerating_ = false;
    dragging_ = true;
    // Drag positions are computed from this start plus the pan's translation, not from the
    // previous offset, so rubber banding does not build up from frame to frame.
    dragStartOffset_ = contentOffset();
    if (delegate_)
        delegate_->scrollViewWillBeginDragging(this);
}

void NodeScrollView::handlePan()
{
    const ScrollPhysics physics = this->physics();
    switch (pan_->state()) {
    case NodeGestureRecognizer::State::began:
        // The lock is chosen once per pan and held until the next one begins; it applies only when
        // both axes can scroll.
        lockedAxis_ = ScrollAxis::both;
        if (directionalLock_ && physics.scrollsHorizontally() && physics.scrollsVertically())
            lockedAxis_ = ScrollPhysics::lockedAxis(pan_->translation());
        beginDragging();
        // The movement that made the pan begin is applied in the same call.
        [[fallthrough]];
    case NodeGestureRecognizer::State::changed: {
        if (pan_->isScrolling()) {
            QPointF delta = pan_->scrollDelta();
            if (lockedAxis_ == ScrollAxis::horizontal)
                delta.setY(0);
            else if (lockedAxis_ == ScrollAxis::vertical)
                delta.setX(0);
            // Wheel deltas add to the current offset, unlike drags; an empty result leaves the
            // offset alone.
            if (const auto target = physics.wheelOffset(contentOffset(), delta))
                applyOffset(*target);
            return;
        }
        QPointF translation = pan_->translation();
        if (lockedAxis_ == ScrollAxis::horizontal)
            translation.setY(0);
        else if (lockedAxis_ == ScrollAxis::vertical)
            translation.setX(0);
        applyOffset(physics.dragOffset(dragStartOffset_, translation));
        return;
    }
    case NodeGestureRecognizer::State::ended:
    case NodeGestureRecognizer::State::cancelled: {
        dragging_ = false;
        QPointF velocity;
        if (pan_->state() == NodeGestureRecognizer::State::ended && !pan_->isScrolling()) {
            // Content moves against the finger: a pan velocity of -500 becomes an offset velocity
            // of +500. Cancelled pans and wheel scrolls settle with zero velocity.
            velocity = -pan_->velocity();
            if (lockedAxis_ == ScrollAxis::horizontal)
                velocity.setY(0);
            else if (lockedAxis_ == ScrollAxis::vertical)
                velocity.setX(0);
        }
        settle(velocity);
        return;
    }
    default:
        return;
    }
}

void NodeScrollView::settle(const QPointF& velocity)
{
    const QPointF offset = contentOffset();
    const QPointF target = physics().restingOffset(offset, dragStartOffset_, velocity);
    const bool moves = target != offset;
    // The delegate is told before decelerating_ is set, so isDecelerating() is still false during
    // this call.
    if (delegate_)
        delegate_->scrollViewDidEndDragging(this, moves);
    if (!moves)
        return;
    decelerating_ = true;
    glide(target, ScrollPhysics::decelerationDuration(isReduceMotionEnabled()), [this] {
        decelerating_ = false;
        if (delegate_)
            delegate_->scrollViewDidEndDecelerating(this);
    });
}

void NodeScrollView::glide(const QPointF& to, double duration, std::function<void()> done)
{
    stopGlide();
    NodeView* host = view();
    // Without a host or animations the jump is immediate and done runs before glide returns.
    if (!host || duration <= 0 || !areAnimationsEnabled()) {
        applyOffset(to);
        if (done)
            done();
        return;
    }
    glide_ = Glide{host, contentOffset(), to, host->now(), duration, std::move(done), 0};
    glide_->frame = host->scheduleDeadline(1.0 / FrameClock::framesPerSecond, [this] { glideStep(); });
}

void NodeScrollView::stopGlide()
{
    if (!glide_)
        return;
    if (glide_->host)
        glide_->host->cancelDeadline(glide_->frame);
    glide_.reset();
}

void NodeScrollView::glideStep()
{
    if (!glide_)
        return;
    NodeView* host = glide_->host;
    // Progress comes from elapsed time, not a frame count, so late frames do not lengthen the
    // glide: 0.15 s into 0.3 s is t = 0.5. If the host is gone or the node now sits in another
    // view, t = 1 finishes the glide at once.
    const double t = host && host == view() ? (host->now() - glide_->start) / glide_->duration : 1;
    if (t >= 1) {
        // The target and completion are moved out and glide_ is emptied first, because the
        // delegate or done may start a new glide that must not be wiped here.
        const QPointF to = glide_->to;
        auto done = std::move(glide_->done);
        glide_.reset();
        applyOffset(to);
        if (done)
            done();
        return;
    }
    applyOffset(lerp(glide_->from, glide_->to, TimingCurve::easeOut().value(std::max(0.0, t))));
    glide_->frame = host->scheduleDeadline(1.0 / FrameClock::framesPerSecond, [this] { glideStep(); });
}

} // namespace ui
