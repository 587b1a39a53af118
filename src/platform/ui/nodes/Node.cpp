/*
 * Keeps a tree of nodes that one view paints and hit-tests, without a widget for each node. A
 * setter that changes something marks the affected area, which is mapped through the ancestors'
 * transforms into view coordinates and handed to the view's update; painting then walks the tree
 * from the root, back to front. Marking needs the view and the parent chain, so a node is marked
 * after it joins a tree and before it leaves one. The view also hands out accessibility elements
 * and runs timed callbacks from a single timer and a replaceable clock.
 */
#include "platform/ui/nodes/Node.h"

#include "platform/ui/nodes/NodeGestures.h"
#include "platform/ui/parts/FrameClock.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace ui {

Node::Node() = default;

Node::~Node()
{
    if (view_)
        view_->nodeWillLeave(this);
    // Children go first, so their recognizers leave the dispatch while this is whole.
    children_.clear();
    recognizers_.clear();
}

NodeView* Node::view() const { return view_; }

Node* Node::addChild(std::unique_ptr<Node> child) { return insertChild(std::move(child), children_.size()); }

Node* Node::insertChild(std::unique_ptr<Node> child, std::size_t index)
{
    // The child must be non-null and without a parent. An index past the end appends. The view is
    // set before marking, because without one setNeedsDisplay() does nothing.
    Node* raw = child.get();
    raw->parent_ = this;
    children_.insert(children_.begin() + std::ptrdiff_t(std::min(index, children_.size())), std::move(child));
    raw->setView(view_);
    raw->dirtyInView();
    return raw;
}

// Null for a node without a parent; otherwise the caller owns the result, and ignoring it destroys
// the node and its subtree.
std::unique_ptr<Node> Node::removeFromParent()
{
    if (!parent_)
        return nullptr;
    // Marked and announced while still attached: the area is found through the parent chain and
    // the view, both cut below. Clearing the view for the whole subtree also keeps a later
    // destruction from announcing the node a second time.
    dirtyInView();
    if (view_)
        view_->nodeWillLeave(this);
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    parent_ = nullptr;
    setView(nullptr);
    return self;
}

void Node::bringToFront()
{
    if (!parent_)
        return;
    auto& siblings = parent_->children_;
    if (siblings.back().get() == this)
        return; // already in front: nothing moves, nothing to repaint
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
    // Moves this node to the end, where it paints last and is hit first, keeping the others'
    // order: with A, B, C, bringing A forward gives B, C, A.
    std::rotate(it, it + 1, siblings.end());
    dirtyInView();
}

bool Node::isDescendant(const Node* ancestor) const
{
    for (const Node* n = this; n; n = n->parent_) {
        if (n == ancestor)
            return true;
    }
    return false;
}

void Node::setView(NodeView* view)
{
    view_ = view;
    for (auto& child : children_)
        child->setView(view);
}

void Node::setFrame(const QRectF& frame)
{
    if (frame_ == frame)
        return;
    if (resizesUnseen(frame)) {
        frame_ = frame;
        return;
    }
    dirtyInView();
    frame_ = frame;
    dirtyInView();
}

// Lets setFrame() skip the repaint when a new size changes no pixel of this node: it draws nothing
// itself, cuts nothing off, and has no visible border, shadow or background. A bare container
// growing from 100 by 50 to 100 by 80 at the same origin is such a case.
bool Node::resizesUnseen(const QRectF& frame) const
{
    // Children map through the frame's origin alone while the transform is the identity
    // (a transform turns about the centre, which a resize moves).
    return drawsOnlyChildren_ && !clips_ && frame.topLeft() == frame_.topLeft() && transform_.isIdentity() &&
           border_.width <= 0 && !(shadow_ && shadow_->opacity > 0) && !background_.isPattern() &&
           background_.qColor(traitCollection()).alpha() == 0;
}

void Node::setBoundsOrigin(const QPointF& origin)
{
    if (boundsOrigin_ == origin)
        return;
    boundsOrigin_ = origin;
    dirtyInView();
}

void Node::setTransform(const QTransform& transform)
{
    if (transform_ == transform)
        return;
    dirtyInView();
    transform_ = transform;
    dirtyInView();
}

