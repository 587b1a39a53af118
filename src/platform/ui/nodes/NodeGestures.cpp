/*
 * Turns a NodeView's Qt mouse, wheel and zoom events into calls on the recognizers of the node
 * under the pointer and of its ancestors, and arbitrates between them. The dispatch gathers one
 * list of recognizers when a press, wheel run or zoom starts and keeps it until that sequence
 * ends, so a drag stays with its recognizers wherever the pointer goes. Recognizers judge the
 * input and ask to begin; the dispatch lets them enter the new state, parks them as waiting or
 * fails them, and a failure can release a parked one. Actions run inside enter(), in the middle of
 * a delivery, so the lists can change while they are being walked.
 */
#include "platform/ui/nodes/NodeGestures.h"

#include <QLineF>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QWheelEvent>
#include <algorithm>

namespace ui {

// Each flag is tested by itself, so Ctrl+Shift gives command and shift together. On macOS Qt by
// default reports the Command key as ControlModifier and the Control key as MetaModifier, so the
// same mapping fits there.
KeyModifiers keyModifiers(Qt::KeyboardModifiers modifiers)
{
    KeyModifiers result;
    if (modifiers.testFlag(Qt::ShiftModifier))
        result |= KeyModifier::shift;
    if (modifiers.testFlag(Qt::ControlModifier))
        result |= KeyModifier::command;
    if (modifiers.testFlag(Qt::MetaModifier))
        result |= KeyModifier::control;
    if (modifiers.testFlag(Qt::AltModifier))
        result |= KeyModifier::option;
    return result;
}

namespace {

// Running means begun and not finished. Ended, cancelled and failed are final until reset() brings
// the recognizer back to possible.
bool isRunning(NodeGestureRecognizer::State state)
{
    return state == NodeGestureRecognizer::State::began || state == NodeGestureRecognizer::State::changed;
}

bool contains(const std::vector<NodeGestureRecognizer*>& list, const NodeGestureRecognizer* r)
{
    return std::find(list.begin(), list.end(), r) != list.end();
}

} // namespace

// MARK: - Dispatch

// Which recognizers get the current press, wheel run and zoom, and who may begin.
class NodeView::Dispatch {
public:
    explicit Dispatch(NodeView* view) : view_(view) {}

    void press(const NodeInputEvent& event)
    {
        // Closes a press whose release never arrived, so its recognizers meet the new one in the
        // possible state.
        endSequence(pointer_);
        Node* hit = view_->nodeAt(event.location);
        // A recognizer already taking part in a wheel run or zoom is left out: it has a single
        // state, which two sequences would otherwise both drive.
        pointer_ = collect(hit, [&](NodeGestureRecognizer& r) {
            return r.allowedInput().testFlag(event.kind) && !contains(wheel_, &r) && !contains(zoom_, &r);
        });
        deliver(pointer_, [&](NodeGestureRecognizer& r) { r.pressed(event); });
    }

    void move(const NodeInputEvent& event)
    {
        // There is no new hit test: moves go to the recognizers found at the press.
        deliver(pointer_, [&](NodeGestureRecognizer& r) { r.moved(event); });
    }

    void release(const NodeInputEvent& event)
    {
        // The order matters. During delivery a tap that must wait for a long press is parked, then
        // the long press, never begun, fails on the same release and so lets the tap recognize.
        // Only those still parked afterwards are failed, and the reset comes last because it wipes
        // the waiting flags.
        deliver(pointer_, [&](NodeGestureRecognizer& r) { r.released(event); });
        failWaiting(pointer_);
        endSequence(pointer_);
    }

    // False when no recognizer takes the wheel here.
    bool wheel(const NodeInputEvent& event)
    {
        // Only the first turn of a run is hit tested. Later turns go to the same recognizers even
        // when the scrolled content has moved another node under the pointer.
        if (wheel_.empty()) {
            Node* hit = view_->nodeAt(event.location);
            wheel_ = collect(hit, [&](NodeGestureRecognizer& r) {
                return r.allowedInput().testFlag(NodeInput::scroll) && !contains(pointer_, &r);
            });
            if (wheel_.empty())
                return false;
        }
        // The quiet deadline is dropped before delivery and set anew after it, so each turn pushes
        // the end of the run back by a full interval. Ids start at 1, so 0 means none is pending.
        view_->cancelDeadline(wheelQuiet_);
        wheelQuiet_ = 0;
        deliver(wheel_, [&](NodeGestureRecognizer& r) { r.wheeled(event); });
        if (event.scrollEnded)
            endWheel();
        else
            wheelQuiet_ = view_->scheduleDeadline(ScrollPhysics::wheelQuietSeconds, [this] {
                // The deadline has fired, so its id is forgotten before the run is closed.
                wheelQuiet_ = 0;
                endWheel();
            });
        return true;
    }

