#include "platform/frames/VideoFrame.h"

namespace frames {

VideoFrame VideoFrame::make(QSize size, media::MediaTime time)
{
    if (size.isEmpty())
        return {QImage(), time};
    QImage image(size, kPixelFormat);
    image.fill(Qt::transparent);
    return {std::move(image), time};
}

VideoFrame VideoFrame::fromImage(QImage image, media::MediaTime time)
{
    if (!image.isNull() && image.format() != kPixelFormat)
        image = image.convertToFormat(kPixelFormat);
    return {std::move(image), time};
}

} // namespace frames
