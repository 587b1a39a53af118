#pragma once
// ui::Node and ui::NodeView: a retained tree of drawn nodes inside one ui::View.
//
// A node has a frame in its parent's coordinates, a bounds origin (the point of its own
// coordinates at its top-left corner, so a scrolling node moves its children by moving
// its bounds origin), a transform applied about its centre, an alpha that multiplies
// into its children, a background with rounded corners, a solid or dashed border drawn
// above its children, a shadow painted under it, and children painted in order (the
// last in front). Hit testing runs front to back through pointInside() and hitTest(),
// which subclasses override to take presses beyond their frames. Every node is also an
// accessibility element that its NodeView serves.
//
// The NodeView paints the tree with QPainter, only the nodes that meet the rectangle
// being repainted, and turns its mouse, wheel and zoom input into the node gesture
// recognizers' input (see NodeGestures.h). Main thread only.

#include "platform/ui/Accessibility.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/View.h"

#include <QPointF>
#include <QRectF>
#include <QRegion>
#include <QTimer>
#include <QTransform>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ui {

class NodeView;
class NodeGestureRecognizer;

struct NodeBorder {
    Color color = Color::clear();
    double width = 0;
    // Dashes of (dash, gap) in points; empty for a solid line.
    std::vector<double> dashes;

    bool operator==(const NodeBorder&) const = default;
};

class Node : public AccessibilityElement {
public:
    Node();
    ~Node() override;

