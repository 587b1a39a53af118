#pragma once
// One decoded or composed video frame: a premultiplied 32-bit picture (BGRA bytes in
// memory, `QImage::Format_ARGB32_Premultiplied` on little-endian machines) with the
// time at which it is shown. Frames are values; the picture is shared copy-on-write,
// so handing a frame on costs nothing and a pooled picture returns to its pool once
// every copy is gone.
//
//     frames::VideoFrame frame = frames::VideoFrame::make(QSize(1080, 1920), time);
//     frame.image.fill(Qt::black);

#include "platform/media/MediaTime.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QSizeF>

#include <functional>

class QPainter;

namespace frames {

// The one pixel format of frames, sources and outputs alike.
inline constexpr QImage::Format kPixelFormat = QImage::Format_ARGB32_Premultiplied;

struct VideoFrame {
    QImage image;
    media::MediaTime presentationTime = media::MediaTime::invalid();
    // Every pixel has full alpha (decoded video always does): a compositor may then
    // copy the picture instead of blending it.
    bool opaque = false;

    // A new transparent frame of `size`; a null image for an empty size.
    static VideoFrame make(QSize size, media::MediaTime time = media::MediaTime::invalid());
    // `image` in the frame format (converted when it is not); opaque when the image
    // has no alpha channel.
    static VideoFrame fromImage(QImage image, media::MediaTime time = media::MediaTime::invalid());

    bool isNull() const { return image.isNull(); }
    QSize size() const { return image.size(); }
    qsizetype bytesPerLine() const { return image.bytesPerLine(); }
};

// A source picture's size where a compositor places it: a preview's picture decoded
// reduced carries the ratio back to the size it is shown at (its device pixel ratio).
QSizeF placedSize(const QImage& picture);
// Draws a source picture at the painter's origin at its placed size (QPainter's
// drawImage at a point ignores a ratio below 1 under a plain translation).
void drawPlaced(QPainter& painter, const QImage& picture);

// Runs `draw` once for each band of at most kBandRows rows of `area` (device pixels), the
// painter clipped to that band (within any clip it has) and its transform as it was, so
// every pixel is computed as in one draw over the whole area. Qt's raster engine hands a
// draw over more rows than about 96 to its GUI thread pool and waits for it; an export's
// composing threads already draw frames side by side, where that only adds wake-ups and
// waits behind the other thread's draws. Banded, each draw stays on the calling thread.
// `draw` sets what it needs of the painter's state (transform, opacity) itself. Only for
// draws without antialiasing: antialiased edges (a picture turned off the axes, some of a
// caption's draws) are rasterised from each band's top and may land a level apart.
inline constexpr int kBandRows = 32;
void drawInBands(QPainter& painter, const QRect& area, const std::function<void()>& draw);

} // namespace frames
