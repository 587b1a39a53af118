/*
 * Moves the script's offset frame by frame, at a steady reading speed while there is no target and
 * with a damped spring towards one when it is set. Every change of state ends in updateLink, which
 * runs the display link only while there is distance to cover. Each tick passes through
 * frameArrived to advance, which stores the new offset before telling onScroll.
 */
#include "YDVideoCapture/teleprompter/TeleprompterScroller.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace YDVideoCapture {

namespace {
constexpr double kWordsPerMinute = 150;
// A stall doesn't make the text leap: after a gap of 0.4 s it moves on by 0.1 s.
constexpr double kLongestStep = 0.1;
constexpr double kSubStep = 1.0 / 120;
constexpr double kStiffness = 100;
// Critical damping for this stiffness, 2 * sqrt(100) = 20: from rest the glide arrives without
// swinging past. Change the two together.
constexpr double kDamping = 20;
constexpr double kRest = 0.5;
} // namespace

TeleprompterScroller::TeleprompterScroller(QWidget* host) : host_(host) {}

TeleprompterScroller::~TeleprompterScroller()
{
    if (link_ && host_)
        delete link_;
}

double TeleprompterScroller::clampedTarget() const
{
    // The raw target is kept and limited on each use: 900 with a maximum of 600 aims at 600, and
    // at 900 once the content has grown.
    return std::min(maxOffset_, std::max(target.value_or(0), 0.0));
}

void TeleprompterScroller::start()
{
    if (isRunning)
        return;
    isRunning = true;
    updateLink();
}

void TeleprompterScroller::stop()
{
    if (!isRunning)
        return;
    isRunning = false;
    velocity = 0;
    updateLink();
    rewind();
}

void TeleprompterScroller::rewind()
{
    isDragging = false;
    velocity = 0;
    // The target stays set, so a running scroller glides back to it from the top.
    if (offset != 0) {
        offset = 0;
        if (onScroll)
            onScroll(0);
    }
    updateLink();
}

void TeleprompterScroller::setContent(int words, double height, double viewportHeight)
{
    const double previous = contentHeight_;
    wordCount_ = words;
    contentHeight_ = height;
    maxOffset_ = std::max(height - viewportHeight, 0.0);
    // Keeps the reading place when the layout changes: offset 200 of height 1000 becomes 300 of
    // 1500. The first layout has no earlier height to divide by.
    double candidate = previous > 0 && height != previous ? offset * height / previous : offset;
    candidate = std::min(candidate, maxOffset_);
    if (candidate != offset) {
        isDragging = false;
        offset = candidate;
        if (onScroll)
            onScroll(candidate);
    }
    updateLink();
}

void TeleprompterScroller::setTarget(double value)
{
    const std::optional<double> previous = target;
    target = value;
    // The first target starts from rest; a later one keeps the velocity, so the glide bends
    // without a jerk.
    if (!previous) {
        velocity = 0;
        updateLink();
    } else if (*previous != value) {
        updateLink();
    }
}

void TeleprompterScroller::clearTarget()
{
    if (!target)
        return;
    target.reset();
    updateLink();
}

void TeleprompterScroller::beginDrag()
{
    isDragging = true;
    velocity = 0;
    updateLink();
}

void TeleprompterScroller::endDrag(double at)
{
    isDragging = false;
    // Sets the offset without calling onScroll.
    offset = std::min(maxOffset_, std::max(at, 0.0));
    updateLink();
}

void TeleprompterScroller::updateLink()
{
    const bool work = target ? std::abs(offset - clampedTarget()) > kRest : offset < maxOffset_;
    if (isRunning && !isDragging && wordCount_ > 0 && work) {
        if (!link_ && host_)
            link_ = new ui::DisplayLink(host_, [this](const ui::FrameTick& tick) { frameArrived(tick.timestamp); });
        if (link_ && !link_->isStarted())
            link_->start();
        return;
    }
    if (link_)
        link_->invalidate();
    // Forgetting the time makes the first frame after a pause only set the clock, so the pause
    // isn't scrolled.
    lastTimestamp_.reset();
}

void TeleprompterScroller::frameArrived(double timestamp)
{
    const std::optional<double> previous = lastTimestamp_;
    lastTimestamp_ = timestamp;
    if (previous)
        advance(std::min(timestamp - *previous, kLongestStep));
}

TeleprompterScroller::Glide TeleprompterScroller::glide(double goal, double dt) const
{
    if (!glides)
        return {goal, 0};
    double p = offset, v = velocity;
    while (dt > 0) {
        const double h = std::min(dt, kSubStep);
        // Velocity first, then position with the new velocity, in short steps that keep the spring
        // stable. From rest, 100 from the goal, one step of 1/120 s gives velocity 83.3 and moves
        // about 0.69.
        v = v + ((goal - p) * kStiffness + v * -kDamping) * h;
        p = p + h * v;
        dt -= h;
    }
    if (std::abs(goal - p) > kRest)
        return {std::min(maxOffset_, std::max(p, 0.0)), v};
    // Landing exactly on the goal leaves updateLink no work, so the frames stop.
    return {goal, 0};
}

void TeleprompterScroller::advance(double dt)
{
    // Also protects the division by the word count below.
    if (!isRunning || isDragging || wordCount_ < 1 || !(dt > 0))
        return;
    double next = offset;
    if (!target) {
        // Height 3000 with 300 words is 10 per word; speed 1 reads 2.5 words a second, so 0.1 s
        // moves 2.5.
        const double step = contentHeight_ * (speed * kWordsPerMinute / 60 * dt) / wordCount_;
        next = std::min(offset + step, maxOffset_);
    } else {
        const Glide moved = glide(clampedTarget(), dt);
        next = moved.position;
        velocity = moved.velocity;
    }
    if (next != offset) {
        offset = next;
        if (onScroll)
            onScroll(next);
    }
    updateLink();
}

} // namespace YDVideoCapture