QTransform Node::transformToParent() const
{
    const QPointF centre = frame_.center();
    const QPointF half(frame_.width() / 2, frame_.height() / 2);
    if (transform_.isIdentity())
        return QTransform::fromTranslate(frame_.x() - boundsOrigin_.x(), frame_.y() - boundsOrigin_.y());
    // Qt applies the left factor first: the point is taken relative to the centre, transformed,
    // then placed at the frame's centre. With a frame at (10, 20) of 100 by 50, no bounds origin
    // and a scale of 2, (0, 0) becomes (-50, -25), then (-100, -50), then (-40, -5).
    return QTransform::fromTranslate(-boundsOrigin_.x() - half.x(), -boundsOrigin_.y() - half.y()) * transform_
        * QTransform::fromTranslate(centre.x(), centre.y());
}

QTransform Node::transformToView() const
{
    QTransform result = transformToParent();
    for (const Node* n = parent_; n; n = n->parent_)
        result = result * n->transformToParent();
    return result;
}

QPointF Node::mapTo(const Node* other, const QPointF& point) const
{
    const QPointF inView = transformToView().map(point);
    return other ? other->transformToView().inverted().map(inView) : inView;
}

QRectF Node::mapRectTo(const Node* other, const QRectF& rect) const
{
    QTransform t = transformToView();
    if (other)
        t = t * other->transformToView().inverted();
    return t.mapRect(rect);
}

QRectF Node::frameInView() const { return transformToView().mapRect(bounds()); }

void Node::setAlpha(double alpha)
{
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (alpha_ == alpha)
        return;
    alpha_ = alpha;
    dirtyInView();
}

double Node::effectiveAlpha() const
{
    double result = 1;
    for (const Node* n = this; n; n = n->parent_)
        result *= n->alpha_;
    return result;
}

void Node::setHidden(bool hidden)
{
    if (hidden_ == hidden)
        return;
    // Marked while shown: a hidden node marks nothing.
    if (hidden)
        dirtyInView();
    hidden_ = hidden;
    if (!hidden)
        dirtyInView();
}

bool Node::isHiddenInTree() const
{
    for (const Node* n = this; n; n = n->parent_) {
        if (n->hidden_)
            return true;
    }
    return false;
}

void Node::setClipsToBounds(bool clips)
{
    if (clips_ == clips)
        return;
    clips_ = clips;
    dirtyInView();
}

void Node::setCornerRadius(double radius)
{
    if (cornerRadius_ == radius)
        return;
    cornerRadius_ = radius;
    setNeedsDisplay();
}

void Node::setBackgroundColor(const Color& color)
{
    background_ = color;
    setNeedsDisplay();
}

void Node::setBorder(const NodeBorder& border)
{
    if (border_ == border)
        return;
    border_ = border;
    setNeedsDisplay();
}

void Node::setShadow(std::optional<Shadow> shadow)
{
    if (shadow_ == shadow)
        return;
    dirtyInView();
    shadow_ = std::move(shadow);
    dirtyInView();
}

QPainterPath Node::shape() const
{
    QPainterPath path;
    if (cornerRadius_ > 0) {
        // Kept while the bounds and radius stay: a paint asks for it up to three times a
        // node (fill, clip, a drawing's own clip), and a rounded path is arcs to build.
        if (shapeFor_ != bounds() || shapeRadius_ != cornerRadius_) {
            shape_ = roundedRect(bounds(), cornerRadius_);
            shapeFor_ = bounds();
            shapeRadius_ = cornerRadius_;
        }
        return shape_;
    }
    path.addRect(bounds());
    return path;
}

bool Node::pointInside(const QPointF& point) const { return bounds().contains(point); }

// The point is in this node's coordinates. Children are tried from last to first, the reverse of
// painting, so the front one wins. A hidden, nearly transparent or non-interactive node takes its
// whole subtree out, and so does a point outside it, even over a child that paints beyond the
// bounds.
Node* Node::hitTest(const QPointF& point)
{
    if (hidden_ || alpha_ <= 0.01 || !interactive_ || !pointInside(point))
        return nullptr;
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        Node* child = it->get();
        const QPointF inChild = child->transformToParent().inverted().map(point);
        if (Node* hit = child->hitTest(inChild))
            return hit;
    }
    return this;
}

NodeGestureRecognizer* Node::addGestureRecognizer(std::unique_ptr<NodeGestureRecognizer> recognizer)
{
    recognizer->node_ = this;
    recognizers_.push_back(std::move(recognizer));
    return recognizers_.back().get();
}

void Node::setNeedsDisplay() { setNeedsDisplay(paintedArea()); }

