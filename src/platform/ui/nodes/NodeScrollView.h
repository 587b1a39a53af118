#pragma once
// ui::NodeScrollView: a node that shows a larger content through its bounds, the drawn
// counterpart of ui::ScrollView with the same physics (ui::ScrollPhysics).
//
// The content offset is the node's bounds origin, so its children are laid out in
// content coordinates. Its pan recognizer (pointer, touch and wheel) drags the offset
// with a rubber band past the ends, then glides to rest on the hosting view's clock
// (the frame clock's unless the view was given another), so a manual clock steps it
// exactly. With the directional lock a drag that starts along one axis keeps to it.

#include "platform/ui/ScrollPhysics.h"
#include "platform/ui/nodes/Node.h"
#include "platform/ui/nodes/NodeGestures.h"

#include <QPointer>

namespace ui {

class NodeScrollView;

class NodeScrollViewDelegate {
public:
    virtual ~NodeScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(NodeScrollView*) {}
    virtual void scrollViewWillBeginDragging(NodeScrollView*) {}
    virtual void scrollViewDidEndDragging(NodeScrollView*, bool /*willDecelerate*/) {}
    virtual void scrollViewDidEndDecelerating(NodeScrollView*) {}
    virtual void scrollViewDidEndScrollingAnimation(NodeScrollView*) {}
};

class NodeScrollView : public Node {
public:
    NodeScrollView();
    ~NodeScrollView() override;

    QPointF contentOffset() const { return boundsOrigin(); }
    void setContentOffset(const QPointF& offset, bool animated = false);
    QSizeF contentSize() const { return physics_.contentSize; }
    void setContentSize(const QSizeF& size) { physics_.contentSize = size; }
    EdgeInsets contentInset() const { return physics_.inset; }
    void setContentInset(const EdgeInsets& inset) { physics_.inset = inset; }
    QPointF minimumContentOffset() const { return physics().minimumOffset(); }
    QPointF maximumContentOffset() const { return physics().maximumOffset(); }

    bool bounces() const { return physics_.bounces; }
    void setBounces(bool bounces) { physics_.bounces = bounces; }
    bool alwaysBounceHorizontal() const { return physics_.alwaysBounceHorizontal; }
    void setAlwaysBounceHorizontal(bool always) { physics_.alwaysBounceHorizontal = always; }
    bool alwaysBounceVertical() const { return physics_.alwaysBounceVertical; }
    void setAlwaysBounceVertical(bool always) { physics_.alwaysBounceVertical = always; }
    bool isPagingEnabled() const { return physics_.paging; }
    void setPagingEnabled(bool paging) { physics_.paging = paging; }
    bool isDirectionalLockEnabled() const { return directionalLock_; }
    void setDirectionalLockEnabled(bool enabled) { directionalLock_ = enabled; }
    bool isScrollEnabled() const { return pan_->isEnabled(); }
    void setScrollEnabled(bool enabled) { pan_->setEnabled(enabled); }

    // A press is on the surface (the pointer is down, before or during a drag).
    bool isTracking() const { return tracking_; }
    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }

    NodeScrollViewDelegate* delegate() const { return delegate_; }
    void setDelegate(NodeScrollViewDelegate* delegate) { delegate_ = delegate; }
    NodePanRecognizer* panGestureRecognizer() const { return pan_; }

    // Scrolls as little as needed to show `rect` (content coordinates).
    void scrollRectToVisible(const QRectF& rect, bool animated);

    ScrollPhysics physics() const;

private:
    class PressWatcher;
    void handlePan();
    void beginDragging();
    void applyOffset(const QPointF& offset);
    void settle(const QPointF& velocity);
    // Moves the offset towards `to` along an ease-out over `duration` seconds of the
    // view's clock, one frame at a time.
    void glide(const QPointF& to, double duration, std::function<void()> done);
    void stopGlide();
    void glideStep();

    ScrollPhysics physics_;
    NodePanRecognizer* pan_ = nullptr;
    NodeScrollViewDelegate* delegate_ = nullptr;
    bool directionalLock_ = false;
    ScrollAxis lockedAxis_ = ScrollAxis::both;
    bool tracking_ = false;
    bool dragging_ = false;
    bool decelerating_ = false;
    QPointF dragStartOffset_;
    QPointF lastScrollTranslation_;
    struct Glide {
        QPointer<NodeView> host;
        QPointF from;
        QPointF to;
        double start = 0;
        double duration = 0;
        std::function<void()> done;
        int frame = 0;
    };
    std::optional<Glide> glide_;
};

} // namespace ui
