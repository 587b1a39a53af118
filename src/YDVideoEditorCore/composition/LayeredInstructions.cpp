#include "YDVideoEditorCore/composition/LayeredInstructions.h"

#include "YDVideoEditorCore/composition/CompositionSlots.h"

#include <algorithm>
#include <map>

namespace YDVideoEditorCore::CompositionBuilder {

using YDVideoEditModel::EditFit;
using YDVideoEditModel::EditVideoLayer;

namespace {

SourcePicture pictureOf(const LoadedSource& source)
{
    return {source.naturalSize, source.preferredTransform};
}

std::optional<LayeredElement> videoElement(const EditVideoLayer& layer, const LoadedSources& sources,
                                           const VideoLanes& videoLanes, QSizeF renderSize)
{
    const auto place = videoLanes.find(layer.id);
    const auto source = sources.find(layer.source);
    if (place == videoLanes.end() || source == sources.end())
        return std::nullopt;
    const LoadedSource& loaded = source->second;
    if (!layer.keyframes.empty())
        return PlacedVideo{place->second, PlacedVideo::Moving{layer, pictureOf(loaded)}};
    const QRectF upright = loaded.preferredTransform.mapRect(QRectF(QPointF(0, 0), loaded.naturalSize));
    const QSizeF uprightSize(std::abs(upright.width()), std::abs(upright.height()));
    PlacedVideo::Placement placement{
        media::AffineTransform::fromQTransform(
            layer.placedTransform(loaded.preferredTransform.toQTransform(), loaded.naturalSize, renderSize)),
        layer.placedRect(uprightSize, renderSize),
        layer.opacity,
    };
    return PlacedVideo{place->second, placement};
}

std::optional<LayeredElement> flatElement(const FlatOverlay& flat, QSizeF renderSize)
{
    if (!(flat.frame.width() > 0) || !(flat.frame.height() > 0))
        return std::nullopt;
    const double factor = flat.motion ? flat.motion->rasterFactor : 1;
    const CanvasImage picture{
        downscaledImage(flat.image, flat.frame.width() * factor, flat.frame.height() * factor), {}};
    if (flat.motion)
        return PlacedOverlay{PlacedOverlay::Moving{picture, flat, renderSize}, flat.start, flat.end};
    const auto placed = placedStillImage(picture, flat.frame, renderSize.height());
    if (!placed)
        return std::nullopt;
    return PlacedOverlay{*placed, flat.start, flat.end};
}

} // namespace

std::vector<LayeredElement> layeredElements(std::span<const YDVideoEditModel::LayerItem> layerItems,
                                            const std::vector<FlatOverlay>& flats, const LoadedSources& sources,
                                            const VideoLanes& videoLanes, QSizeF renderSize)
{
    std::map<QUuid, const FlatOverlay*> flatByID;
    for (const FlatOverlay& flat : flats)
        flatByID[flat.id] = &flat; // the later of two with one id wins

    std::vector<LayeredElement> elements;
    bool mainPlaced = false;
    for (const YDVideoEditModel::LayerItem& item : layerItems) {
        if (!mainPlaced && item.track >= 1) {
            elements.emplace_back(MainVideo{});
            mainPlaced = true;
        }
        std::optional<LayeredElement> element;
        if (const EditVideoLayer* video = item.kind.video()) {
            element = videoElement(*video, sources, videoLanes, renderSize);
        } else if (const auto flat = flatByID.find(item.id()); flat != flatByID.end()) {
            element = flatElement(*flat->second, renderSize);
        }
        if (element)
            elements.push_back(std::move(*element));
    }
    if (!mainPlaced)
        elements.emplace_back(MainVideo{});
    return elements;
}

SharedElementLists::SharedElementLists(const std::vector<LayeredElement>& elements)
    : elements_(elements)
{
    for (std::size_t position = 0; position < elements.size(); ++position)
        if (std::holds_alternative<PlacedVideo>(elements[position]))
            videoPositions_.push_back(position);
}

std::shared_ptr<const std::vector<LayeredElement>> SharedElementLists::without(const std::vector<std::size_t>& dropped)
{
    auto& list = lists_[dropped];
    if (!list) {
        std::vector<LayeredElement> kept;
        kept.reserve(elements_.size() - dropped.size());
        auto next = dropped.begin();
        for (std::size_t position = 0; position < elements_.size(); ++position) {
            if (next != dropped.end() && *next == position) {
                ++next;
                continue;
            }
            kept.push_back(elements_[position]);
        }
        list = std::make_shared<const std::vector<LayeredElement>>(std::move(kept));
    }
    return list;
}

std::shared_ptr<const LayeredInstruction>
layeredInstruction(const YDVideoEditModel::ClipPlacement& placement, const media::MediaTimeRange& slot,
                   const LoadedSources& sources, const media::CompositionTrack& videoTrack,
                   std::optional<media::TrackID> maskTrackID, const std::set<QUuid>* maskPictures,
                   const std::vector<LayeredElement>& elements, QSizeF renderSize)
{
    SharedElementLists lists(elements);
    return layeredInstruction(placement, slot, sources, videoTrack, maskTrackID, maskPictures, lists, renderSize);
}

std::shared_ptr<const LayeredInstruction>
layeredInstruction(const YDVideoEditModel::ClipPlacement& placement, const media::MediaTimeRange& slot,
                   const LoadedSources& sources, const media::CompositionTrack& videoTrack,
                   std::optional<media::TrackID> maskTrackID, const std::set<QUuid>* maskPictures,
                   SharedElementLists& lists, QSizeF renderSize)
{
    const YDVideoEditModel::EditClip& clip = placement.clip;
    LayeredInstruction::Framing framing = media::AffineTransform::identity();
    if (const auto source = sources.find(clip.source); source != sources.end()) {
        if (!clip.keyframes.empty())
            framing = LayeredInstruction::MovingFraming{placement, pictureOf(source->second)};
        else
            framing = framingTransform(source->second.preferredTransform, clip.fit == EditFit::fit,
                                       source->second.naturalSize, clip.zoom, renderSize);
    }

    const media::TrackID videoTrackID = videoTrack.trackID();
    std::optional<media::TrackID> mask;
    if (maskTrackID && maskPictures && maskPictures->count(clip.id))
        mask = maskTrackID;

    std::vector<media::TrackID> required{videoTrackID};
    const auto require = [&](media::TrackID id) {
        if (std::find(required.begin(), required.end(), id) == required.end())
            required.push_back(id);
    };
    if (mask)
        require(*mask);

    // Only video layers depend on the slot: every other element is kept as it is.
    std::vector<std::size_t> dropped;
    for (const std::size_t position : lists.videoPositions()) {
        const auto& video = std::get<PlacedVideo>(lists.elements()[position]);
        if (!(video.place.timeRange.intersection(slot).duration > media::MediaTime::zero())) {
            dropped.push_back(position);
            continue;
        }
        require(video.place.trackID);
        if (video.place.maskTrackID)
            require(*video.place.maskTrackID);
    }

    return std::make_shared<const LayeredInstruction>(slot, true, true, std::move(required), media::kInvalidTrackID,
                                                      videoTrackID, mask, std::move(framing), renderSize,
                                                      lists.without(dropped));
}

media::AffineTransform focusedFramingTransform(const media::AffineTransform& preferredTransform, bool fit,
                                               const QSizeF& naturalSize, double focusX, double focusY, double zoom,
                                               const QSizeF& renderSize)
{
    const media::AffineTransform framing = framingTransform(preferredTransform, fit, naturalSize, zoom, renderSize);
    const QRectF framed = framing.mapRect(QRectF(QPointF(0, 0), naturalSize));
    const double W = renderSize.width();
    const double H = renderSize.height();
    const double w2 = framed.width();
    const double h2 = framed.height();
    const auto focus = [fit](double share, double frame, double picture) {
        if (fit)
            return std::clamp(share, 0.0, 1.0);
        const double half = 0.5 / (picture / frame);
        return half < 0.5 ? std::clamp(share, half, 1 - half) : 0.5;
    };
    const double fx = focus(focusX, W, w2);
    const double fy = focus(focusY, H, h2);
    return framing.concatenating(
        media::AffineTransform::translation(W * 0.5 - fx * w2 - framed.left(), H * 0.5 - fy * h2 - framed.top()));
}

} // namespace YDVideoEditorCore::CompositionBuilder
