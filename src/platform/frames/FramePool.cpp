#include "platform/frames/FramePool.h"

#include "platform/frames/VideoFrame.h"

namespace frames {

FramePool::FramePool(QSize size, int capacity)
    : size_(size)
    , capacity_(capacity)
{
}

QImage FramePool::make()
{
    if (size_.isEmpty())
        return {};
    std::lock_guard lock(mutex_);
    for (QImage& picture : pictures_) {
        // Only the pool holds it: nobody else can see the pixels change.
        if (picture.isDetached())
            return picture;
    }
    QImage picture(size_, kPixelFormat);
    if (int(pictures_.size()) < capacity_)
        pictures_.push_back(picture);
    return picture;
}

} // namespace frames