    void zoom(Qt::NativeGestureType type, double value, const QPointF& location)
    {
        // A zoom step with no begin before it opens a sequence itself. A begin while one is open
        // ends the old one first.
        if (type == Qt::BeginNativeGesture || (type == Qt::ZoomNativeGesture && zoom_.empty())) {
            endSequence(zoom_);
            // Picked by type, because a pinch recognizer allows no input kind by default and
            // testing allowedInput() would miss it.
            zoom_ = collect(view_->nodeAt(location), [](NodeGestureRecognizer& r) {
                return dynamic_cast<NodePinchRecognizer*>(&r) != nullptr;
            });
        }
        if (type == Qt::ZoomNativeGesture) {
            deliver(zoom_, [&](NodeGestureRecognizer& r) { r.zoomed(value, location); });
        } else if (type == Qt::EndNativeGesture) {
            deliver(zoom_, [&](NodeGestureRecognizer& r) { r.zoomEnded(); });
            failWaiting(zoom_);
            endSequence(zoom_);
        }
    }

    void hover(const QPointF& location, bool inside)
    {
        std::vector<NodeGestureRecognizer*> now;
        // When the pointer is outside, the list stays empty and everything hovered so far is told
        // that it left.
        if (inside)
            now = collect(view_->nodeAt(location), [](NodeGestureRecognizer& r) { return !r.isExclusive(); }, true);
        // Leaving is reported before entering, so moving from one node to its neighbour ends the
        // first hover before the second begins. Those in both lists get only the second call,
        // which moves them on to changed.
        for (NodeGestureRecognizer* r : hovering_) {
            if (!contains(now, r))
                r->hovered(false, location);
        }
        hovering_ = now;
        for (NodeGestureRecognizer* r : hovering_)
            r->hovered(true, location);
    }

    // Passes the request through three gates: the delegate's consent, no running rival that may
    // not share, and nothing it must wait for. `state` is began for continuous gestures and ended
    // for a tap.
    void requestBegin(NodeGestureRecognizer* r, NodeGestureRecognizer::State state)
    {
        if (r->state_ != NodeGestureRecognizer::State::possible)
            return;
        if (r->delegate_ && !r->delegate_->gestureRecognizerShouldBegin(*r)) {
            fail(r);
            return;
        }
        // Covers press, wheel and zoom together, so a running wheel pan also blocks a press
        // recognizer unless a delegate allows both.
        const auto live = liveRecognizers();
        for (NodeGestureRecognizer* other : live) {
            if (other != r && isRunning(other->state_) && !simultaneous(*r, *other)) {
                fail(r);
                return;
            }
        }
        for (NodeGestureRecognizer* other : live) {
            if (other != r && other->state_ == NodeGestureRecognizer::State::possible && mustWait(*r, *other)) {
                // A parked recognizer stays possible and keeps receiving input. The state it asked
                // for is kept so that fail() can repeat the request once nothing blocks it.
                r->waiting_ = true;
                r->pendingState_ = state;
                return;
            }
        }
        r->waiting_ = false;
        r->enter(state);
        // The first to recognize takes the input from those that may not share it.
        for (NodeGestureRecognizer* other : live) {
            if (other == r || other->state_ != NodeGestureRecognizer::State::possible)
                continue;
            // One that was waiting for `r` fails even if the delegates allow both at once, since
            // what it waited for has now recognized. For example, a long press beginning at 0.5 s
            // fails a tap on the same press, and the later release is then not delivered to that
            // tap.
            if (!simultaneous(*r, *other) || (other->waiting_ && mustWait(*other, *r)))
                fail(other);
        }
    }

