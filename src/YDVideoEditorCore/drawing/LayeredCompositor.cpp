#include "YDVideoEditorCore/drawing/LayeredCompositor.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QPainter>

#include <algorithm>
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

// Pictures reused from frame to frame on one thread, each the size of the area being
// masked: the masked layer and the mask's coverage (alpha) over that area.
struct Scratch {
    QImage layer;
    QImage coverage;

    void prepare(QSize size)
    {
        if (layer.size() != size)
            layer = QImage(size, QImage::Format_ARGB32_Premultiplied);
        if (coverage.size() != size)
            coverage = QImage(size, QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        coverage.fill(Qt::transparent);
    }
};

Scratch& scratch()
{
    thread_local Scratch pictures;
    return pictures;
}

// A grey mask frame as coverage: its grey level is how much of the picture shows. Kept
// in the frame format so that blending with it needs no conversion.
QImage coverageOf(const QImage& maskFrame)
{
    const QImage frame = maskFrame.format() == frames::kPixelFormat || maskFrame.format() == QImage::Format_RGB32
                             ? maskFrame
                             : maskFrame.convertToFormat(frames::kPixelFormat);
    QImage coverage(frame.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < frame.height(); ++y) {
        const auto* in = reinterpret_cast<const quint32*>(frame.constScanLine(y));
        auto* out = reinterpret_cast<quint32*>(coverage.scanLine(y));
        for (int x = 0; x < frame.width(); ++x) {
            // Mask frames are grey: the green level is the grey level.
            const quint32 level = (in[x] >> 8) & 0xFF;
            out[x] = (level << 24) | (level << 16) | (level << 8) | level;
        }
    }
    return coverage;
}

QRect areaOf(const QTransform& transform, QSizeF picture, QSize canvas)
{
    return transform.mapRect(QRectF(QPointF(0, 0), picture)).toAlignedRect().intersected(QRect(QPoint(), canvas));
}

bool hasExtent(const frames::VideoFrame* frame)
{
    return frame && frame->image.width() > 0 && frame->image.height() > 0;
}

// Fills the scratch pictures for `area`: the source placed by `transform` (clipped to
// `clip` in render coordinates) and kept only where the mask (stretched over the
// source picture, placed alike) is white.
void maskedLayer(Scratch& pictures, const QImage& source, const QImage& mask, const QTransform& transform,
                 const QRect& area, const QRectF& clip)
{
    pictures.prepare(area.size());
    const QTransform toArea = QTransform::fromTranslate(-area.left(), -area.top());
    {
        QPainter coverage(&pictures.coverage);
        coverage.setRenderHint(QPainter::SmoothPixmapTransform, true);
        const QSizeF placed = frames::placedSize(source);
        const QTransform stretch =
            QTransform::fromScale(placed.width() / mask.width(), placed.height() / mask.height());
        coverage.setTransform(stretch * transform * toArea);
        coverage.drawImage(QPointF(0, 0), coverageOf(mask));
    }
    QPainter layer(&pictures.layer);
    layer.setRenderHint(QPainter::SmoothPixmapTransform, true);
    layer.setClipRect(toArea.mapRect(clip));
    layer.setTransform(transform * toArea);
    frames::drawPlaced(layer, source);
    layer.resetTransform();
    layer.setClipping(false);
    layer.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    layer.drawImage(QPointF(0, 0), pictures.coverage);
}

void drawMain(QPainter& canvas, QImage& target, const LayeredInstruction& instruction, double time,
              const frames::CompositionRequest& request, const QTransform& view)
{
    const frames::VideoFrame* source = request.sourceFrame(instruction.videoTrackID());
    if (!source || source->image.isNull())
        return;
    const frames::VideoFrame* mask =
        instruction.maskTrackID() ? request.sourceFrame(*instruction.maskTrackID()) : nullptr;
    const QTransform transform = instruction.transform(time).toQTransform() * view;
    if (!hasExtent(mask)) {
        canvas.setTransform(transform);
        frames::drawPlaced(canvas, source->image);
        canvas.resetTransform();
        return;
    }
    // Where the mask is white the clip shows; where it is black, what lies below it.
    const QRect area = areaOf(transform, frames::placedSize(source->image), target.size());
    if (area.isEmpty())
        return;
    Scratch& pictures = scratch();
    maskedLayer(pictures, source->image, mask->image, transform, area, QRectF(area));
    canvas.save();
    canvas.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    canvas.drawImage(area.topLeft(), pictures.coverage);
    canvas.setCompositionMode(QPainter::CompositionMode_Plus);
    canvas.drawImage(area.topLeft(), pictures.layer);
    canvas.restore();
}

void drawVideo(QPainter& canvas, QImage& target, const PlacedVideo& video, double time, const media::MediaTime& at,
               const LayeredInstruction& instruction, const frames::CompositionRequest& request,
               const QTransform& view)
{
    if (!video.place.timeRange.containsTime(at))
        return;
    const frames::VideoFrame* source = request.sourceFrame(video.place.trackID);
    if (!source || source->image.isNull())
        return;
    const PlacedVideo::Placement placement = video.placement(time, instruction.renderSize());
    const frames::VideoFrame* mask = video.place.maskTrackID ? request.sourceFrame(*video.place.maskTrackID) : nullptr;
    const QTransform transform = placement.transform.toQTransform() * view;
    const QRectF frame = view.mapRect(placement.frame);
    const QRect area = areaOf(transform, frames::placedSize(source->image), target.size())
                           .intersected(frame.toAlignedRect());
    if (area.isEmpty())
        return;
    const double opacity = std::clamp(placement.opacity, 0.0, 1.0);
    canvas.save();
    if (opacity < 1)
        canvas.setOpacity(opacity);
    if (!hasExtent(mask)) {
        canvas.setClipRect(frame);
        canvas.setTransform(transform);
        frames::drawPlaced(canvas, source->image);
    } else {
        Scratch& pictures = scratch();
        maskedLayer(pictures, source->image, mask->image, transform, area, frame);
        canvas.drawImage(area.topLeft(), pictures.layer);
    }
    canvas.restore();
}

void drawOverlay(QPainter& canvas, const PlacedOverlay& overlay, double time, double renderHeight,
                 const QTransform& view)
{
    if (!(overlay.start - kOverlayLead <= time && time < overlay.end))
        return;
    if (const auto* still = std::get_if<CanvasImage>(&overlay.drawing)) {
        // The picture's bottom-left canvas placement, seen from the top-left render.
        const double h = still->image.height();
        const QTransform toPicture(1, 0, 0, -1, 0, h);
        const QTransform toRender(1, 0, 0, -1, 0, renderHeight);
        canvas.setTransform(toPicture * still->transform.toQTransform() * toRender * view);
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
    canvas.setTransform(view);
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
    const media::MediaTime at = request.compositionTime();
    const auto& elements = instruction.elements();
    // The instruction's render coordinates on the target: a preview may compose smaller.
    const QTransform view = request.renderTransform();
    // An opaque, unmasked main clip that covers the whole frame hides the black canvas
    // and everything under it: copy it in instead of blending over them.
    std::size_t first = 0;
    const auto main = std::find_if(elements.begin(), elements.end(),
                                   [](const LayeredElement& e) { return std::holds_alternative<MainVideo>(e); });
    const frames::VideoFrame* covering = nullptr;
    if (main != elements.end()) {
        const frames::VideoFrame* source = request.sourceFrame(instruction.videoTrackID());
        const frames::VideoFrame* mask =
            instruction.maskTrackID() ? request.sourceFrame(*instruction.maskTrackID()) : nullptr;
        if (source && source->opaque && !source->image.isNull() && !hasExtent(mask)) {
            const QRectF placed = (instruction.transform(time).toQTransform() * view).mapRect(
                QRectF(QPointF(0, 0), frames::placedSize(source->image)));
            if (placed.adjusted(1, 1, -1, -1).contains(QRectF(QPointF(0, 0), QSizeF(target.size()))))
                covering = source;
        }
    }
    QPainter canvas(&target);
    canvas.setRenderHint(QPainter::SmoothPixmapTransform, true);
    canvas.setClipRect(QRect(QPoint(0, 0), target.size()));
    if (covering) {
        canvas.setCompositionMode(QPainter::CompositionMode_Source);
        canvas.setTransform(instruction.transform(time).toQTransform() * view);
        frames::drawPlaced(canvas, covering->image);
        canvas.resetTransform();
        canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
        first = std::size_t(main - elements.begin()) + 1;
    } else {
        canvas.fillRect(QRect(QPoint(0, 0), target.size()), Qt::black);
    }
    for (std::size_t index = first; index < elements.size(); ++index) {
        const LayeredElement& element = elements[index];
        if (std::holds_alternative<MainVideo>(element))
            drawMain(canvas, target, instruction, time, request, view);
        else if (const auto* video = std::get_if<PlacedVideo>(&element))
            drawVideo(canvas, target, *video, time, at, instruction, request, view);
        else if (const auto* overlay = std::get_if<PlacedOverlay>(&element))
            drawOverlay(canvas, *overlay, time, double(target.height()) / view.m22(), view);
    }
}

} // namespace YDVideoEditorCore
