#pragma once
// The pictures an export hands its encoder, in frame order. The composing threads put
// them in as they finish (in any order, each under its frame index); the encoding
// thread takes them out strictly in order. A picture more than `window` frames ahead of
// the next one to encode waits, so memory stays bounded, but the window is deep enough
// that a stage that pauses (a cut's file opening, the decode from its key frame, a
// thread taken off a core) leaves the encoder pictures to work on meanwhile.

#include "platform/mediaexport/MovieWriter.h"
#include "platform/runtime/ThreadSafety.h"

#include <QSize>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>

namespace mediaexport::detail {

class PictureQueue {
public:
    // Pictures waiting for the encoder take at most about this much memory...
    static constexpr std::size_t kBytes = std::size_t(64) << 20;
    // ...and never fewer or more than this many are let ahead.
    static constexpr std::size_t kFewest = 4;
    static constexpr std::size_t kMost = 16;

    // The window for 4:2:0 pictures of `size`.
    static std::size_t windowFor(QSize size);

    explicit PictureQueue(std::size_t window = kFewest);

    // Before the first push: the frames let ahead (at least 1).
    void setWindow(std::size_t window);

    // Blocks while `index` is `window` or more frames past the next one taken. False
    // (the picture dropped) once stopped.
    bool push(std::int64_t index, FramePtr picture);
    // The next picture in frame order, waiting for it; null once stopped, even when it
    // is there.
    FramePtr pop();
    // Wakes and ends every wait; later calls return at once.
    void stop();

    std::size_t window() const;

private:
    mutable runtime::Mutex mutex_;
    std::size_t window_ TOVO_GUARDED_BY(mutex_);
    std::condition_variable changed_;
    bool stopped_ TOVO_GUARDED_BY(mutex_) = false;
    std::map<std::int64_t, FramePtr> pictures_ TOVO_GUARDED_BY(mutex_);
    std::int64_t next_ TOVO_GUARDED_BY(mutex_) = 0;
};

} // namespace mediaexport::detail