    // Fails a recognizer that has not begun; a running one is left alone and finishes through
    // advance().
    void fail(NodeGestureRecognizer* r)
    {
        if (r->state_ != NodeGestureRecognizer::State::possible)
            return;
        r->waiting_ = false;
        r->enter(NodeGestureRecognizer::State::failed);
        // This failure may have been the last thing a parked recognizer waited for. Its request
        // goes through all of requestBegin() again, so its delegate is asked a second time whether
        // it should begin, and a rival that started meanwhile can still fail it.
        for (NodeGestureRecognizer* waiter : liveRecognizers()) {
            if (!waiter->waiting_ || waiter->state_ != NodeGestureRecognizer::State::possible)
                continue;
            if (!stillBlocked(*waiter)) {
                waiter->waiting_ = false;
                requestBegin(waiter, waiter->pendingState_);
            }
        }
    }

    // Drops the recognizers of `node` and its descendants (the node is leaving).
    void forget(Node* node)
    {
        for (auto* list : {&pointer_, &wheel_, &zoom_, &hovering_}) {
            std::erase_if(*list, [&](NodeGestureRecognizer* r) {
                if (!r->node()->isDescendant(node))
                    return false;
                // reset() goes straight to possible without calling the action, so a running
                // gesture dropped here reports no end.
                r->reset();
                return true;
            });
        }
    }

    void clear()
    {
        // Only drops the pointers; no recognizer is reset or told.
        pointer_.clear();
        wheel_.clear();
        zoom_.clear();
        hovering_.clear();
    }

private:
    template <class Filter>
    std::vector<NodeGestureRecognizer*> collect(Node* hit, Filter filter, bool hover = false) const
    {
        std::vector<NodeGestureRecognizer*> found;
        // Walking up from the hit node puts the nearest node's recognizers first, and this is the
        // order in which input is delivered. A null hit gives an empty list.
        for (Node* n = hit; n; n = n->parent()) {
            for (const auto& r : n->gestureRecognizers()) {
                // `hover` selects one of two disjoint groups: exclusive recognizers when false,
                // the others when true.
                if (!r->isEnabled() || r->isExclusive() == hover || !filter(*r))
                    continue;
                // The delegate is asked last, only about recognizers that would otherwise take the
                // input, and is given the node that was hit rather than the recognizer's own. For
                // hover this happens on each move.
                if (r->delegate() && !r->delegate()->gestureRecognizerShouldReceive(*r, hit))
                    continue;
                found.push_back(r.get());
            }
        }
        return found;
    }

    template <class Call>
    void deliver(const std::vector<NodeGestureRecognizer*>& list, Call call)
    {
        // A call may run an action that takes nodes out of the tree or ends the sequence. The loop
        // therefore walks a copy and checks each entry against the current list, which is why
        // `list` has to be the member itself and not a temporary.
        const auto copy = list;
        for (NodeGestureRecognizer* r : copy) {
            if (!contains(list, r))
                continue;
            // Finished recognizers get nothing more until their sequence resets them.
            const auto state = r->state_;
            if (r->isEnabled() && (state == NodeGestureRecognizer::State::possible || isRunning(state)))
                call(*r);
        }
    }

    std::vector<NodeGestureRecognizer*> liveRecognizers() const
    {
        // A recognizer can be in more than one list, for example a pinch that was also allowed
        // pointer input, so the lists are merged without duplicates.
        std::vector<NodeGestureRecognizer*> all = pointer_;
        for (auto* r : wheel_)
            if (!contains(all, r))
                all.push_back(r);
        for (auto* r : zoom_)
            if (!contains(all, r))
                all.push_back(r);
        return all;
    }

    // Consent from either side's delegate is enough; with no delegates the two exclude each other.
    static bool simultaneous(NodeGestureRecognizer& a, NodeGestureRecognizer& b)
    {
        return (a.delegate() && a.delegate()->gestureRecognizerShouldRecognizeSimultaneously(a, b))
            || (b.delegate() && b.delegate()->gestureRecognizerShouldRecognizeSimultaneously(b, a));
    }

    // Whether `waiter` must wait until `other` fails.
    static bool mustWait(NodeGestureRecognizer& waiter, NodeGestureRecognizer& other)
    {
        // The wait can come from the waiter's own list, from its delegate or from the other one's
        // delegate. The last call swaps the arguments, since there the delegate's own recognizer
        // comes first.
        return waiter.requiresFailureOf(&other)
            || (waiter.delegate() && waiter.delegate()->gestureRecognizerShouldRequireFailureOf(waiter, other))
            || (other.delegate() && other.delegate()->gestureRecognizerShouldBeRequiredToFailBy(other, waiter));
    }

