#include "YDVideoEditor/timeline/PictureLayers.h"

#include <QCache>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>

namespace YDVideoEditor {

namespace {

// A premultiplied pixel times a coverage of 0...255, rounded as the raster engine rounds.
QRgb times(QRgb pixel, uint coverage)
{
    if (coverage == 255)
        return pixel;
    const auto scaled = [coverage](int channel) {
        const uint product = uint(channel) * coverage;
        return int((product + (product >> 8) + 0x80) >> 8);
    };
    return qRgba(scaled(qRed(pixel)), scaled(qGreen(pixel)), scaled(qBlue(pixel)), scaled(qAlpha(pixel)));
}

// The coverage of `path` filled opaque through `transform` on clear pixels of `size`. The
// blocks of a long timeline share a few shapes at a few places within a pixel (after a
// cut each later block stands where an earlier one stood), so coverages are kept by the
// exact inputs that make them.
QImage coverageOf(const QPainterPath& path, const QTransform& transform, QSize size, QPainter::RenderHints hints)
{
    QByteArray name;
    name.reserve(qsizetype(path.elementCount() * 20 + 100));
    const auto put = [&name](const auto& value) { name.append(reinterpret_cast<const char*>(&value), sizeof value); };
    put(int(path.fillRule()));
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        put(int(element.type));
        put(element.x);
        put(element.y);
    }
    for (double value : {transform.m11(), transform.m12(), transform.m13(), transform.m21(), transform.m22(),
                         transform.m23(), transform.m31(), transform.m32(), transform.m33()})
        put(value);
    put(size.width());
    put(size.height());
    put(int(hints));
    // Main thread only, as the layers are; a few megabytes at most.
    static QCache<QByteArray, QImage> kept(4 << 20);
    if (const QImage* found = kept.object(name))
        return *found;
    QImage coverage(size, QImage::Format_ARGB32_Premultiplied);
    coverage.fill(Qt::transparent);
    QPainter fill(&coverage);
    fill.setRenderHints(hints);
    fill.setTransform(transform);
    fill.fillPath(path, QColor(0, 0, 0));
    fill.end();
    kept.insert(name, new QImage(coverage), qsizetype(coverage.sizeInBytes()));
    return coverage;
}

} // namespace

PictureLayers::PictureLayers(QPainter& into) : into_(into)
{
    // The layers are sized and copied by the device's own pixels.
    Q_ASSERT(into.device() && into.device()->devType() == QInternal::Image);
}

void PictureLayers::setClip(const QPainterPath& clip)
{
    // Filled opaque on the engine's own format: an 8-bit mask would take its slower,
    // pooled blend.
    clip_ = coverageOf(clip, into_.transform(), static_cast<QImage*>(into_.device())->size(), into_.renderHints());
}

void PictureLayers::draw(const QRectF& area, const std::function<void(QPainter&)>& paint, int alpha,
                         const QPainterPath& edges)
{
    const QRect pixels =
        into_.transform().mapRect(area).toAlignedRect() & QRect(QPoint(0, 0), static_cast<QImage*>(into_.device())->size());
    if (pixels.isEmpty())
        return;
    QImage layer(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    QPainter draw(&layer);
    draw.setRenderHints(into_.renderHints());
    draw.setFont(into_.font());
    draw.setTransform(into_.transform() * QTransform::fromTranslate(-pixels.x(), -pixels.y()));
    paint(draw);
    draw.end();
    QImage within;
    if (!edges.isEmpty())
        within = coverageOf(edges, into_.transform() * QTransform::fromTranslate(-pixels.x(), -pixels.y()), layer.size(),
                            into_.renderHints());
    const uint fade = uint(std::clamp(alpha, 0, 255));
    // The sizes and rows read once: asked of the image per pixel, they were most of the
    // walk's time on a long timeline's first paint.
    const int width = layer.width();
    const int height = layer.height();
    uchar* const layerBits = layer.bits();
    const qsizetype layerStride = layer.bytesPerLine();
    const uchar* const withinBits = within.isNull() ? nullptr : within.constBits();
    const qsizetype withinStride = within.isNull() ? 0 : within.bytesPerLine();
    const uchar* const clipBits = clip_.isNull() ? nullptr : clip_.constBits();
    const qsizetype clipStride = clip_.isNull() ? 0 : clip_.bytesPerLine();
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(layerBits + y * layerStride);
        const auto* inside = withinBits ? reinterpret_cast<const QRgb*>(withinBits + y * withinStride) : nullptr;
        const auto* cover =
            clipBits ? reinterpret_cast<const QRgb*>(clipBits + (y + pixels.y()) * clipStride) + pixels.x() : nullptr;
        for (int x = 0; x < width; ++x) {
            QRgb clipped = cover ? times(row[x], uint(qAlpha(cover[x]))) : row[x];
            if (inside)
                clipped = times(clipped, uint(qAlpha(inside[x])));
            row[x] = times(clipped, fade);
        }
    }
    into_.save();
    into_.resetTransform();
    into_.drawImage(pixels.topLeft(), layer);
    into_.restore();
}

} // namespace YDVideoEditor
