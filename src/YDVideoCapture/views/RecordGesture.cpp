/*
 * Turns one finger's events into intents through a small state machine that owns no timer. From
 * undecided, either moved() starts a slide or holdFired() starts a hold, and the first to happen
 * rules out the other. ended() and cancelled() go back to idle, where a late timer yields nothing.
 */
#include "YDVideoCapture/views/RecordGesture.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace YDVideoCapture {

using Kind = RecordGesture::Intent::Kind;

bool RecordGesture::begin(QPointF point, QPointF buttonCentre, bool isRecording)
{
    start = last = point;
    onButton = QLineF(point, buttonCentre).length() <= buttonReach;
    slideRefused = false;
    // Off the button a slide is still possible, but neither a hold nor a tap.
    if (!onButton) {
        state = State::undecided;
        return false;
    }
    if (isRecording) {
        state = State::stopping;
        return false;
    }
    state = State::undecided;
    return true;
}

std::vector<RecordGesture::Intent> RecordGesture::moved(QPointF point, bool canSlide)
{
    last = point;
    const double dx = point.x() - start.x();
    switch (state) {
    case State::idle:
    case State::stopping:
        return {};
    case State::undecided:
        if (!(std::abs(dx) > slideStart) || slideRefused)
            return {};
        if (!canSlide) {
            // A refusal lasts for the whole touch, even if sliding is allowed later; a hold or tap
            // can still follow.
            slideRefused = true;
            return {};
        }
        state = State::sliding;
        return {{Kind::slideBegan, 0}, {Kind::slid, dx}};
    case State::sliding:
        return {{Kind::slid, dx}};
    case State::holding:
        // y grows downwards: from 300 to 260 reports 40, and below the start reports 0.
        return {{Kind::holdMoved, std::max(0.0, holdFrom.y() - point.y())}};
    }
    return {};
}

std::vector<RecordGesture::Intent> RecordGesture::holdFired(bool canHold)
{
    if (state != State::undecided || !canHold || !onButton)
        return {};
    state = State::holding;
    // Measured from where the finger is now, not where it landed.
    holdFrom = last;
    return {{Kind::holdBegan, 0}};
}

std::vector<RecordGesture::Intent> RecordGesture::ended()
{
    const State was = state;
    state = State::idle;
    switch (was) {
    case State::undecided:
        return onButton ? std::vector<Intent>{{Kind::tap, 0}} : std::vector<Intent>{};
    case State::stopping:
        return {{Kind::tap, 0}};
    case State::sliding:
        return {{Kind::slideEnded, last.x() - start.x()}};
    case State::holding:
        return {{Kind::holdEnded, 0}};
    case State::idle:
        return {};
    }
    return {};
}

std::vector<RecordGesture::Intent> RecordGesture::cancelled()
{
    const State was = state;
    state = State::idle;
    // An undecided touch ends silently, but a running hold must still report its end.
    if (was == State::sliding)
        return {{Kind::slideCancelled, 0}};
    if (was == State::holding)
        return {{Kind::holdEnded, 0}};
    return {};
}

} // namespace YDVideoCapture