    // MARK: Tree
    Node* parent() const { return parent_; }
    // The view hosting the tree, when this node is in one.
    NodeView* view() const;
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    // Adds `child` in front of the other children (or at `index`) and returns it.
    Node* addChild(std::unique_ptr<Node> child);
    Node* insertChild(std::unique_ptr<Node> child, std::size_t index);
    template <class T, class... Args>
    T* add(Args&&... args)
    {
        return static_cast<T*>(addChild(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    // Takes this node out of its parent; the caller owns it then.
    std::unique_ptr<Node> removeFromParent();
    void bringToFront();
    bool isDescendant(const Node* ancestor) const;

    // MARK: Geometry
    QRectF frame() const { return frame_; }
    void setFrame(const QRectF& frame);
    QPointF boundsOrigin() const { return boundsOrigin_; }
    void setBoundsOrigin(const QPointF& origin);
    QRectF bounds() const { return QRectF(boundsOrigin_, frame_.size()); }
    // Applied about the frame's centre.
    QTransform transform() const { return transform_; }
    void setTransform(const QTransform& transform);
    // Maps this node's coordinates into its parent's.
    QTransform transformToParent() const;
    // Maps this node's coordinates into the view's (the root's parent).
    QTransform transformToView() const;
    QPointF mapTo(const Node* other, const QPointF& point) const;
    QRectF mapRectTo(const Node* other, const QRectF& rect) const;
    // The node's bounds in the view's coordinates (the bounding box when transformed).
    QRectF frameInView() const;

    // MARK: Look
    double alpha() const { return alpha_; }
    void setAlpha(double alpha);
    // This node's alpha times its ancestors'.
    double effectiveAlpha() const;
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    // Hidden itself or under a hidden ancestor.
    bool isHiddenInTree() const;
    bool clipsToBounds() const { return clips_; }
    void setClipsToBounds(bool clips);
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);
    Color backgroundColor() const { return background_; }
    void setBackgroundColor(const Color& color);
    NodeBorder border() const { return border_; }
    void setBorder(const NodeBorder& border);
    std::optional<Shadow> shadow() const { return shadow_; }
    void setShadow(std::optional<Shadow> shadow);
    // The rounded bounds the background fills, the border strokes and clipping keeps.
    QPainterPath shape() const;
    // Says the node draws nothing of its own (its draw() paints nothing): resizing it
    // while its origin stays, with no background, border, shadow or clip, then repaints
    // nothing, since its children keep their places. A long container's width following
    // its content would otherwise repaint every child.
    void setDrawsOnlyChildren(bool only) { drawsOnlyChildren_ = only; }

    // MARK: Touches
    bool isUserInteractionEnabled() const { return interactive_; }
    void setUserInteractionEnabled(bool enabled) { interactive_ = enabled; }
    // Whether a press at `point` (this node's coordinates) is this node's: the bounds.
    virtual bool pointInside(const QPointF& point) const;
    // The node that takes a press at `point`: the frontmost child that takes it, else
    // this node; none when hidden, transparent (alpha 0.01 or less), not interactive
    // or the point is not inside.
    virtual Node* hitTest(const QPointF& point);
    // Recognizers attached to this node, in the order added.
    NodeGestureRecognizer* addGestureRecognizer(std::unique_ptr<NodeGestureRecognizer> recognizer);
    template <class T, class... Args>
    T* addRecognizer(Args&&... args)
    {
        return static_cast<T*>(addGestureRecognizer(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    const std::vector<std::unique_ptr<NodeGestureRecognizer>>& gestureRecognizers() const { return recognizers_; }

    // MARK: Drawing
    // Asks for the node (or `rect` of it, in its coordinates) to be painted again.
    void setNeedsDisplay();
    void setNeedsDisplay(const QRectF& rect);
    // The area the node paints in its coordinates: its bounds, widened by the shadow.
    QRectF paintedArea() const;
    TraitCollection traitCollection() const;

    // The accessibility frame is the node's frame in the view unless set.
    QRectF accessibilityFrame() const override;

protected:
    // Paints the node's own content in its coordinates, above the background and below
    // the children; the painter carries the effective alpha.
    virtual void draw(QPainter& painter);

private:
    friend class NodeView;
    // What one paint pass shares: the area to repaint, the painter's base transform and
    // the view's traits (read once, not per node).
    struct PaintPass {
        QRegion dirty;
        QTransform base;
        TraitCollection traits;
    };
    void paint(QPainter& painter, const PaintPass& pass, const QTransform& toView, double opacity);
    void setView(NodeView* view);
    void dirtyInView();
    bool resizesUnseen(const QRectF& frame) const;

    Node* parent_ = nullptr;
    NodeView* view_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<NodeGestureRecognizer>> recognizers_;
    QRectF frame_;
    QPointF boundsOrigin_;
    QTransform transform_;
    double alpha_ = 1.0;
    bool hidden_ = false;
    bool clips_ = false;
    double cornerRadius_ = 0;
    Color background_ = Color::clear();
    NodeBorder border_;
    std::optional<Shadow> shadow_;
    bool interactive_ = true;
    bool drawsOnlyChildren_ = false;
    // The rounded shape as last built, and what it was built for.
    mutable QPainterPath shape_;
    mutable QRectF shapeFor_;
    mutable double shapeRadius_ = 0;
};

// The view that hosts a node tree: the root node fills it.
class NodeView : public View, public AccessibilityElementContainer {
public:
    explicit NodeView(QWidget* parent = nullptr);
    ~NodeView() override;

    Node* rootNode() const { return root_.get(); }

    // The node under `point` (view coordinates), or none.
    Node* nodeAt(const QPointF& point) const;

    // The elements served to assistive technologies: the owner's order when given
    // (node elements and others, such as a playhead), else every visible node that is
    // an element, in tree order (parents before children, back to front).
    void setAccessibilityElementsProvider(std::function<std::vector<AccessibilityElement*>()> provider);
    std::vector<AccessibilityElement*> accessibilityElements() const override;

    // How many nodes the last paint drew (for checks that paint stays local).
    int lastPaintedNodeCount() const { return paintedCount_; }

    // The clock of recognizer deadlines and node scrolling, in seconds: the frame
    // clock's by default (so a manual time source moves it too).
    double now() const;
    void setClock(std::function<double()> clock);
    // Runs `callback` once `delay` seconds have passed on the clock. Returns an id for
    // cancelDeadline.
    int scheduleDeadline(double delay, std::function<void()> callback);
    void cancelDeadline(int id);
    // Runs the deadlines that are due now (the timer calls it; tests with a manual
    // clock call it after moving the clock on).
    void fireDueDeadlines();

    // The recognizer dispatch (NodeGestures.cpp).
    class Dispatch;
    Dispatch& dispatch() { return *dispatch_; }

protected:
    void layoutSubviews() override;
    void paintEvent(QPaintEvent* event) override;
    void draw(QPainter& painter) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    friend class NodeGestureRecognizer;
    friend class Node;
    void nodeWillLeave(Node* node);
    void rearmDeadlineTimer();

    std::unique_ptr<Node> root_;
    std::unique_ptr<Dispatch> dispatch_;
    std::function<std::vector<AccessibilityElement*>()> elementsProvider_;
    std::function<double()> clock_;
    struct Deadline {
        int id;
        double at;
        std::function<void()> callback;
    };
    std::vector<Deadline> deadlines_;
    int nextDeadline_ = 1;
    QTimer deadlineTimer_;
    QRegion dirty_;
    int paintedCount_ = 0;
};

} // namespace ui