    bool stillBlocked(NodeGestureRecognizer& waiter) const
    {
        for (NodeGestureRecognizer* other : liveRecognizers()) {
            if (other != &waiter && other->state_ == NodeGestureRecognizer::State::possible && mustWait(waiter, *other))
                return true;
        }
        return false;
    }

    // At the end of an input sequence nobody waits any longer.
    void failWaiting(const std::vector<NodeGestureRecognizer*>& list)
    {
        // Failing one may let another begin. If A waits for B and B waits for C, with B ahead of A
        // in the list, failing B releases A, which can then recognize and is skipped here because
        // it no longer waits.
        for (NodeGestureRecognizer* r : std::vector<NodeGestureRecognizer*>(list)) {
            if (r->waiting_)
                fail(r);
        }
    }

    // Closes a run in the same order as release(), whether the platform ended the phase or the
    // quiet deadline fired.
    void endWheel()
    {
        deliver(wheel_, [](NodeGestureRecognizer& r) { r.wheelEnded(); });
        failWaiting(wheel_);
        endSequence(wheel_);
    }

    void endSequence(std::vector<NodeGestureRecognizer*>& list)
    {
        // The list is emptied before the loop, so the test below finds a recognizer only in the
        // other sequences. One that is still in use there keeps its state.
        auto ended = std::move(list);
        list.clear();
        for (NodeGestureRecognizer* r : ended) {
            if (!contains(pointer_, r) && !contains(wheel_, r) && !contains(zoom_, r))
                r->reset();
        }
    }

    NodeView* view_;
    // These lists borrow: the nodes own the recognizers, so forget() has to run before a node
    // leaves with them.
    std::vector<NodeGestureRecognizer*> pointer_;
    std::vector<NodeGestureRecognizer*> wheel_;
    std::vector<NodeGestureRecognizer*> zoom_;
    std::vector<NodeGestureRecognizer*> hovering_;
    int wheelQuiet_ = 0;
};

// MARK: - NodeView input

NodeView::NodeView(QWidget* parent)
    : View(parent), root_(std::make_unique<Node>()), dispatch_(std::make_unique<Dispatch>(this))
{
    root_->setView(this);
    root_->setIsAccessibilityElement(false);
    // Without tracking, Qt sends moves only while a button is held, and hover recognizers would
    // get none.
    setMouseTracking(true);
    deadlineTimer_.setSingleShot(true);
    QObject::connect(&deadlineTimer_, &QTimer::timeout, this, [this] { fireDueDeadlines(); });
}

NodeView::~NodeView()
{
    // The tree is destroyed here, while the dispatch and the deadlines still exist, because
    // recognizer destructors cancel their deadlines through the view. Left to member destruction,
    // `root_`, declared first, would go last, after both.
    dispatch_->clear();
    root_.reset();
    deadlines_.clear();
}

void NodeView::nodeWillLeave(Node* node) { dispatch_->forget(node); }

namespace {
NodeInputEvent inputFrom(const QMouseEvent* event)
{
    NodeInputEvent input;
    input.location = event->position();
    input.timestampMs = qint64(event->timestamp());
    input.modifiers = keyModifiers(event->modifiers());
    const QPointingDevice* device = event->pointingDevice();
    // Anything but a touch screen counts as the indirect pointer, including a pen or an event with
    // no device.
    input.kind = device && device->type() == QInputDevice::DeviceType::TouchScreen ? NodeInput::touch
                                                                                    : NodeInput::indirectPointer;
    return input;
}
} // namespace

void NodeView::mousePressEvent(QMouseEvent* event)
{
    // Other buttons are ignored, which lets Qt offer them to the parent widget.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    dispatch_->press(inputFrom(event));
}

void NodeView::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    // While the left button is down, moves belong to the press and hover stands still; it catches
    // up with the first move after the release.
    if (event->buttons().testFlag(Qt::LeftButton))
        dispatch_->move(inputFrom(event));
    else
        dispatch_->hover(event->position(), true);
}

void NodeView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    dispatch_->release(inputFrom(event));
}

