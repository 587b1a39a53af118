/*
 * Holds a short queue of composed frames between a producing thread and a display tick that picks
 * which one to show. The producer waits for room and then pushes; a tick reads the clock, moves
 * the newest due frame out of the queue into the current picture and wakes the producer. One mutex
 * guards the queue, picture, statistics and run number. Pushes and waits carry a run number, so
 * work begun before a flush falls away by itself.
 */
#include "platform/player/VideoOutput.h"

#include <algorithm>

namespace player {
namespace {

// A frame counts as due this close before its time: half a display frame at 60 Hz, so
// a picture goes up on the display frame nearest to its time.
const media::MediaTime kDueSlack(1, 120);

} // namespace

VideoOutput::VideoOutput(int capacity) : capacity_(std::max(capacity, 1)) {}

void VideoOutput::setClock(std::function<ClockReading()> clock)
{
    runtime::MutexLock lock(mutex_);
    clock_ = std::move(clock);
}

bool VideoOutput::tick(media::MediaTime lead)
{
    std::function<ClockReading()> clock;
    {
        runtime::MutexLock lock(mutex_);
        clock = clock_;
    }
    // The clock is read outside the lock: it asks the player, which may flush.
    const ClockReading reading = clock ? clock() : ClockReading{};
    bool changed = false;
    media::MediaTime shownTime;
    {
        runtime::MutexLock lock(mutex_);
        // A picture pushed with showNow is reported by the next tick, playing or not, and only
        // once.
        changed = currentChanged_;
        currentChanged_ = false;
        if (clock)
            lastReading_ = reading;
        if (reading.playing && !queue_.empty()) {
            // Where the clock will be when this display frame is on screen.
            const media::MediaTime shownAt = reading.time + media::MediaTime::maximum(lead, media::MediaTime::zero());
            // With the clock at 1.000 s, no lead and frames due at 0.960, 1.000 and 1.040, the
            // limit is about 1.008: due becomes 2, the frame at 1.000 is shown and one is counted
            // as dropped. This needs the queue in due order, as the scan stops at the first later
            // frame.
            std::size_t due = 0;
            while (due < queue_.size() && queue_[due].due() <= shownAt + kDueSlack)
                ++due;
            if (due > 0) {
                stats_.droppedFrames += static_cast<std::int64_t>(due - 1);
                current_ = std::move(queue_[due - 1]);
                queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(due));
                ++stats_.shownFrames;
                if (stats_.offsets.size() >= PlaybackStats::kMaximumOffsets)
                    stats_.offsets.erase(stats_.offsets.begin());
                stats_.offsets.push_back((current_->due() - shownAt).seconds());
                changed = true;
                room_.notify_all();
            }
        }
        if (changed && current_)
            shownTime = current_->time;
    }
    // Sent after the lock is released, so a receiver can call currentFrame() or stats() from here.
    if (changed)
        frameChanges_.send(shownTime);
    return changed;
}

std::optional<VideoOutput::Frame> VideoOutput::currentFrame() const
{
    runtime::MutexLock lock(mutex_);
    return current_;
}

PlaybackStats VideoOutput::stats() const
{
    runtime::MutexLock lock(mutex_);
    return stats_;
}

void VideoOutput::resetStats()
{
    runtime::MutexLock lock(mutex_);
    stats_ = {};
}

void VideoOutput::flush(std::uint64_t run)
{
    runtime::MutexLock lock(mutex_);
    run_ = run;
    // The current picture is left alone, so the preview keeps showing it until another replaces
    // it.
    continued_.reset();
    queue_.clear();
    lastReading_.reset();
    room_.notify_all();
}

void VideoOutput::continueRun(std::uint64_t run)
{
    runtime::MutexLock lock(mutex_);
    // Only one earlier run is remembered: going from 5 to 6 to 7 leaves 6 and 7 accepted and 5
    // ignored.
    continued_ = run_;
    run_ = run;
    room_.notify_all();
}

bool VideoOutput::waitForRoom(std::uint64_t run, const std::function<bool()>& stop)
{
    runtime::UniqueLock lock(mutex_);
    // stop runs with the mutex held, so it must not call this object's locking methods.
    while (run_ == run && static_cast<int>(queue_.size()) >= capacity_ && !stop())
        lock.wait(room_);
    return run_ == run && static_cast<int>(queue_.size()) < capacity_ && !stop();
}

void VideoOutput::push(std::uint64_t run, Frame frame, bool showNow)
{
    runtime::MutexLock lock(mutex_);
    // Capacity is not checked here; the queue stays bounded only if waitForRoom comes first.
    if (run != run_ && run != continued_)
        return;
    if (showNow) {
        current_ = std::move(frame);
        currentChanged_ = true;
    } else {
        queue_.push_back(std::move(frame));
    }
}

void VideoOutput::wake()
{
    // Taking the lock keeps the notice from falling between a waiter's check of stop and its
    // sleep, where it would be lost.
    runtime::MutexLock lock(mutex_);
    room_.notify_all();
}

std::size_t VideoOutput::queuedCount() const
{
    runtime::MutexLock lock(mutex_);
    return queue_.size();
}

std::optional<VideoOutput::ClockReading> VideoOutput::lastReading() const
{
    runtime::MutexLock lock(mutex_);
    return lastReading_;
}

void VideoOutput::noteSkipped(std::uint64_t run, std::int64_t frames)
{
    runtime::MutexLock lock(mutex_);
    if ((run == run_ || run == continued_) && frames > 0)
        stats_.droppedFrames += frames;
}

} // namespace player
