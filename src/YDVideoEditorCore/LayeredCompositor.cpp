#include "YDVideoEditorCore/LayeredCompositor.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QPainter>

#include <cmath>
#include <cstring>

namespace YDVideoEditorCore {

namespace {

// Overlays show from one millisecond before their start.
constexpr double kOverlayLead = 0.001;

// The "frame" interval of every composed frame, for profiling: off unless the rules
// enable "YDVideoEditor.LayeredCompositor.debug".
Q_LOGGING_CATEGORY(signposter, "YDVideoEditor.LayeredCompositor", QtInfoMsg)

const char* describe(LayeredCompositorError error)
{
    switch (error) {
    case LayeredCompositorError::unknownInstruction:
        return "The request's instruction is not a layered instruction.";
    case LayeredCompositorError::noOutputBuffer:
        return "The render context gave no output buffer.";
    }
    return "";
}

// Pictures reused from frame to frame on one thread.
struct Scratch {
    QImage layer;
    QImage mask;

    void prepare(QSize size)
    {
        if (layer.size() != size)
            layer = QImage(size, QImage::Format_ARGB32_Premultiplied);
        if (mask.size() != size)
            mask = QImage(size, QImage::Format_Alpha8);
    }
};

Scratch& scratch()
{
    thread_local Scratch pictures;
    return pictures;
}

// A grey mask frame as coverage: its grey level is how much of the picture shows.
QImage coverageOf(const QImage& maskFrame)
{
    QImage grey = maskFrame.convertToFormat(QImage::Format_Grayscale8);
    QImage coverage(grey.size(), QImage::Format_Alpha8);
    for (int y = 0; y < grey.height(); ++y)
        std::memcpy(coverage.scanLine(y), grey.constScanLine(y), std::size_t(grey.width()));
    return coverage;
}

QRect areaOf(const QTransform& transform, QSize picture, QSize canvas)
{
    return transform.mapRect(QRectF(QPointF(0, 0), QSizeF(picture))).toAlignedRect().intersected(QRect(QPoint(), canvas));
}

// Draws `mask` (stretched over the source picture's size, then placed by `transform`)
// into the scratch coverage, cleared first over `area`.
void drawCoverage(QImage& coverage, const QImage& mask, QSize sourceSize, const QTransform& transform,
                  const QRect& area)
{
    QPainter painter(&coverage);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(area, Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setClipRect(area);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const QTransform stretch = QTransform::fromScale(double(sourceSize.width()) / mask.width(),
                                                     double(sourceSize.height()) / mask.height());
    painter.setTransform(stretch * transform);
    painter.drawImage(QPointF(0, 0), coverageOf(mask));
}

bool hasExtent(const frames::VideoFrame* frame)
{
    return frame && frame->image.width() > 0 && frame->image.height() > 0;
}

void drawMain(QPainter& canvas, QImage& target, const LayeredInstruction& instruction, double time,
              const frames::CompositionRequest& request)
{
    const frames::VideoFrame* source = request.sourceFrame(instruction.videoTrackID());
    if (!source || source->image.isNull())
        return;
    const frames::VideoFrame* mask =
        instruction.maskTrackID() ? request.sourceFrame(*instruction.maskTrackID()) : nullptr;
    const QTransform transform = instruction.transform(time).toQTransform();
    if (!hasExtent(mask)) {
        canvas.setTransform(transform);
        canvas.drawImage(QPointF(0, 0), source->image);
        canvas.resetTransform();
        return;
    }
    // Where the mask is white the clip shows; where it is black, what lies below it.
    const QRect area = areaOf(transform, source->image.size(), target.size());
    if (area.isEmpty())
        return;
    Scratch& pictures = scratch();
    pictures.prepare(target.size());
    drawCoverage(pictures.mask, mask->image, source->image.size(), transform, area);
    {
        QPainter layer(&pictures.layer);
        layer.setCompositionMode(QPainter::CompositionMode_Source);
        layer.fillRect(area, Qt::transparent);
        layer.setCompositionMode(QPainter::CompositionMode_SourceOver);
        layer.setClipRect(area);
        layer.setRenderHint(QPainter::SmoothPixmapTransform, true);
        layer.setTransform(transform);
        layer.drawImage(QPointF(0, 0), source->image);
        layer.resetTransform();
        layer.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        layer.drawImage(area, pictures.mask, area);
    }
    canvas.save();
    canvas.setClipRect(area);
    canvas.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    canvas.drawImage(area, pictures.mask, area);
    canvas.setCompositionMode(QPainter::CompositionMode_Plus);
    canvas.drawImage(area, pictures.layer, area);
    canvas.restore();
}

void drawVideo(QPainter& canvas, QImage& target, const PlacedVideo& video, double time, const media::MediaTime& at,
               const LayeredInstruction& instruction, const frames::CompositionRequest& request)
{
    if (!video.place.timeRange.containsTime(at))
        return;
    const frames::VideoFrame* source = request.sourceFrame(video.place.trackID);
    if (!source || source->image.isNull())
        return;
    const PlacedVideo::Placement placement = video.placement(time, instruction.renderSize());
    const frames::VideoFrame* mask = video.place.maskTrackID ? request.sourceFrame(*video.place.maskTrackID) : nullptr;
    const QTransform transform = placement.transform.toQTransform();
    const QRect area = areaOf(transform, source->image.size(), target.size())
                           .intersected(placement.frame.toAlignedRect());
    if (area.isEmpty())
        return;
    const double opacity = std::clamp(placement.opacity, 0.0, 1.0);
    if (!hasExtent(mask)) {
        canvas.save();
        canvas.setClipRect(placement.frame);
        if (opacity < 1)
            canvas.setOpacity(opacity);
        canvas.setTransform(transform);
        canvas.drawImage(QPointF(0, 0), source->image);
        canvas.restore();
        return;
    }
    Scratch& pictures = scratch();
    pictures.prepare(target.size());
    drawCoverage(pictures.mask, mask->image, source->image.size(), transform, area);
    {
        QPainter layer(&pictures.layer);
        layer.setCompositionMode(QPainter::CompositionMode_Source);
        layer.fillRect(area, Qt::transparent);
        layer.setCompositionMode(QPainter::CompositionMode_SourceOver);
        layer.setClipRect(placement.frame);
        layer.setRenderHint(QPainter::SmoothPixmapTransform, true);
        layer.setTransform(transform);
        layer.drawImage(QPointF(0, 0), source->image);
        layer.resetTransform();
        layer.setClipping(false);
        layer.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        layer.drawImage(area, pictures.mask, area);
    }
    canvas.save();
    if (opacity < 1)
        canvas.setOpacity(opacity);
    canvas.drawImage(area, pictures.layer, area);
    canvas.restore();
}

void drawOverlay(QPainter& canvas, const PlacedOverlay& overlay, double time, double renderHeight)
{
    if (!(overlay.start - kOverlayLead <= time && time < overlay.end))
        return;
    if (const auto* still = std::get_if<CanvasImage>(&overlay.drawing)) {
        // The picture's bottom-left canvas placement, seen from the top-left render.
        const double h = still->image.height();
        const QTransform toPicture(1, 0, 0, -1, 0, h);
        const QTransform toRender(1, 0, 0, -1, 0, renderHeight);
        canvas.setTransform(toPicture * still->transform.toQTransform() * toRender);
        canvas.drawImage(QPointF(0, 0), still->image);
        canvas.resetTransform();
        return;
    }
    const auto& moving = std::get<PlacedOverlay::Moving>(overlay.drawing);
    const FlatOverlay::Placed placed = moving.element.placement(time, moving.renderSize);
    if (moving.element.motion && !(placed.opacity > 0))
        return;
    const QImage& picture = moving.picture.image;
    if (!(placed.rect.width() > 0) || !(placed.rect.height() > 0) || picture.width() <= 0 || picture.height() <= 0)
        return;
    canvas.save();
    if (placed.opacity < 1)
        canvas.setOpacity(std::max(placed.opacity, 0.0));
    canvas.drawImage(placed.rect, picture);
    canvas.restore();
}

} // namespace

LayeredCompositorFailure::LayeredCompositorFailure(LayeredCompositorError error)
    : std::runtime_error(describe(error))
    , error_(error)
{
}

const media::VideoCompositorClass& LayeredCompositor::compositorClass()
{
    static const media::VideoCompositorClass compositor{
        QStringLiteral("LayeredCompositor"),
        [] { return std::make_shared<LayeredCompositor>(); },
    };
    return compositor;
}

void LayeredCompositor::startVideoCompositionRequest(const std::shared_ptr<frames::CompositionRequest>& request)
{
    if (request)
        handle(*request);
}

void LayeredCompositor::handle(frames::CompositionRequest& request)
{
    const auto instruction = std::dynamic_pointer_cast<const LayeredInstruction>(request.instruction());
    if (!instruction) {
        request.finish(std::make_exception_ptr(LayeredCompositorFailure(LayeredCompositorError::unknownInstruction)));
        return;
    }
    std::optional<QImage> buffer = request.newPixelBuffer();
    if (!buffer || buffer->isNull()) {
        request.finish(std::make_exception_ptr(LayeredCompositorFailure(LayeredCompositorError::noOutputBuffer)));
        return;
    }
    QElapsedTimer frameInterval;
    frameInterval.start();
    try {
        composeFrame(*instruction, request.compositionTime().seconds(), request, *buffer);
    } catch (...) {
        request.finish(std::current_exception());
        qCDebug(signposter) << "frame failed after" << frameInterval.nsecsElapsed() / 1000 << "us";
        return;
    }
    request.finish(frames::VideoFrame{std::move(*buffer), request.compositionTime()});
    qCDebug(signposter) << "frame" << frameInterval.nsecsElapsed() / 1000 << "us";
}

void LayeredCompositor::composeFrame(const LayeredInstruction& instruction, double time,
                                     const frames::CompositionRequest& request, QImage& target)
{
    if (target.format() != frames::kPixelFormat)
        target = target.convertToFormat(frames::kPixelFormat);
    target.fill(Qt::black);
    const media::MediaTime at = request.compositionTime();
    QPainter canvas(&target);
    canvas.setRenderHint(QPainter::SmoothPixmapTransform, true);
    canvas.setClipRect(QRect(QPoint(0, 0), target.size()));
    for (const LayeredElement& element : instruction.elements()) {
        if (std::holds_alternative<MainVideo>(element))
            drawMain(canvas, target, instruction, time, request);
        else if (const auto* video = std::get_if<PlacedVideo>(&element))
            drawVideo(canvas, target, *video, time, at, instruction, request);
        else if (const auto* overlay = std::get_if<PlacedOverlay>(&element))
            drawOverlay(canvas, *overlay, time, double(target.height()));
    }
}

} // namespace YDVideoEditorCore
