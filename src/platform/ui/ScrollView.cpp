/*
 * Shows a content view through the bounds of its parent and turns pointer drags, wheel steps,
 * focus changes and calls from code into one content offset. Input handlers ask physics() where
 * the offset should go; applyOffset then stores it, moves the content and tells the delegate.
 * Pointer and wheel scrolling share beginDragging and settleAfterDrag, so the delegate hears the
 * same sequence for both. The flags tracking_, dragging_, decelerating_ and wheeling_ record what
 * is moving the offset, and a resize corrects it only while nothing is.
 */
#include "platform/ui/ScrollView.h"

#include "platform/ui/Animator.h"
#include "platform/ui/FocusVisibility.h"

#include <QApplication>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>
#include <cmath>

namespace ui {

namespace {

// Scrolls every scroll view around a control the keyboard focused so that it shows,
// the innermost first (one watch for all of them).
void revealFocusedControls(QWidget* focused)
{
    if (!focused || !isFocusVisible())
        return;
    for (QWidget* each = focused->parentWidget(); each; each = each->parentWidget()) {
        auto* scroll = dynamic_cast<ScrollView*>(each);
        if (!scroll || scroll->isPagingEnabled() || !scroll->contentView()->isAncestorOf(focused))
            continue;
        // The place is measured afresh for each scroll view, after the inner one has moved its
        // content. That is why the scroll is not animated: an outer view would otherwise measure
        // the control where it stood before.
        const QRect place(focused->mapTo(scroll->contentView(), QPoint(0, 0)), focused->size());
        scroll->scrollRectToVisible(QRectF(place), false);
    }
}

void watchFocusForScrollViews()
{
    static bool watching = false;
    // One connection on the application serves all scroll views. Without a qApp the flag stays
    // false, so the next scroll view built tries again.
    if (watching || !qApp)
        return;
    watching = true;
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* now) { revealFocusedControls(now); });
}

} // namespace

ScrollView::ScrollView(QWidget* parent) : View(parent), content_(new View(this))
{
    watchFocusForScrollViews();
    content_->setObjectName(QStringLiteral("ui.scrollContent"));
    wheelEnd_.setSingleShot(true);
    wheelEnd_.setInterval(int(ScrollPhysics::wheelQuietSeconds * 1000));
    // A mouse wheel reports no end of scrolling, so 150 ms without a step counts as one. The zero
    // velocity settles the offset without a glide.
    QObject::connect(&wheelEnd_, &QTimer::timeout, this, [this] {
        wheeling_ = false;
        dragging_ = false;
        settleAfterDrag(QPointF());
    });
}

// Takes the offset as given, without clamping it to the range. The delegate hears of the end only
// from an animation that ran to its finish, not from an immediate move.
void ScrollView::setContentOffset(const QPointF& offset, bool animated)
{
    scrollMotion_.stop();
    if (!animated || offset == offset_) {
        applyOffset(offset);
        return;
    }
    scrollMotion_.start(offset_, offset, Animation::easeOut(0.3, QStringLiteral("scroll")), [this](bool finished) {
        if (finished && delegate_)
            delegate_->scrollViewDidEndScrollingAnimation(this);
    });
}

void ScrollView::setContentSize(const QSizeF& size)
{
    if (physics_.contentSize == size)
        return;
    physics_.contentSize = size;
    layoutSubviews();
    keepOffsetInRange();
}

void ScrollView::resizeEvent(QResizeEvent* event)
{
    View::resizeEvent(event);
    keepOffsetInRange();
}

void ScrollView::keepOffsetInRange()
{
    // A drag or glide may hold the offset past the ends on purpose, so correcting it here would
    // fight the movement.
    if (tracking_ || dragging_ || decelerating_ || scrollMotion_.isRunning() || decelerateMotion_.isRunning())
        return;
    if (const QPointF within = clamped(offset_); within != offset_)
        applyOffset(within);
}

void ScrollView::setContentInset(const EdgeInsets& inset) { physics_.inset = inset; }

