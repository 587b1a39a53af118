/*
 * Stores what one clip slot is to draw, and provides two helpers for still pictures. One lowers a
 * picture's pixel count by redrawing it; the other leaves the pixels alone and extends the
 * transform, turning a top-left rectangle into a place on the bottom-left canvas.
 */
#include "YDVideoEditorCore/composition/LayeredTypes.h"

#include <cmath>

namespace YDVideoEditorCore {

// Wraps its own list in a shared pointer, so both constructors end in the same storage.
LayeredInstruction::LayeredInstruction(media::MediaTimeRange timeRange, bool enablePostProcessing,
                                       bool containsTweening,
                                       std::optional<std::vector<media::TrackID>> requiredSourceTrackIDs,
                                       media::TrackID passthroughTrackID, media::TrackID videoTrackID,
                                       std::optional<media::TrackID> maskTrackID, Framing framing, QSizeF renderSize,
                                       std::vector<LayeredElement> elements)
    : LayeredInstruction(timeRange, enablePostProcessing, containsTweening, std::move(requiredSourceTrackIDs),
                         passthroughTrackID, videoTrackID, maskTrackID, std::move(framing), renderSize,
                         std::make_shared<const std::vector<LayeredElement>>(std::move(elements)))
{
}

// `elements` must not be null, because `elements()` dereferences it unchecked.
LayeredInstruction::LayeredInstruction(media::MediaTimeRange timeRange, bool enablePostProcessing,
                                       bool containsTweening,
                                       std::optional<std::vector<media::TrackID>> requiredSourceTrackIDs,
                                       media::TrackID passthroughTrackID, media::TrackID videoTrackID,
                                       std::optional<media::TrackID> maskTrackID, Framing framing, QSizeF renderSize,
                                       std::shared_ptr<const std::vector<LayeredElement>> elements)
    : timeRange_(timeRange)
    , enablePostProcessing_(enablePostProcessing)
    , containsTweening_(containsTweening)
    , required_(std::move(requiredSourceTrackIDs))
    , passthroughTrackID_(passthroughTrackID)
    , videoTrackID_(videoTrackID)
    , maskTrackID_(maskTrackID)
    , framing_(std::move(framing))
    , renderSize_(renderSize)
    , elements_(std::move(elements))
{
}

QImage downscaledImage(const QImage& image, double width, double height)
{
    if (!(width > 0) || !(height > 0))
        return image;
    const double w = std::ceil(width);
    const double h = std::ceil(height);
    // Pixel counts are compared after rounding up: 40.2 × 20 asked of a 100 × 50 image gives 41 ×
    // 20, and 820 is below 5000, so it is redrawn.
    if (!(w * h < double(image.width()) * double(image.height())))
        return image;
    QImage source = image;
    // Averaging premultiplied pixels keeps the colour of transparent ones from bleeding into the
    // edges.
    if (source.depth() != 32)
        source = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return source.scaled(int(w), int(h), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

std::optional<CanvasImage> placedStillImage(const CanvasImage& image, const QRectF& rect, double renderHeight)
{
    const QRectF extent = image.extent();
    // Written as negated comparisons so that NaN is refused too; the extent's sides are divisors
    // below.
    if (!(rect.width() > 0) || !(rect.height() > 0) || !(extent.width() > 0) || !(extent.height() > 0))
        return std::nullopt;
    // The corner goes to the origin first, since scaling would otherwise shift it. With a render
    // height of 1080, a rect from 100 down to 300 has its lower edge at 780.
    const media::AffineTransform placing =
        media::AffineTransform::translation(-extent.left(), -extent.top())
            .concatenating(media::AffineTransform::scale(rect.width() / extent.width(), rect.height() / extent.height()))
            .concatenating(media::AffineTransform::translation(rect.left(), renderHeight - rect.bottom()));
    return CanvasImage{image.image, image.transform.concatenating(placing)};
}

} // namespace YDVideoEditorCore
