#include "platform/mediaexport/PictureQueue.h"

#include <algorithm>
#include <utility>

namespace mediaexport::detail {

std::size_t PictureQueue::windowFor(QSize size)
{
    const std::size_t bytes = static_cast<std::size_t>(std::max(size.width(), 1))
        * static_cast<std::size_t>(std::max(size.height(), 1)) * 3 / 2;
    return std::clamp(kBytes / std::max<std::size_t>(bytes, 1), kFewest, kMost);
}

PictureQueue::PictureQueue(std::size_t window) : window_(std::max<std::size_t>(window, 1)) {}

void PictureQueue::setWindow(std::size_t window)
{
    runtime::MutexLock lock(mutex_);
    window_ = std::max<std::size_t>(window, 1);
    changed_.notify_all();
}

std::size_t PictureQueue::window() const
{
    runtime::MutexLock lock(mutex_);
    return window_;
}

bool PictureQueue::push(std::int64_t index, FramePtr picture)
{
    runtime::UniqueLock lock(mutex_);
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
