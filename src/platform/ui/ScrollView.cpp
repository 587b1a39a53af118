#include "platform/ui/ScrollView.h"

#include "platform/ui/Animator.h"

#include <QApplication>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>
#include <cmath>

namespace ui {

namespace {
constexpr double dragThreshold = 10;
} // namespace

ScrollView::ScrollView(QWidget* parent) : View(parent), content_(new View(this))
{
    content_->setObjectName(QStringLiteral("ui.scrollContent"));
    wheelEnd_.setSingleShot(true);
    wheelEnd_.setInterval(150);
    QObject::connect(&wheelEnd_, &QTimer::timeout, this, [this] {
        wheeling_ = false;
        dragging_ = false;
        settleAfterDrag(QPointF());
    });
}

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
    if (contentSize_ == size)
        return;
    contentSize_ = size;
    layoutSubviews();
}

void ScrollView::setContentInset(const EdgeInsets& inset) { inset_ = inset; }

void ScrollView::setVerticalScrollIndicatorInsets(const EdgeInsets& insets)
{
    indicatorInsets_ = insets;
    update();
}

QPointF ScrollView::minimumContentOffset() const { return QPointF(-inset_.left, -inset_.top); }

QPointF ScrollView::maximumContentOffset() const
{
    const QPointF minimum = minimumContentOffset();
    return QPointF(std::max(minimum.x(), contentSize_.width() + inset_.right - width()),
                   std::max(minimum.y(), contentSize_.height() + inset_.bottom - height()));
}

QPointF ScrollView::clamped(const QPointF& offset) const
{
    const QPointF minimum = minimumContentOffset(), maximum = maximumContentOffset();
    return QPointF(std::clamp(offset.x(), minimum.x(), maximum.x()), std::clamp(offset.y(), minimum.y(), maximum.y()));
}

QPointF ScrollView::rubberBanded(const QPointF& offset) const
{
    if (!bounces_)
        return clamped(offset);
    const QPointF limited = clamped(offset);
    return limited + (offset - limited) * 0.5;
}

bool ScrollView::scrollsHorizontally() const { return maximumContentOffset().x() > minimumContentOffset().x(); }

bool ScrollView::scrollsVertically() const
{
    return alwaysBounceVertical_ || maximumContentOffset().y() > minimumContentOffset().y();
}

void ScrollView::applyOffset(const QPointF& offset)
{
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
    content_->setGeometry(QRectF(-offset_, contentSize_).toRect());
    content_->lower();
}

void ScrollView::draw(QPainter& painter)
{
    if (!showsVertical_ || !(dragging_ || decelerating_) || contentSize_.height() <= 0)
        return;
    const double visible = height() - indicatorInsets_.top - indicatorInsets_.bottom;
    const double total = contentSize_.height() + inset_.top + inset_.bottom;
    if (visible <= 0 || total <= visible)
        return;
    const double length = std::max(36.0, visible * visible / total);
    const double progress = std::clamp((offset_.y() + inset_.top) / (total - height()), 0.0, 1.0);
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
    QPointF target = dragStartOffset_;
    if (scrollsHorizontally())
        target.setX(dragStartOffset_.x() - translation.x());
    if (scrollsVertically())
        target.setY(dragStartOffset_.y() - translation.y());
    applyOffset(rubberBanded(target));
    update();
}

void ScrollView::endDragging(const QPointF& velocity)
{
    dragging_ = false;
    settleAfterDrag(velocity);
}

void ScrollView::settleAfterDrag(const QPointF& velocity)
{
    QPointF target = clamped(offset_);
    if (paging_ && width() > 0 && height() > 0) {
        const QPointF minimum = minimumContentOffset();
        double page = std::round((offset_.x() - minimum.x()) / width());
        if (std::abs(velocity.x()) > 300) {
            const double start = std::round((dragStartOffset_.x() - minimum.x()) / width());
            page = std::clamp(page, start - 1, start + 1);
            page = velocity.x() < 0 ? std::min(page, start - 1) : std::max(page, start + 1);
        }
        target.setX(minimum.x() + page * width());
        target = clamped(target);
    } else if (!velocity.isNull()) {
        target = clamped(offset_ + velocity * 0.3);
    }
    const bool moves = target != offset_;
    if (delegate_)
        delegate_->scrollViewDidEndDragging(this, moves);
    if (!moves) {
        update();
        return;
    }
    decelerating_ = true;
    decelerateMotion_.start(offset_, target,
                            Animation::easeOut(isReduceMotionEnabled() ? 0.15 : 0.35, QStringLiteral("decelerate")),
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
    pressPoint_ = lastPoint_ = event->position();
    lastTime_ = qint64(event->timestamp());
    velocity_ = QPointF();
}

void ScrollView::mouseMoveEvent(QMouseEvent* event)
{
    if (!tracking_) {
        event->ignore();
        return;
    }
    event->accept();
    const QPointF point = event->position();
    const qint64 time = qint64(event->timestamp());
    if (time > lastTime_)
        velocity_ = (point - lastPoint_) * (1000.0 / double(time - lastTime_));
    lastPoint_ = point;
    lastTime_ = time;
    if (handoff_) {
        handoff_->dragTo(event->globalPosition() - globalPress_);
        return;
    }
    if (!dragging_) {
        if (QLineF(pressPoint_, point).length() <= dragThreshold)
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
        if (outer)
            outer->endDragging(-velocity_);
        return;
    }
    if (dragging_)
        endDragging(-velocity_);
}

void ScrollView::wheelEvent(QWheelEvent* event)
{
    QPointF delta = event->pixelDelta();
    if (delta.isNull())
        delta = QPointF(event->angleDelta()) / 8.0 * 2.0;
    if (!scrollsHorizontally() && std::abs(delta.x()) > std::abs(delta.y()))
        delta = QPointF();
    if (delta.isNull()) {
        event->ignore();
        return;
    }
    event->accept();
    if (!wheeling_) {
        wheeling_ = true;
        beginDragging();
    }
    QPointF target = offset_;
    if (scrollsHorizontally())
        target.rx() -= delta.x();
    if (scrollsVertically())
        target.ry() -= delta.y();
    applyOffset(clamped(target));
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
    QPointF target = offset_;
    const double top = offset_.y() + inset_.top, bottom = offset_.y() + height() - inset_.bottom;
    if (rect.top() < top)
        target.setY(rect.top() - inset_.top);
    else if (rect.bottom() > bottom)
        target.setY(std::min(rect.top() - inset_.top, rect.bottom() - height() + inset_.bottom));
    const double left = offset_.x() + inset_.left, right = offset_.x() + width() - inset_.right;
    if (rect.left() < left)
        target.setX(rect.left() - inset_.left);
    else if (rect.right() > right)
        target.setX(std::min(rect.left() - inset_.left, rect.right() - width() + inset_.right));
    setContentOffset(clamped(target), animated);
}

} // namespace ui
