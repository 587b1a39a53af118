/*
 * Tells a held left press from a click or a drag by watching the view's mouse events. A press
 * records its point and a deadline; the timer, or a direct call to fireIfDue, begins the gesture
 * once the clock reaches it, and a release or a hide then ends or cancels it. A set deadline_
 * means waiting and began_ means under way; the two never hold together.
 */
#include "platform/ui/controls/LongPressGestureRecognizer.h"

#include "platform/ui/parts/FrameClock.h"

#include <QEvent>
#include <QLineF>
#include <QMouseEvent>
#include <QWidget>

#include <cmath>

namespace ui {

LongPressGestureRecognizer::LongPressGestureRecognizer(QWidget* view, std::function<void(GestureRecognizer&)> action)
    : GestureRecognizer(view)
{
    this->action = std::move(action);
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { fireIfDue(); });
}

void LongPressGestureRecognizer::fireIfDue()
{
    if (!deadline_)
        return;
    const double now = FrameClock::shared().now();
    // With 1.3 ms left the timer restarts for 2 ms, since rounding down would wake it early again.
    // The 1e-9 absorbs floating-point error in the deadline's sum.
    if (now + 1e-9 < *deadline_) {
        // A timer that ran early (or a clock that moved less) waits for the rest.
        timer_.start(std::max(0, int(std::ceil((*deadline_ - now) * 1000))));
        return;
    }
    // Cleared before the state changes, so another call during or after setState returns at once
    // and one press begins once.
    deadline_.reset();
    began_ = true;
    location_ = start_;
    setState(State::began);
}

void LongPressGestureRecognizer::stopWaiting()
{
    deadline_.reset();
    timer_.stop();
}

bool LongPressGestureRecognizer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != view() || !isEnabled())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        began_ = false;
        start_ = mouse->position();
        deadline_ = FrameClock::shared().now() + duration_;
        timer_.start(std::max(0, int(std::ceil(duration_ * 1000))));
        break;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The allowance counts only while waiting; once begun, the press may travel any distance
        // and just updates location_.
        if (deadline_ && QLineF(start_, mouse->position()).length() > allowance_)
            stopWaiting();
        if (began_)
            location_ = mouse->position();
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        stopWaiting();
        if (began_) {
            began_ = false;
            location_ = mouse->position();
            setState(State::ended);
        }
        break;
    }
    case QEvent::Hide:
        stopWaiting();
        if (began_) {
            began_ = false;
            setState(State::cancelled);
        }
        break;
    default:
        break;
    }
    // Watching only: the view keeps its press.
    return false;
}

} // namespace ui