void NodeView::wheelEvent(QWheelEvent* event)
{
    NodeInputEvent input;
    input.location = event->position();
    input.timestampMs = qint64(event->timestamp());
    input.modifiers = keyModifiers(event->modifiers());
    input.kind = NodeInput::scroll;
    input.scrollDelta = wheelDeltaPoints(*event);
    // Where the platform gives no phases this stays false, and the quiet deadline ends the run
    // instead.
    input.scrollEnded = event->phase() == Qt::ScrollEnd;
    // Accepted only if a recognizer took the turn, so an enclosing widget can scroll otherwise.
    if (dispatch_->wheel(input))
        event->accept();
    else
        event->ignore();
}

void NodeView::leaveEvent(QEvent* event)
{
    // The point is not hit tested when outside, but hover recognizers store it, so their ended
    // action sees (0, 0) as the location.
    dispatch_->hover(QPointF(), false);
    View::leaveEvent(event);
}

bool NodeView::event(QEvent* event)
{
    // QWidget has no separate handler for native gestures, so they are caught here.
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        dispatch_->zoom(gesture->gestureType(), gesture->value(), gesture->position());
        event->accept();
        return true;
    }
    return View::event(event);
}

// MARK: - NodeGestureRecognizer

NodeGestureRecognizer::NodeGestureRecognizer(std::function<void(NodeGestureRecognizer&)> action)
    : action(std::move(action))
{
}

NodeGestureRecognizer::~NodeGestureRecognizer()
{
    // Scheduled callbacks hold a pointer to this recognizer and must not outlive it.
    if (NodeView* view = nodeView()) {
        for (int id : scheduled_)
            view->cancelDeadline(id);
    }
}

// A running gesture is cancelled and its action told. One that has not begun just stops receiving
// input, as deliver() and collect() skip disabled recognizers.
void NodeGestureRecognizer::setEnabled(bool enabled)
{
    enabled_ = enabled;
    if (!enabled && isRunning(state_))
        advance(State::cancelled);
}

QString NodeGestureRecognizer::stateName(State state)
{
    // Indexed by the enum's value, so the order must match State.
    static const char* const names[] = {"possible", "began", "changed", "ended", "cancelled", "failed"};
    return QLatin1String(names[int(state)]);
}

QString NodeGestureRecognizer::description() const
{
    return QStringLiteral("%1 (%2)").arg(name_.isEmpty() ? QStringLiteral("recognizer") : name_, stateName(state_));
}

void NodeGestureRecognizer::requireToFail(NodeGestureRecognizer* other)
{
    // Null, itself and duplicates are ignored: a recognizer waiting for itself could never begin.
    if (other && other != this && !requiresFailureOf(other))
        requiredToFail_.push_back(other);
}

bool NodeGestureRecognizer::requiresFailureOf(const NodeGestureRecognizer* other) const
{
    return std::find(requiredToFail_.begin(), requiredToFail_.end(), other) != requiredToFail_.end();
}

QPointF NodeGestureRecognizer::location(const Node* node) const
{
    // The stored point is in view coordinates, so the node's transform is inverted. With an
    // untransformed node whose bounds start at zero and whose corner is at (100, 50) in the view,
    // (120, 60) becomes (20, 10).
    return node ? node->transformToView().inverted().map(location_) : location_;
}

void NodeGestureRecognizer::requestBegin(State state)
{
    // Hover recognizers, and those whose node is in no view, enter the state directly without
    // arbitration.
    if (NodeView* view = nodeView(); view && isExclusive())
        view->dispatch().requestBegin(this, state);
    else if (state_ == State::possible)
        enter(state);
}

// Moves a running gesture on. For a parked one, the end of its input means failure, as it never
// got to begin, and changed is dropped. In other states nothing happens.
void NodeGestureRecognizer::advance(State state)
{
    if (isRunning(state_)) {
        enter(state);
    } else if (waiting_ && (state == State::ended || state == State::cancelled)) {
        fail();
    }
}

void NodeGestureRecognizer::beginOrChange()
{
    if (state_ == State::possible) {
        // A parked recognizer has already asked; fail() in the dispatch repeats the request for
        // it.
        if (!waiting_)
            requestBegin(State::began);
    } else {
        advance(State::changed);
    }
}

void NodeGestureRecognizer::endOrFail()
{
    // A parked one goes through advance(), which fails it too; one that has already finished is
    // left as it is.
    if (state_ == State::possible && !waiting_)
        fail();
    else
        advance(State::ended);
}

void NodeGestureRecognizer::fail()
{
    // Goes through the dispatch so that recognizers waiting for this one are released.
    if (NodeView* view = nodeView())
        view->dispatch().fail(this);
    else if (state_ == State::possible)
        enter(State::failed);
}