void Node::setNeedsDisplay(const QRectF& rect)
{
    if (!view_)
        return;
    // Rounded outwards and widened by a pixel on each side: a mapped rectangle at (10.2, 5.5) of
    // 20 by 10 becomes (10, 5) of 21 by 11, then (9, 4) of 23 by 13.
    const QRect area = transformToView().mapRect(rect).toAlignedRect().adjusted(-1, -1, 1, 1);
    // Nodes scrolled out of sight have nothing to repaint.
    if (area.intersects(view_->rect()))
        view_->update(area);
}

void Node::dirtyInView()
{
    // A hidden node paints nothing, so moving it repaints nothing (a selection's marks
    // follow it while hidden, over the views in front of them).
    if (isHiddenInTree())
        return;
    // Children may paint outside this node unless it clips, so they are marked too.
    setNeedsDisplay();
    if (!clips_) {
        for (auto& child : children_)
            if (!child->hidden_)
                child->dirtyInView();
    }
}

QRectF Node::paintedArea() const
{
    QRectF area = bounds();
    if (shadow_ && shadow_->opacity > 0) {
        // For a radius of 4, an offset of (0, 2) and bounds of 100 by 50 at the origin, the
        // shadow's area runs from (-8, -6) to (108, 60); the border's width is then added on each
        // side.
        const double spread = shadow_->radius * 2;
        area |= bounds().translated(shadow_->offset).adjusted(-spread, -spread, spread, spread);
    }
    return area.adjusted(-border_.width, -border_.width, border_.width, border_.width);
}

TraitCollection Node::traitCollection() const { return view_ ? view_->traitCollection() : TraitCollection(); }

QRectF Node::accessibilityFrame() const
{
    const QRectF set = AccessibilityElement::accessibilityFrame();
    return set.isNull() ? frameInView() : set;
}

void Node::draw(QPainter&) {}

// Paints shadow, background, own drawing, children and border in that order, so the border lies
// over the children. toView and opacity arrive accumulated from the ancestors. A node outside the
// dirty region still visits its children unless it clips, as they may lie beyond its bounds.
void Node::paint(QPainter& painter, const PaintPass& pass, const QTransform& toView, double opacity)
{
    if (hidden_ || alpha_ <= 0 || !view_)
        return;
    const QTransform mine = transformToParent() * toView;
    const bool meets = pass.dirty.intersects(mine.mapRect(paintedArea()).toAlignedRect());
    if (clips_ && !meets)
        return;
    opacity *= alpha_;
    // The painter is only touched by nodes that draw: a scrolled-away subtree costs a
    // transform and a rectangle test per node, not a save and restore.
    const QTransform device = mine * pass.base;
    if (meets) {
        ++view_->paintedCount_;
        painter.setTransform(device);
        painter.setOpacity(opacity);
        if (shadow_ && shadow_->opacity > 0)
            paintShadow(painter, shadow_->path ? *shadow_->path : shape(), *shadow_);
        if (background_.qColor(pass.traits).alpha() > 0 || background_.isPattern()) {
            if (cornerRadius_ > 0)
                painter.fillPath(shape(), background_.brush(pass.traits));
            else
                painter.fillRect(bounds(), background_.brush(pass.traits));
        }
        // Keeps the pen, clip and other state set by draw() from reaching the children and the
        // border.
        painter.save();
        draw(painter);
        painter.restore();
    }
    // The clip only bounds what the children draw: with none of them shown, rasterising
    // a rounded one (a block per clip on a long timeline) would be spent on nothing.
    const bool clipsChildren =
        clips_ && std::any_of(children_.begin(), children_.end(),
                              [](const std::unique_ptr<Node>& child) { return !child->hidden_ && child->alpha_ > 0; });
    if (clipsChildren) {
        painter.save();
        // The clip is fixed in device space when set, so the children's own setTransform() calls
        // do not move it. It holds until the restore, which comes before the border.
        painter.setTransform(device);
        // A plain rectangle clips without rasterising a path.
        if (cornerRadius_ > 0)
            painter.setClipPath(shape(), Qt::IntersectClip);
        else
            painter.setClipRect(bounds(), Qt::IntersectClip);
    }
    if (!clips_ || clipsChildren)
        for (auto& child : children_)
            child->paint(painter, pass, mine, opacity);
    if (clipsChildren)
        painter.restore();
    if (meets && border_.width > 0) {
        painter.setTransform(device);
        painter.setOpacity(opacity);
        QPen pen(border_.color.qColor(pass.traits), border_.width);
        if (!border_.dashes.empty()) {
            // QPen counts dashes in pen widths: a dash of 6 with a width of 2 is passed as 3.
            QVector<qreal> pattern;
            for (double d : border_.dashes)
                pattern << d / border_.width;
            pen.setDashPattern(pattern);
        }
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // A stroke straddles its path, so the path is inset by half the width to stay within the
        // bounds: a width of 2 and a radius of 8 give an inset of 1 and a radius of 7.
        const double half = border_.width / 2;
        const QRectF inner = bounds().adjusted(half, half, -half, -half);
        if (cornerRadius_ > 0)
            painter.drawPath(roundedRect(inner, std::max(0.0, cornerRadius_ - half)));
        else
            painter.drawRect(inner);
    }
}

