/*
 * Joins composing threads to the encoding thread through a map keyed by frame index: a push wakes
 * a waiting pop, and each pop advances `next_`, which makes room for waiting pushes.
 */
#include "platform/mediaexport/PictureQueue.h"

#include <algorithm>
#include <utility>

namespace mediaexport::detail {

PictureQueue::PictureQueue(std::size_t window) : window_(std::max<std::size_t>(window, 1)) {}

bool PictureQueue::push(std::int64_t index, FramePtr picture)
{
    runtime::UniqueLock lock(mutex_);
    // With a window of 4 and `next_` at 0, frames 0 to 3 enter and frame 4 waits for the first
    // pop.
    while (!(stopped_ || index < next_ + static_cast<std::int64_t>(window_)))
        lock.wait(changed_);
    if (stopped_)
        return false;
    pictures_.emplace(index, std::move(picture));
    changed_.notify_all();
    return true;
}

FramePtr PictureQueue::pop()
{
    runtime::UniqueLock lock(mutex_);
    while (!(stopped_ || pictures_.contains(next_)))
        lock.wait(changed_);
    if (stopped_)
        return nullptr;
    auto found = pictures_.find(next_);
    FramePtr picture = std::move(found->second);
    pictures_.erase(found);
    ++next_;
    changed_.notify_all();
    return picture;
}

void PictureQueue::stop()
{
    runtime::MutexLock lock(mutex_);
    stopped_ = true;
    changed_.notify_all();
}

} // namespace mediaexport::detail
