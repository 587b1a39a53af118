#pragma once
// A pool of frame pictures of one size, so that composing a stream of frames does not
// allocate a fresh 8 MB picture for each. A picture is free again once nobody but the
// pool holds it (its copies share the pool's data until then).
//
// Thread-safe: `make` may be called from several compositing threads at once.
//
//     frames::FramePool pool(QSize(1080, 1920), 6);
//     QImage picture = pool.make(); // uninitialised pixels; fill before use

#include <QImage>
#include <QSize>

#include <mutex>
#include <vector>

namespace frames {

class FramePool {
public:
    FramePool(QSize size, int capacity);

    QSize size() const { return size_; }
    // A picture of the pool's size in the frame format whose pixels are left as they
    // were; null for an empty size. Beyond the capacity, pictures are made and not kept.
    QImage make();

private:
    QSize size_;
    int capacity_;
    std::mutex mutex_;
    std::vector<QImage> pictures_;
};

} // namespace frames