// MARK: - NodeView

Node* NodeView::nodeAt(const QPointF& point) const
{
    return root_->hitTest(root_->transformToParent().inverted().map(point));
}

void NodeView::setAccessibilityElementsProvider(std::function<std::vector<AccessibilityElement*>()> provider)
{
    elementsProvider_ = std::move(provider);
}

namespace {
void collectNodeElements(Node* node, std::vector<AccessibilityElement*>& out)
{
    if (node->isHidden())
        return;
    if (node->isAccessibilityElement())
        out.push_back(node);
    for (auto& child : node->children())
        collectNodeElements(child.get(), out);
}
} // namespace

std::vector<AccessibilityElement*> NodeView::accessibilityElements() const
{
    if (elementsProvider_)
        return elementsProvider_();
    std::vector<AccessibilityElement*> elements;
    collectNodeElements(root_.get(), elements);
    return elements;
}

double NodeView::now() const { return clock_ ? clock_() : FrameClock::shared().now(); }

void NodeView::setClock(std::function<double()> clock) { clock_ = std::move(clock); }

int NodeView::scheduleDeadline(double delay, std::function<void()> callback)
{
    const int id = nextDeadline_++;
    deadlines_.push_back(Deadline{id, now() + delay, std::move(callback)});
    rearmDeadlineTimer();
    return id;
}

void NodeView::cancelDeadline(int id)
{
    std::erase_if(deadlines_, [id](const Deadline& d) { return d.id == id; });
    rearmDeadlineTimer();
}

void NodeView::fireDueDeadlines()
{
    const double time = now();
    // Due entries leave the list before any callback runs, so a callback may schedule or cancel
    // deadlines without upsetting the loop. One it schedules waits for a later round even with no
    // delay.
    std::vector<Deadline> due;
    for (auto it = deadlines_.begin(); it != deadlines_.end();) {
        if (it->at <= time + 1e-9) {
            due.push_back(std::move(*it));
            it = deadlines_.erase(it);
        } else {
            ++it;
        }
    }
    std::sort(due.begin(), due.end(), [](const Deadline& a, const Deadline& b) { return a.at < b.at; });
    for (auto& deadline : due)
        deadline.callback();
    rearmDeadlineTimer();
}

void NodeView::rearmDeadlineTimer()
{
    if (deadlines_.empty()) {
        deadlineTimer_.stop();
        return;
    }
    double soonest = deadlines_.front().at;
    for (const auto& d : deadlines_)
        soonest = std::min(soonest, d.at);
    // Rounded up so the timer is not set too short: 10.4 ms left becomes 11. An overdue deadline
    // gives 0, the next turn of the event loop.
    deadlineTimer_.start(std::max(0, int(std::ceil((soonest - now()) * 1000))));
}

void NodeView::layoutSubviews() { root_->setFrame(bounds()); }

void NodeView::paintEvent(QPaintEvent* event)
{
    // Kept for draw(), which gets only a painter and cannot see the event's region.
    dirty_ = event->region();
    View::paintEvent(event);
}

void NodeView::draw(QPainter& painter)
{
    paintedCount_ = 0;
    // Nodes set the painter's transform and opacity outright, so whatever the painter came with is
    // carried along as the base. An empty region, as when drawn without a paint event, means the
    // whole view.
    const Node::PaintPass pass{dirty_.isEmpty() ? QRegion(rect()) : dirty_, painter.transform(), traitCollection()};
    const double opacity = painter.opacity();
    painter.save();
    root_->paint(painter, pass, QTransform(), opacity);
    painter.restore();
    dirty_ = QRegion();
}

} // namespace ui
