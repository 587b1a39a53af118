#include "platform/frames/FramePool.h"

#include "platform/frames/VideoFrame.h"
#include "platform/runtime/ThreadSafety.h"

#include <mutex>
#include <vector>

namespace frames {

struct FramePool::Shared {
    runtime::Mutex mutex;
    std::vector<std::unique_ptr<uchar[]>> free TOVO_GUARDED_BY(mutex);
    std::size_t capacity = 0; // set once, before the pool is shared
};

namespace {

// Handed to QImage's cleanup: gives the memory back to the pool when it still wants it.
struct Lease {
    std::weak_ptr<void> pool;
    uchar* memory = nullptr;
    void (*giveBack)(const std::shared_ptr<void>&, uchar*) = nullptr;
};

void release(void* info)
{
    auto* lease = static_cast<Lease*>(info);
    if (auto pool = lease->pool.lock())
        lease->giveBack(pool, lease->memory);
    else
        delete[] lease->memory;
    delete lease;
}

} // namespace

FramePool::FramePool(QSize size, int capacity)
    : size_(size)
    , shared_(std::make_shared<Shared>())
{
    shared_->capacity = std::size_t(std::max(capacity, 0));
}

QImage FramePool::make()
{
    if (size_.isEmpty())
        return {};
    const qsizetype bytesPerLine = qsizetype(size_.width()) * 4;
    const std::size_t bytes = std::size_t(bytesPerLine) * std::size_t(size_.height());
    std::unique_ptr<uchar[]> memory;
    {
        runtime::MutexLock lock(shared_->mutex);
        if (!shared_->free.empty()) {
            memory = std::move(shared_->free.back());
            shared_->free.pop_back();
        }
    }
    if (!memory)
        memory.reset(new uchar[bytes]);
    auto* lease = new Lease{shared_, memory.get(), [](const std::shared_ptr<void>& pool, uchar* returned) {
                                auto* shared = static_cast<Shared*>(pool.get());
                                runtime::MutexLock lock(shared->mutex);
                                if (shared->free.size() < shared->capacity)
                                    shared->free.emplace_back(returned);
                                else
                                    delete[] returned;
                            }};
    uchar* bits = memory.release();
    return QImage(bits, size_.width(), size_.height(), bytesPerLine, kPixelFormat, release, lease);
}

} // namespace frames
