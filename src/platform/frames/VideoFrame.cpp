#include "platform/frames/VideoFrame.h"

namespace frames {

VideoFrame VideoFrame::make(QSize size, media::MediaTime time)
{
    if (size.isEmpty())
        return {QImage(), time, false};
    QImage image(size, kPixelFormat);
    image.fill(Qt::transparent);
    return {std::move(image), time, false};
}

VideoFrame VideoFrame::fromImage(QImage image, media::MediaTime time)
{
    const bool opaque = !image.isNull() && !image.hasAlphaChannel();
    if (!image.isNull() && image.format() != kPixelFormat)
        image = image.convertToFormat(kPixelFormat);
    return {std::move(image), time, opaque};
}

} // namespace frames