void ScrollView::setVerticalScrollIndicatorInsets(const EdgeInsets& insets)
{
    indicatorInsets_ = insets;
    update();
}

ScrollPhysics ScrollView::physics() const
{
    // The stored physics_ gets no viewport, so whatever depends on the view's size must go through
    // this copy. The minimum offset follows from the insets alone and can use physics_ directly.
    ScrollPhysics physics = physics_;
    physics.viewport = QSizeF(size());
    return physics;
}

QPointF ScrollView::minimumContentOffset() const { return physics_.minimumOffset(); }

QPointF ScrollView::maximumContentOffset() const { return physics().maximumOffset(); }

void ScrollView::applyOffset(const QPointF& offset)
{
    // The single place that writes offset_. It is stored and the content moved before the delegate
    // is called, so the delegate reads the new state.
    const bool changed = offset != offset_;
    offset_ = offset;
    layoutSubviews();
    if (changed && delegate_)
        delegate_->scrollViewDidScroll(this);
    if (changed)
        update();
}

void ScrollView::layoutSubviews()
{
    // An offset of (0, 50) puts the content's top at -50, and one of (0, -20) leaves 20 points
    // free above it. The frame is rounded to whole pixels while offset_ keeps its fraction.
    content_->setGeometry(QRectF(-offset_, physics_.contentSize).toRect());
    content_->lower();
}

void ScrollView::draw(QPainter& painter)
{
    const EdgeInsets& inset = physics_.inset;
    if (!showsVertical_ || !(dragging_ || decelerating_) || physics_.contentSize.height() <= 0)
        return;
    const double visible = height() - indicatorInsets_.top - indicatorInsets_.bottom;
    const double total = physics_.contentSize.height() + inset.top + inset.bottom;
    if (visible <= 0 || total <= visible)
        return;
    // With no insets, a view 400 high over content 800 high gets a bar of 400 * 400 / 800 = 200;
    // at offset 200 progress is 200 / 400 = 0.5, so the bar starts at 100. The minimum of 36 keeps
    // it visible over very long content.
    const double length = std::max(36.0, visible * visible / total);
    const double progress = std::clamp((offset_.y() + inset.top) / (total - height()), 0.0, 1.0);
    const QRectF bar(width() - 6, indicatorInsets_.top + (visible - length) * progress, 3, length);
    painter.setOpacity(painter.opacity() * 0.45);
    painter.setBrush(SystemColor::label().qColor(traitCollection()));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(bar, 1.5, 1.5);
}

void ScrollView::beginDragging()
{
    scrollMotion_.stop();
    decelerateMotion_.stop();
    decelerating_ = false;
    dragging_ = true;
    // Taken after the motions have stopped, so a drag that catches a moving surface carries on
    // from where it is.
    dragStartOffset_ = offset_;
    if (dismissMode_ != KeyboardDismissMode::none) {
        if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
            focused->clearFocus();
    }
    if (delegate_)
        delegate_->scrollViewWillBeginDragging(this);
}

void ScrollView::dragTo(const QPointF& translation)
{
    // The translation counts from the start of the drag, not from the last call, so a skipped move
    // event loses no distance.
    applyOffset(physics().dragOffset(dragStartOffset_, translation));
    update();
}

void ScrollView::endDragging(const QPointF& velocity)
{
    dragging_ = false;
    settleAfterDrag(velocity);
}

void ScrollView::settleAfterDrag(const QPointF& velocity)
{
    const QPointF target = physics().restingOffset(offset_, dragStartOffset_, velocity);
    const bool moves = target != offset_;
    // The delegate learns whether a glide follows before it starts. If none does,
    // scrollViewDidEndDecelerating is not sent, and only the indicator needs repainting away.
    if (delegate_)
        delegate_->scrollViewDidEndDragging(this, moves);
    if (!moves) {
        update();
        return;
    }
    decelerating_ = true;
    const double duration = ScrollPhysics::decelerationDuration(isReduceMotionEnabled());
    decelerateMotion_.start(offset_, target, Animation::easeOut(duration, QStringLiteral("decelerate")),
                            [this](bool) {
                                decelerating_ = false;
                                update();
                                if (delegate_)
                                    delegate_->scrollViewDidEndDecelerating(this);
                            });
}

