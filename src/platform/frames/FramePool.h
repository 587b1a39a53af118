#pragma once
// A pool of frame pictures of one size, so that composing a stream of frames does not
// allocate a fresh 8 MB picture for each. A picture's memory goes back to the pool when
// its last copy is gone, and the pool never holds a reference to a picture in use, so
// writing into one never copies it.
//
// Thread-safe: `make` may be called, and pictures released, on any thread; pictures may
// outlive the pool.
//
//     frames::FramePool pool(QSize(1080, 1920), 6);
//     QImage picture = pool.make(); // uninitialised pixels; fill before use

#include <QImage>
#include <QSize>

#include <memory>

namespace frames {

class FramePool {
public:
    // Keeps at most `capacity` free pictures' memory for reuse.
    FramePool(QSize size, int capacity);

    QSize size() const { return size_; }
    // A picture of the pool's size in the frame format whose pixels are left as they
    // were; null for an empty size.
    QImage make();

private:
    struct Shared;
    QSize size_;
    std::shared_ptr<Shared> shared_;
};

} // namespace frames
