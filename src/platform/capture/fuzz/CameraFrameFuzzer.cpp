// A camera buffer from outside: decoded as the MJPEG of a 64 x 48 stream, and its
// picture converted as the preview and the stills convert it.
#include "platform/capture/FramePictures.h"
#include "platform/capture/MjpegDecoder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static capture::MjpegDecoder decoder({64, 48});
    static capture::FramePictures pictures;
    if (const auto picture = decoder.decode(data, size)) {
        pictures.image(*picture);
        pictures.image(*picture, {20, 15}, capture::FramePictures::Filter::lanczos);
    }
    return 0;
}