void ScrollView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    tracking_ = true;
    pressPoint_ = event->position();
    velocity_.reset(pressPoint_, qint64(event->timestamp()));
}

void ScrollView::mouseMoveEvent(QMouseEvent* event)
{
    if (!tracking_) {
        event->ignore();
        return;
    }
    event->accept();
    const QPointF point = event->position();
    velocity_.add(point, qint64(event->timestamp()));
    if (handoff_) {
        // Measured in global coordinates, because this view itself moves with the outer one's
        // content and its local positions shift under a still pointer.
        handoff_->dragTo(event->globalPosition() - globalPress_);
        return;
    }
    if (!dragging_) {
        if (QLineF(pressPoint_, point).length() <= ScrollPhysics::dragThreshold)
            return;
        // A drag along an axis this view cannot scroll belongs to an enclosing scroll
        // view that can (a vertical page inside a horizontal pager).
        const QPointF moved = point - pressPoint_;
        const bool horizontal = std::abs(moved.x()) > std::abs(moved.y());
        if (horizontal ? !scrollsHorizontally() : !scrollsVertically()) {
            for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
                auto* outer = dynamic_cast<ScrollView*>(w);
                if (outer && (horizontal ? outer->scrollsHorizontally() : outer->scrollsVertically())) {
                    handoff_ = outer;
                    // The pointer's global position less the distance moved is the press point in
                    // global coordinates, from which later moves are counted.
                    globalPress_ = event->globalPosition() - moved;
                    outer->beginDragging();
                    outer->dragTo(moved);
                    return;
                }
            }
        }
        beginDragging();
    }
    dragTo(point - pressPoint_);
}

void ScrollView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!tracking_) {
        event->ignore();
        return;
    }
    event->accept();
    tracking_ = false;
    if (handoff_) {
        QPointer<ScrollView> outer = handoff_;
        handoff_ = nullptr;
        // The content's velocity is the pointer's negated: a pointer moving up at 500 points per
        // second raises the offset at 500.
        if (outer)
            outer->endDragging(-velocity_.velocity());
        return;
    }
    if (dragging_)
        endDragging(-velocity_.velocity());
}

void ScrollView::wheelEvent(QWheelEvent* event)
{
    const std::optional<QPointF> target
        = physics().wheelOffset(offset_, wheelDeltaPoints(*event));
    if (!target) {
        event->ignore();
        return;
    }
    event->accept();
    // Only the first step of a turn begins a drag; the following ones just move the offset until
    // the phase or the timer ends it.
    if (!wheeling_) {
        wheeling_ = true;
        beginDragging();
    }
    applyOffset(*target);
    if (event->phase() == Qt::ScrollEnd) {
        wheelEnd_.stop();
        wheeling_ = false;
        dragging_ = false;
        settleAfterDrag(QPointF());
    } else {
        wheelEnd_.start();
    }
}

void ScrollView::scrollRectToVisible(const QRectF& rect, bool animated)
{
    const EdgeInsets& inset = physics_.inset;
    QPointF target = offset_;
    const double top = offset_.y() + inset.top, bottom = offset_.y() + height() - inset.bottom;
    // In a view 100 high at offset 0 without insets, a rect from 150 to 180 gives min(150, 80) =
    // 80, which brings in its bottom edge. One from 150 to 300 gives min(150, 200) = 150: when a
    // rect is too tall to fit, its top wins.
    if (rect.top() < top)
        target.setY(rect.top() - inset.top);
    else if (rect.bottom() > bottom)
        target.setY(std::min(rect.top() - inset.top, rect.bottom() - height() + inset.bottom));
    const double left = offset_.x() + inset.left, right = offset_.x() + width() - inset.right;
    if (rect.left() < left)
        target.setX(rect.left() - inset.left);
    else if (rect.right() > right)
        target.setX(std::min(rect.left() - inset.left, rect.right() - width() + inset.right));
    setContentOffset(clamped(target), animated);
}

} // namespace ui
