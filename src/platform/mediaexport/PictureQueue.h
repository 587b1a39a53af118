#pragma once
// The pictures an export hands its encoder, in frame order. The composing threads put
// them in as they finish (in any order, each under its frame index); the encoding
// thread takes them out strictly in order. A picture `window` or more frames ahead of
// the next one to encode waits, so memory stays bounded.

#include "platform/mediaexport/MovieWriter.h"
#include "platform/runtime/ThreadSafety.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>

namespace mediaexport::detail {

class PictureQueue {
public:
    // An export's window. Sixteen measured no faster on 2 cores (the encoder was kept
    // as busy either way, 1.93-1.95 of 2 cores) and took 76 MB more at 1080 x 1920.
    static constexpr std::size_t kExportWindow = 4;

    // At least 1.
    explicit PictureQueue(std::size_t window);

    // Blocks while `index` is `window` or more frames past the next one taken. False
    // (the picture dropped) once stopped.
    bool push(std::int64_t index, FramePtr picture);
    // The next picture in frame order, waiting for it; null once stopped, even when it
    // is there.
    FramePtr pop();
    // Wakes and ends every wait; later calls return at once.
    void stop();

    std::size_t window() const { return window_; }

private:
    const std::size_t window_;
    mutable runtime::Mutex mutex_;
    std::condition_variable changed_;
    bool stopped_ TOVO_GUARDED_BY(mutex_) = false;
    std::map<std::int64_t, FramePtr> pictures_ TOVO_GUARDED_BY(mutex_);
    std::int64_t next_ TOVO_GUARDED_BY(mutex_) = 0;
};

} // namespace mediaexport::detail
