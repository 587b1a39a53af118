/*
 * Moves a two-page pager by drag, by call or by a short peek, with progress 0 for the under page
 * and 1 for the over page. A drag runs through shouldBegin, began, changed and ended; ended passes
 * its release velocity to settle, which animates or jumps to one end and closes with finish.
 * settling_ and isPeeking_ tell which animation holds the pager, so a new drag or settle can take
 * over. Drags are seen only after attach.
 */
#include "PelloraUI/intro/PelloraSlide.h"

#include "PelloraUI/haptics/PelloraHaptics.h"
#include "PelloraUI/tokens/PelloraMetrics.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/Gestures.h"

#include <algorithm>
#include <cmath>

namespace PelloraUI {

PelloraSlide::PelloraSlide(PelloraSlideOverView* pager) : QObject(pager), pager_(pager) {}

PelloraSlide::~PelloraSlide()
{
    // The completion callbacks capture this object, so a running settle or peek is stopped before
    // it goes.
    if (settling_ && pager_)
        pager_->stopAnimation();
}

void PelloraSlide::attach()
{
    if (pan_)
        return;
    pan_ = new ui::PanGestureRecognizer(pager_, [this](ui::GestureRecognizer& recognizer) {
        auto& pan = static_cast<ui::PanGestureRecognizer&>(recognizer);
        using State = ui::GestureRecognizer::State;
        switch (pan.state()) {
        case State::began:
            // The recognizer cannot be refused before it begins: a refused drag is ignored.
            dragging_ = shouldBegin(pan.velocity().isNull() ? pan.translation() : pan.velocity(),
                                    pan.location(pager_));
            if (dragging_)
                began();
            break;
        case State::changed:
            if (dragging_)
                changed(pan.translation());
            break;
        case State::ended:
        case State::cancelled:
        case State::failed:
            if (dragging_)
                ended(pan.velocity(), pan.state() != State::ended);
            dragging_ = false;
            break;
        case State::possible:
            break;
        }
    });
}

// At least 1, because drag distances and velocities are divided by it.
double PelloraSlide::width() const { return std::max(1.0, double(pager_->width())); }

bool PelloraSlide::projectsOver(double progress, double velocity) { return progress + projection * velocity > middle; }

bool PelloraSlide::shouldBegin(const QPointF& velocity, const QPointF& location) const
{
    // Equal speeds are refused too, so a pointer with no movement starts nothing.
    if (!(std::abs(velocity.y()) < std::abs(velocity.x())))
        return false;
    // The pointer catches a moving page whichever way it goes.
    if (settling_ && !isPeeking_)
        return true;
    if (!isOver_ && !(velocity.x() > 0))
        return false;
    if (isOver_ && velocity.x() > 0)
        return false;
    return canBegin(isOver_ ? Direction::away : Direction::over, location);
}

void PelloraSlide::began()
{
    // The drag starts from the progress on screen, read before the animation stops, so a page
    // caught in motion stays under the pointer.
    const double b = pager_->presentedProgress();
    start_ = b;
    tickedOver_ = b > middle;
    pager_->stopAnimation();
    settling_ = false;
    isPeeking_ = false;
    pager_->over()->setUserInteractionEnabled(true);
    pager_->setOverShown(true);
    pager_->setProgress(b);
    PelloraHaptics::shared().prepare();
    onStart.send();
}

void PelloraSlide::changed(const QPointF& translation)
{
    const double before = pager_->progress();
    // With a width of 400 and a start of 0.25, a drag of 100 to the right gives 0.5.
    pager_->setProgress(std::clamp(start_ + translation.x() / width(), 0.0, 1.0));
    const double now = pager_->progress();
    if ((now > middle) != (before > middle))
        onCrossMiddle.send();
    // The tick needs progress to clear the middle by tickHysteresis, so trembling around it does
    // not repeat the haptic; onCrossMiddle above has no such margin.
    if (std::abs(now - middle) > tickHysteresis && (now > middle) != tickedOver_) {
        tickedOver_ = !tickedOver_;
        PelloraHaptics::shared().play(PelloraHaptic::tick);
    }
}

void PelloraSlide::ended(const QPointF& velocity, bool cancelled)
{
    // Velocity becomes pager widths per second. A cancelled drag counts as still, so only its
    // position against the middle picks the side.
    const double v = cancelled ? 0 : velocity.x() / width();
    const bool target = projectsOver(pager_->progress(), v);
    if (target != isOver_)
        PelloraHaptics::shared().play(target ? PelloraHaptic::slideOver : PelloraHaptic::slideAway);
    settle(target, true, v);
}

void PelloraSlide::settle(bool toOver, bool animated, double velocity)
{
    pager_->stopAnimation();
    settling_ = false;
    isPeeking_ = false;
    pager_->over()->setUserInteractionEnabled(true);
    isOver_ = toOver;
    const double d = pager_->presentedProgress();
    pager_->setOverShown(true);
    pager_->setProgress(d);
    const double h = toOver ? 1 : 0;
    if (animated && pager_->isVisible() && std::abs(h - d) > 0.001) {
        // The spring takes velocity relative to the distance left: at 0.75 heading for 1, a
        // velocity of 0.5 gives 2 before clamping. Positive means towards the target on either
        // side, and the 0.001 test above keeps the divisor from zero.
        const double u = std::clamp(velocity / (h - d), -maximumSpringVelocity, maximumSpringVelocity);
        const ui::Animation timing = PelloraMotion::isReduced()
            ? ui::Animation::easeOut(reducedSettleDuration, QStringLiteral("slide.settle"))
            : ui::Animation::spring(settleDuration, settleDamping, u, QStringLiteral("slide.settle"));
        settling_ = true;
        pager_->animateProgress(h, timing, [this, toOver](bool finished) {
            if (finished)
                finish(toOver);
        });
        // Sent as the animation starts, when the middle still lies between the page and its
        // target.
        if (toOver != (d > middle))
            onCrossMiddle.send();
        return;
    }
    pager_->setProgress(h);
    finish(toOver);
}

void PelloraSlide::finish(bool toOver)
{
    settling_ = false;
    isPeeking_ = false;
    pager_->over()->setUserInteractionEnabled(true);
    pager_->setOverShown(toOver);
    pager_->under()->setAccessibilityElementsHidden(toOver);
    onSettle.send(toOver);
    // A peek or a drag that returns to its starting side still sends onSettle, but screen readers
    // hear only of a changed resting page.
    if (restsOver_ != toOver) {
        restsOver_ = toOver;
        ui::postAccessibilityNotification(ui::AccessibilityNotification::screenChanged, nullptr);
    }
}

bool PelloraSlide::peek()
{
    if (isOver_ || settling_ || !pager_->isVisible() || PelloraMotion::isReduced())
        return false;
    isPeeking_ = true;
    settling_ = true;
    // The over page takes no touches while it peeks; began, settle and finish each turn them on
    // again.
    pager_->over()->setUserInteractionEnabled(false);
    pager_->setOverShown(true);
    pager_->animateProgress(peekProgress,
                            ui::Animation::spring(peekDuration, peekDamping, 0, QStringLiteral("slide.peek")),
                            [this](bool finished) {
                                // An interrupted peek leaves the flags and progress to whatever
                                // stopped it, and the return leg never starts.
                                if (!finished)
                                    return;
                                ui::Animation back = ui::Animation::spring(peekDuration, settleDamping, 0,
                                                                           QStringLiteral("slide.peekBack"));
                                back.delay = peekReturnDelay;
                                pager_->animateProgress(0, back, [this](bool done) {
                                    if (done)
                                        finish(false);
                                });
                            });
    return true;
}

} // namespace PelloraUI
