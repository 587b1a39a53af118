#pragma once
// ui::ScrollView: a view that shows a larger content view through its bounds.
//
// The content offset is the point of the content at the view's top-left corner; the
// content inset adds scrollable room around the content, so offsets may be negative
// (a page scrolled to its top with an inset of 212 rests at -212). The user drags with
// the pointer (with a rubber band past the ends when the view bounces, and a short
// deceleration or, with paging, a snap to the nearest page after release) or turns the
// wheel. The delegate hears about scrolling, drags, decelerations and animated scrolls.
// A control inside the content that takes the focus while the user works by keyboard is
// scrolled into view (a paged scroll view's pages are its owner's to turn), and a content
// or view that changes size leaves the offset within what the content now allows.

#include "platform/ui/AnimatedValue.h"
#include "platform/ui/ScrollPhysics.h"
#include "platform/ui/View.h"

#include <QPointer>
#include <QTimer>

namespace ui {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView*) {}
    virtual void scrollViewWillBeginDragging(ScrollView*) {}
    virtual void scrollViewDidEndDragging(ScrollView*, bool /*willDecelerate*/) {}
    virtual void scrollViewDidEndDecelerating(ScrollView*) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView*) {}
};

enum class KeyboardDismissMode { none, onDrag, interactive };

class ScrollView : public View {
public:
    explicit ScrollView(QWidget* parent = nullptr);

    // Put the content in here; its frame is the content's, moved by the offset.
    View* contentView() const { return content_; }

    QPointF contentOffset() const { return offset_; }
    void setContentOffset(const QPointF& offset, bool animated = false);
    QSizeF contentSize() const { return physics_.contentSize; }
    void setContentSize(const QSizeF& size);
    EdgeInsets contentInset() const { return physics_.inset; }
    void setContentInset(const EdgeInsets& inset);
    // Insets are never adjusted for safe areas here, so this is contentInset().
    EdgeInsets adjustedContentInset() const { return physics_.inset; }
    EdgeInsets verticalScrollIndicatorInsets() const { return indicatorInsets_; }
    void setVerticalScrollIndicatorInsets(const EdgeInsets& insets);

    QPointF minimumContentOffset() const;
    QPointF maximumContentOffset() const;

    bool isPagingEnabled() const { return physics_.paging; }
    void setPagingEnabled(bool paging) { physics_.paging = paging; }
    bool bounces() const { return physics_.bounces; }
    void setBounces(bool bounces) { physics_.bounces = bounces; }
    bool alwaysBounceVertical() const { return physics_.alwaysBounceVertical; }
    void setAlwaysBounceVertical(bool always) { physics_.alwaysBounceVertical = always; }
    bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
    void setShowsHorizontalScrollIndicator(bool shows) { showsHorizontal_ = shows; }
    bool showsVerticalScrollIndicator() const { return showsVertical_; }
    void setShowsVerticalScrollIndicator(bool shows) { showsVertical_ = shows; }
    bool scrollsToTop() const { return scrollsToTop_; }
    void setScrollsToTop(bool scrolls) { scrollsToTop_ = scrolls; }
    KeyboardDismissMode keyboardDismissMode() const { return dismissMode_; }
    void setKeyboardDismissMode(KeyboardDismissMode mode) { dismissMode_ = mode; }

    bool isTracking() const { return tracking_; }
    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }

    ScrollViewDelegate* delegate() const { return delegate_; }
    void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }

    // Scrolls as little as needed to show `rect` (in content coordinates).
    void scrollRectToVisible(const QRectF& rect, bool animated);

    // A drag as the pointer makes it (translation from where it began; velocity of the
    // content in points per second), for drags handed over from elsewhere.
    void beginDragging();
    void dragTo(const QPointF& translation);
    void endDragging(const QPointF& velocity);

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyOffset(const QPointF& offset);
    // Brings the offset back within the content's range while nothing moves it.
    void keepOffsetInRange();
    // The physics with the current viewport.
    ScrollPhysics physics() const;
    QPointF clamped(const QPointF& offset) const { return physics().clamped(offset); }
    bool scrollsHorizontally() const { return physics().scrollsHorizontally(); }
    bool scrollsVertically() const { return physics().scrollsVertically(); }
    void settleAfterDrag(const QPointF& velocity);

    View* content_;
    QPointF offset_;
    ScrollPhysics physics_;
    EdgeInsets indicatorInsets_;
    bool showsHorizontal_ = true;
    bool showsVertical_ = true;
    bool scrollsToTop_ = true;
    KeyboardDismissMode dismissMode_ = KeyboardDismissMode::none;
    bool tracking_ = false;
    bool dragging_ = false;
    bool decelerating_ = false;
    bool wheeling_ = false;
    QPointF pressPoint_;
    QPointF globalPress_;
    QPointer<ScrollView> handoff_;
    QPointF dragStartOffset_;
    VelocityTracker velocity_;
    QTimer wheelEnd_;
    // Animated scrolls (setContentOffset) and the glide after a drag.
    AnimatedValue<QPointF> scrollMotion_{QPointF(), [this] { applyOffset(scrollMotion_.value()); }};
    AnimatedValue<QPointF> decelerateMotion_{QPointF(), [this] { applyOffset(decelerateMotion_.value()); }};
    ScrollViewDelegate* delegate_ = nullptr;
};

} // namespace ui