void NodeGestureRecognizer::enter(State state)
{
    // The state is set first because the action reads it. Failed is silent: the action never heard
    // of a gesture that did not begin.
    state_ = state;
    if (state != State::failed && state != State::possible && action)
        action(*this);
}

double NodeGestureRecognizer::now() const
{
    NodeView* view = nodeView();
    return view ? view->now() : 0;
}

int NodeGestureRecognizer::schedule(double delay, std::function<void()> callback)
{
    NodeView* view = nodeView();
    // 0 is the id of nothing scheduled, which cancelScheduled() accepts.
    if (!view)
        return 0;
    const int id = view->scheduleDeadline(delay, std::move(callback));
    scheduled_.push_back(id);
    return id;
}

void NodeGestureRecognizer::cancelScheduled(int& id)
{
    if (id == 0)
        return;
    if (NodeView* view = nodeView())
        view->cancelDeadline(id);
    std::erase(scheduled_, id);
    // Zeroing the caller's id makes a second cancel do nothing.
    id = 0;
}

void NodeGestureRecognizer::reset()
{
    state_ = State::possible;
    waiting_ = false;
}

// MARK: - Tap

void NodeTapRecognizer::pressed(const NodeInputEvent& event)
{
    start_ = event.location;
    setLocation(event.location);
    setModifiers(event.modifiers);
}

void NodeTapRecognizer::moved(const NodeInputEvent& event)
{
    // The tap already fails at exactly the threshold, while a pan needs more than it. With a
    // threshold of 10, a move of (6, 8) ends the tap and does not yet begin the pan.
    if (state() == State::possible && QLineF(start_, event.location).length() >= ScrollPhysics::dragThreshold)
        fail();
}

void NodeTapRecognizer::released(const NodeInputEvent& event)
{
    if (state() != State::possible)
        return;
    // Set before the test below, which reads it. The release has to be inside the node the
    // recognizer is attached to, not the child that was hit.
    setLocation(event.location);
    if (node() && node()->pointInside(location(node())))
        requestBegin(State::ended);
    else
        fail();
}

// MARK: - Pan

QPointF NodePanRecognizer::translation(const Node* node) const
{
    if (!node)
        return translation_;
    const QTransform toNode = node->transformToView().inverted();
    // A translation is a distance, so the mapped origin is subtracted to remove the node's offset
    // and keep only its scale and rotation. In a node drawn at twice its size, (10, 0) in the view
    // becomes (5, 0).
    return toNode.map(translation_) - toNode.map(QPointF());
}

void NodePanRecognizer::pressed(const NodeInputEvent& event)
{
    // A press counts as one touch, so a pan that needs two or more fails at once.
    if (minimumTouches_ > 1 || maximumTouches_ < 1) {
        fail();
        return;
    }
    tracking_ = true;
    scrolling_ = false;
    start_ = event.location;
    translation_ = QPointF();
    scrollDelta_ = QPointF();
    velocity_.reset(event.location, event.timestampMs);
    setLocation(event.location);
    setModifiers(event.modifiers);
}

void NodePanRecognizer::moved(const NodeInputEvent& event)
{
    if (!tracking_)
        return;
    velocity_.add(event.location, event.timestampMs);
    setLocation(event.location);
    setModifiers(event.modifiers);
    // Measured from the press, so a pan that begins at 12 points reports all 12, not just the part
    // beyond the threshold.
    translation_ = event.location - start_;
    if (state() == State::possible) {
        if (!isWaiting() && QLineF(QPointF(), translation_).length() > ScrollPhysics::dragThreshold)
            requestBegin(State::began);
    } else {
        advance(State::changed);
    }
}

void NodePanRecognizer::released(const NodeInputEvent& event)
{
    if (!tracking_)
        return;
    // The release adds no velocity sample; the velocity comes from the moves before it.
    tracking_ = false;
    setLocation(event.location);
    endOrFail();
}

void NodePanRecognizer::wheeled(const NodeInputEvent& event)
{
    // The first turn of a run clears what an earlier gesture left, before this turn is added.
    // Turns of (0, 10) and (0, 15) give a translation of (0, 25) and a latest delta of (0, 15).
    // There is no distance threshold for the wheel.
    if (state() == State::possible && !isWaiting()) {
        scrolling_ = true;
        translation_ = QPointF();
        velocity_.reset(event.location, event.timestampMs);
    }
    scrollDelta_ = event.scrollDelta;
    translation_ += event.scrollDelta;
    setLocation(event.location);
    setModifiers(event.modifiers);
    beginOrChange();
}

