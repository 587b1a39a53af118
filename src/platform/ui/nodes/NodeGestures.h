#pragma once
// Gesture recognizers of drawn nodes (ui::Node): tap, pan, pinch, long press, hover
// and wheel scroll.
//
// A press, a run of wheel turns or a zoom gesture goes to the recognizers of the node
// under it and of that node's ancestors (nearest first), each asked first by its
// delegate whether it should receive it. A recognizer that wants to begin is asked by
// its delegate whether it should; it waits while a recognizer it must wait for may
// still recognize (require-to-fail, from either side's delegate), and fails when that
// one recognizes; once it begins, every other recognizer of the same input that may
// not recognize with it simultaneously fails (so a pan that begins takes the press
// from a tap or a long press). Hover recognizers follow the pointer without taking
// part. The mouse is the "indirect pointer"; the Ctrl key is the modifier the Mac's
// Command key is.

#include "platform/ui/ScrollPhysics.h"
#include "platform/ui/nodes/Node.h"

#include <QFlags>
#include <QPointF>
#include <QString>
#include <functional>
#include <vector>

namespace ui {

enum class NodeInput : unsigned {
    indirectPointer = 1u << 0,
    touch = 1u << 1,
    // Wheel and trackpad scrolling.
    scroll = 1u << 2,
};
Q_DECLARE_FLAGS(NodeInputs, NodeInput)
Q_DECLARE_OPERATORS_FOR_FLAGS(NodeInputs)

enum class KeyModifier : unsigned { shift = 1u << 0, control = 1u << 1, option = 1u << 2, command = 1u << 3 };
Q_DECLARE_FLAGS(KeyModifiers, KeyModifier)
Q_DECLARE_OPERATORS_FOR_FLAGS(KeyModifiers)

// Ctrl → command, Meta → control, Alt → option.
KeyModifiers keyModifiers(Qt::KeyboardModifiers modifiers);

class NodeGestureRecognizer;

class NodeGestureRecognizerDelegate {
public:
    virtual ~NodeGestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(NodeGestureRecognizer&) { return true; }
    // `touched` is the node under the press (null for none).
    virtual bool gestureRecognizerShouldReceive(NodeGestureRecognizer&, Node* /*touched*/) { return true; }
    // True: `recognizer` waits until `other` fails.
    virtual bool gestureRecognizerShouldRequireFailureOf(NodeGestureRecognizer&, NodeGestureRecognizer& /*other*/)
    {
        return false;
    }
    // True: `other` waits until `recognizer` fails.
    virtual bool gestureRecognizerShouldBeRequiredToFailBy(NodeGestureRecognizer&, NodeGestureRecognizer& /*other*/)
    {
        return false;
    }
    virtual bool gestureRecognizerShouldRecognizeSimultaneously(NodeGestureRecognizer&,
                                                                NodeGestureRecognizer& /*other*/)
    {
        return false;
    }
};

// One pointer or wheel event as recognizers see it (locations in the view).
struct NodeInputEvent {
    QPointF location;
    qint64 timestampMs = 0;
    KeyModifiers modifiers;
    NodeInput kind = NodeInput::indirectPointer;
    // Wheel events: the turn in points; phase end when the platform says so.
    QPointF scrollDelta;
    bool scrollEnded = false;
};

class NodeGestureRecognizer {
public:
    enum class State { possible, began, changed, ended, cancelled, failed };

    explicit NodeGestureRecognizer(std::function<void(NodeGestureRecognizer&)> action = {});
    NodeGestureRecognizer(const NodeGestureRecognizer&) = delete;
    NodeGestureRecognizer& operator=(const NodeGestureRecognizer&) = delete;
    virtual ~NodeGestureRecognizer();

