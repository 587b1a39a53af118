#include "platform/capture/CameraFrame.h"

extern "C" {
#include <libavutil/frame.h>
}

namespace capture {

QSize CameraFrame::size() const { return picture ? QSize(picture->width, picture->height) : QSize(); }

int AudioBuffer::frames() const
{
    return samples && channels > 0 ? static_cast<int>(samples->size() / static_cast<std::size_t>(channels)) : 0;
}

std::int64_t AudioBuffer::duration() const
{
    return sampleRate > 0 ? static_cast<std::int64_t>(frames()) * 1'000'000'000 / sampleRate : 0;
}

} // namespace capture
