// A camera buffer from outside: decoded as the MJPEG of a 64 x 48 stream, and its
// picture converted as the preview and the stills convert it. Findings besides a crash: a
// decoded picture of another size than the stream's, and a converted one of another size
// than asked for.
#include "platform/capture/FramePictures.h"
#include "platform/capture/MjpegDecoder.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static capture::MjpegDecoder decoder({64, 48});
    static capture::FramePictures pictures;
    if (const auto picture = decoder.decode(data, size)) {
        if (picture->width != 64 || picture->height != 48)
            std::abort();
        const QImage whole = pictures.image(*picture);
        const QImage small = pictures.image(*picture, {20, 15}, capture::FramePictures::Filter::lanczos);
        if ((!whole.isNull() && whole.size() != QSize(64, 48)) || (!small.isNull() && small.size() != QSize(20, 15)))
            std::abort();
    }
    return 0;
}