    Node* node() const { return node_; }
    State state() const { return state_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    NodeGestureRecognizerDelegate* delegate() const { return delegate_; }
    void setDelegate(NodeGestureRecognizerDelegate* delegate) { delegate_ = delegate; }
    // For logs ("timeline.scrollZoom").
    QString name() const { return name_; }
    void setName(const QString& name) { name_ = name; }
    QString description() const;
    // "possible", "began", "changed", "ended", "cancelled" or "failed".
    static QString stateName(State state);

    NodeInputs allowedInput() const { return allowed_; }
    void setAllowedInput(NodeInputs inputs) { allowed_ = inputs; }
    // This recognizer waits until `other` fails.
    void requireToFail(NodeGestureRecognizer* other);
    bool requiresFailureOf(const NodeGestureRecognizer* other) const;

    // Where the gesture is, in `node`'s coordinates (the view's for null).
    QPointF location(const Node* node = nullptr) const;
    // The modifier keys held at the latest event.
    KeyModifiers modifierFlags() const { return modifiers_; }

    std::function<void(NodeGestureRecognizer&)> action;

    // Input, in view coordinates (called by the view's dispatch).
    virtual void pressed(const NodeInputEvent&) {}
    virtual void moved(const NodeInputEvent&) {}
    virtual void released(const NodeInputEvent&) {}
    virtual void wheeled(const NodeInputEvent&) {}
    // A run of wheel turns ended (its phase said so, or it went quiet).
    virtual void wheelEnded() {}
    virtual void zoomed(double /*scaleDelta*/, const QPointF& /*location*/) {}
    virtual void zoomEnded() {}
    virtual void hovered(bool /*inside*/, const QPointF& /*location*/) {}
    // Whether the recognizer takes part in arbitration (hover does not).
    virtual bool isExclusive() const { return true; }

protected:
    // Asks to begin (continuous recognizers: began) or to recognize at once (discrete
    // ones: ended); the dispatch decides.
    void requestBegin(State state);
    // Moves a running gesture on (changed, ended, cancelled) and calls the action.
    void advance(State state);
    void fail();
    // A continuous gesture's next step: asks to begin, or moves on once running.
    void beginOrChange();
    // Its input ended: a running gesture ends, one that never began fails.
    void endOrFail();
    void setLocation(const QPointF& location) { location_ = location; }
    bool isWaiting() const { return waiting_; }
    void setModifiers(KeyModifiers modifiers) { modifiers_ = modifiers; }
    NodeView* nodeView() const { return node_ ? node_->view() : nullptr; }
    double now() const;
    int schedule(double delay, std::function<void()> callback);
    void cancelScheduled(int& id);
    // Back to possible: the input sequence ended.
    virtual void reset();

private:
    friend class Node;
    friend class NodeView::Dispatch;
    void enter(State state);

    Node* node_ = nullptr;
    State state_ = State::possible;
    bool enabled_ = true;
    NodeGestureRecognizerDelegate* delegate_ = nullptr;
    QString name_;
    NodeInputs allowed_ = NodeInput::indirectPointer | NodeInput::touch;
    std::vector<NodeGestureRecognizer*> requiredToFail_;
    QPointF location_;
    KeyModifiers modifiers_;
    // Waiting to begin until recognizers it must wait for fail.
    bool waiting_ = false;
    State pendingState_ = State::began;
    std::vector<int> scheduled_;
};

// A press and release that moved less than 10 points.
class NodeTapRecognizer : public NodeGestureRecognizer {
public:
    using NodeGestureRecognizer::NodeGestureRecognizer;
    void pressed(const NodeInputEvent& event) override;
    void moved(const NodeInputEvent& event) override;
    void released(const NodeInputEvent& event) override;

private:
    QPointF start_;
};

// Begins once a press has moved more than 10 points (or with the first wheel turn
// when scrolling is allowed); reports the translation from the press and the velocity
// in points per second.
class NodePanRecognizer : public NodeGestureRecognizer {
public:
    using NodeGestureRecognizer::NodeGestureRecognizer;
    QPointF translation(const Node* node = nullptr) const;
    void setTranslation(const QPointF& translation) { translation_ = translation; }
    QPointF velocity() const { return velocity_.velocity(); }
    // The wheel turn of the latest scroll event (zero for a drag).
    QPointF scrollDelta() const { return scrollDelta_; }
    // Whether the running gesture comes from the wheel.
    bool isScrolling() const { return scrolling_; }
    int minimumNumberOfTouches() const { return minimumTouches_; }
    void setMinimumNumberOfTouches(int touches) { minimumTouches_ = touches; }
    int maximumNumberOfTouches() const { return maximumTouches_; }
    void setMaximumNumberOfTouches(int touches) { maximumTouches_ = touches; }

    void pressed(const NodeInputEvent& event) override;
    void moved(const NodeInputEvent& event) override;
    void released(const NodeInputEvent& event) override;
    void wheeled(const NodeInputEvent& event) override;
    void wheelEnded() override;

protected:
    void reset() override;

private:
    QPointF start_;
    QPointF translation_;
    QPointF scrollDelta_;
    VelocityTracker velocity_;
    bool tracking_ = false;
    bool scrolling_ = false;
    int minimumTouches_ = 1;
    int maximumTouches_ = 1000;
};

// The platform's zoom gesture (QNativeGestureEvent zoom, where it is delivered).
class NodePinchRecognizer : public NodeGestureRecognizer {
public:
    explicit NodePinchRecognizer(std::function<void(NodeGestureRecognizer&)> action = {});
    double scale() const { return scale_; }
    void zoomed(double scaleDelta, const QPointF& location) override;
    void zoomEnded() override;

protected:
    void reset() override;

private:
    double scale_ = 1;
};

// Begins when a press has been held for the minimum duration without moving further
// than the allowance; changes as it moves and ends on release.
class NodeLongPressRecognizer : public NodeGestureRecognizer {
public:
    using NodeGestureRecognizer::NodeGestureRecognizer;
    ~NodeLongPressRecognizer() override;
    double minimumPressDuration() const { return duration_; }
    void setMinimumPressDuration(double seconds) { duration_ = seconds; }
    double allowableMovement() const { return allowance_; }
    void setAllowableMovement(double points) { allowance_ = points; }

    void pressed(const NodeInputEvent& event) override;
    void moved(const NodeInputEvent& event) override;
    void released(const NodeInputEvent& event) override;

protected:
    void reset() override;

private:
    double duration_ = 0.5;
    double allowance_ = 10;
    QPointF start_;
    int timer_ = 0;
};

// Follows the pointer while it is over the node without a button held: began on
// entering, changed on moving, ended on leaving.
class NodeHoverRecognizer : public NodeGestureRecognizer {
public:
    using NodeGestureRecognizer::NodeGestureRecognizer;
    void hovered(bool inside, const QPointF& location) override;
    bool isExclusive() const override { return false; }
};

// Wheel and trackpad scrolling: began on the first turn, changed on each turn (delta()
// is the latest, translation() the sum), ended when the platform ends the phase or,
// where it gives no phases (X11), after 150 ms of quiet.
class NodeWheelRecognizer : public NodeGestureRecognizer {
public:
    explicit NodeWheelRecognizer(std::function<void(NodeGestureRecognizer&)> action = {});
    QPointF delta() const { return delta_; }
    QPointF translation() const { return translation_; }
    void wheeled(const NodeInputEvent& event) override;
    void wheelEnded() override;

protected:
    void reset() override;

private:
    QPointF delta_;
    QPointF translation_;
};

} // namespace ui