void NodePanRecognizer::wheelEnded()
{
    // Cleared before the ended action runs, so that an action applying the delta does not apply
    // the last turn twice.
    scrollDelta_ = QPointF();
    endOrFail();
}

void NodePanRecognizer::reset()
{
    NodeGestureRecognizer::reset();
    tracking_ = false;
    // Cleared only here, after the ended action, which can therefore still ask isScrolling().
    scrolling_ = false;
}

// MARK: - Pinch

NodePinchRecognizer::NodePinchRecognizer(std::function<void(NodeGestureRecognizer&)> action)
    : NodeGestureRecognizer(std::move(action))
{
    // With no input kind allowed, presses and wheel runs pass it by.
    setAllowedInput({});
}

void NodePinchRecognizer::zoomed(double scaleDelta, const QPointF& location)
{
    // Steps multiply: two of 0.1 give 1.1 and then 1.21.
    scale_ *= 1 + scaleDelta;
    setLocation(location);
    beginOrChange();
}

void NodePinchRecognizer::zoomEnded()
{
    endOrFail();
}

void NodePinchRecognizer::reset()
{
    NodeGestureRecognizer::reset();
    // Runs after the ended action, which still reads the final scale.
    scale_ = 1;
}

// MARK: - Long press

NodeLongPressRecognizer::~NodeLongPressRecognizer() = default;

void NodeLongPressRecognizer::pressed(const NodeInputEvent& event)
{
    start_ = event.location;
    setLocation(event.location);
    setModifiers(event.modifiers);
    cancelScheduled(timer_);
    timer_ = schedule(duration_, [this] {
        timer_ = 0;
        // Another recognizer may have begun and failed this one while the timer was running, since
        // failing does not stop the timer.
        if (state() == State::possible)
            requestBegin(State::began);
    });
}

void NodeLongPressRecognizer::moved(const NodeInputEvent& event)
{
    setLocation(event.location);
    if (state() == State::possible) {
        // Movement of exactly the allowance is still accepted. Once begun, moving further only
        // reports changed.
        if (QLineF(start_, event.location).length() > allowance_) {
            cancelScheduled(timer_);
            fail();
        }
    } else {
        advance(State::changed);
    }
}

void NodeLongPressRecognizer::released(const NodeInputEvent& event)
{
    // Released after 0.3 s of a 0.5 s duration, the press must not begin later; it is still
    // possible, so endOrFail() fails it.
    cancelScheduled(timer_);
    setLocation(event.location);
    endOrFail();
}

void NodeLongPressRecognizer::reset()
{
    // Needed besides released(), which a recognizer failed by a rival does not receive.
    cancelScheduled(timer_);
    NodeGestureRecognizer::reset();
}

// MARK: - Hover

void NodeHoverRecognizer::hovered(bool inside, const QPointF& location)
{
    setLocation(location);
    if (inside) {
        if (state() == State::possible)
            requestBegin(State::began);
        else
            advance(State::changed);
    } else if (isRunning(state())) {
        advance(State::ended);
        // Hover belongs to no input sequence that would reset it, so it returns to possible
        // itself, ready for the next entry.
        reset();
    }
}

// MARK: - Wheel

NodeWheelRecognizer::NodeWheelRecognizer(std::function<void(NodeGestureRecognizer&)> action)
    : NodeGestureRecognizer(std::move(action))
{
    setAllowedInput(NodeInput::scroll);
}

void NodeWheelRecognizer::wheeled(const NodeInputEvent& event)
{
    delta_ = event.scrollDelta;
    translation_ += event.scrollDelta;
    setLocation(event.location);
    setModifiers(event.modifiers);
    beginOrChange();
}

void NodeWheelRecognizer::wheelEnded()
{
    // The ended action sees no new turn but can still read the sum, which reset() clears
    // afterwards.
    delta_ = QPointF();
    endOrFail();
}

void NodeWheelRecognizer::reset()
{
    NodeGestureRecognizer::reset();
    delta_ = QPointF();
    translation_ = QPointF();
}

} // namespace ui
