/*
 * Turns a view's left-button mouse events into taps and pans by watching them as an event filter
 * on that view. Each recognizer notes where the press began and measures later moves against one
 * shared threshold. Position, translation and velocity are stored before setState() runs, because
 * the action receives the recognizer and reads them from it. setState() then returns a finished
 * gesture to possible, ready for the next press.
 */
#include "platform/ui/Gestures.h"

#include <QEvent>
#include <QLineF>
#include <QMouseEvent>
#include <QWidget>

namespace ui {

namespace {
constexpr double movementThreshold = 10;
const QString recognizerName = QStringLiteral("ui.gestureRecognizer");
} // namespace

GestureRecognizer::GestureRecognizer(QWidget* view) : QObject(view)
{
    setObjectName(recognizerName);
    view->installEventFilter(this);
}

QWidget* GestureRecognizer::view() const { return static_cast<QWidget*>(parent()); }

QPointF GestureRecognizer::location(const QWidget* widget) const
{
    // The stored point is in view()'s coordinates. QWidget::mapFrom() expects an ancestor as its
    // first argument, so any other widget passed here has to lie inside the view.
    if (!widget || widget == view())
        return location_;
    return widget->mapFrom(view(), location_);
}

void GestureRecognizer::setState(State state)
{
    state_ = state;
    if ((state == State::began || state == State::changed || state == State::ended) && action)
        action(*this);
    // Comes after the action, which therefore still reads ended from state(). Cancelled and failed
    // reset without calling the action.
    if (state == State::ended || state == State::cancelled || state == State::failed)
        state_ = State::possible;
}

TapGestureRecognizer::TapGestureRecognizer(QWidget* view, std::function<void(GestureRecognizer&)> action)
    : GestureRecognizer(view)
{
    this->action = std::move(action);
}

bool TapGestureRecognizer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != view() || !isEnabled())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            pressed_ = true;
            start_ = mouse->position();
            event->accept();
            return true;
        }
        break;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Moving back does not revive the tap; only a new press does. Moves without a live press
        // return false and go on to the view.
        if (pressed_ && QLineF(start_, mouse->position()).length() >= movementThreshold)
            pressed_ = false;
        return pressed_;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!pressed_ || mouse->button() != Qt::LeftButton)
            break;
        pressed_ = false;
        if (QRectF(view()->rect()).contains(mouse->position())) {
            location_ = mouse->position();
            setState(State::ended);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return false;
}

PanGestureRecognizer::PanGestureRecognizer(QWidget* view, std::function<void(GestureRecognizer&)> action)
    : GestureRecognizer(view)
{
    this->action = std::move(action);
}

bool PanGestureRecognizer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != view() || !isEnabled())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        pressed_ = true;
        start_ = lastPoint_ = mouse->position();
        lastTime_ = qint64(mouse->timestamp());
        translation_ = velocity_ = QPointF();
        event->accept();
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!pressed_)
            break;
        const QPointF point = mouse->position();
        const qint64 time = qint64(mouse->timestamp());
        // A move with the same timestamp keeps the previous velocity, which avoids dividing by
        // zero. Example: 6 points in 8 ms gives 6 * 1000 / 8 = 750 points per second.
        if (time > lastTime_)
            velocity_ = (point - lastPoint_) * (1000.0 / double(time - lastTime_));
        lastPoint_ = point;
        lastTime_ = time;
        translation_ = point - start_;
        location_ = point;
        if (state() == State::possible) {
            // Exactly 10 points does not begin a pan, although it already ends a tap. Until the
            // pan begins, moves are consumed without calling the action.
            if (QLineF(start_, point).length() > movementThreshold)
                setState(State::began);
        } else {
            setState(State::changed);
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!pressed_ || mouse->button() != Qt::LeftButton)
            break;
        pressed_ = false;
        location_ = mouse->position();
        translation_ = location_ - start_;
        // A press that never became a pan ends without an action. The velocity is still that of
        // the last move, since a release does not measure it again.
        if (state() != State::possible)
            setState(State::ended);
        return true;
    }
    default:
        break;
    }
    return false;
}

bool hasGestureRecognizers(const QWidget* widget)
{
    for (QObject* child : widget->children()) {
        // Looks at direct children only, which is where the constructor puts a recognizer. The
        // name is compared first, so the cast runs only on likely matches.
        if (child->objectName() == recognizerName && dynamic_cast<GestureRecognizer*>(child))
            return true;
    }
    return false;
}

} // namespace ui
