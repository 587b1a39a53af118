#pragma once
// The layered compositor's side of a composition: the edit's elements in drawing order,
// one instruction per clip slot, and the focus-point framing of clips with keyframes.

#include "YDVideoEditorCore/composition/LayeredTypes.h"
#include "YDVideoEditorCore/composition/LoadedSource.h"
#include "YDVideoEditorCore/composition/VideoLanes.h"

#include "edit-model/YDVideoEditModel/LayerItem.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <vector>

namespace YDVideoEditorCore {

namespace CompositionBuilder {

// Bottom first, for the whole edit: items on tracks 0 and below, the main video, then
// the items on tracks 1 and above. Texts and images are drawn from the flats with their
// id; layers without a lane and overlays without a usable flat are left out.
std::vector<LayeredElement> layeredElements(std::span<const YDVideoEditModel::LayerItem> layerItems,
                                            const std::vector<FlatOverlay>& flats, const LoadedSources& sources,
                                            const VideoLanes& videoLanes, QSizeF renderSize);

// The element lists of one build's instructions. A slot keeps every element but the
// video layers it does not meet; slots that keep the same layers share one list, so an
// instruction costs its layers, not the edit's overlays.
class SharedElementLists {
public:
    // `elements` must outlive this.
    explicit SharedElementLists(const std::vector<LayeredElement>& elements);

    // The positions of the video layers, in drawing order.
    const std::vector<LayeredElement>& elements() const { return elements_; }
    const std::vector<std::size_t>& videoPositions() const { return videoPositions_; }
    // The elements without the video layers at `dropped` (positions, ascending).
    std::shared_ptr<const std::vector<LayeredElement>> without(const std::vector<std::size_t>& dropped);

private:
    const std::vector<LayeredElement>& elements_;
    std::vector<std::size_t> videoPositions_;
    std::map<std::vector<std::size_t>, std::shared_ptr<const std::vector<LayeredElement>>> lists_;
};

// The instruction of one clip slot: its framing, its mask when its masks were placed,
// the elements that show in the slot and every track they read.
std::shared_ptr<const LayeredInstruction>
layeredInstruction(const YDVideoEditModel::ClipPlacement& placement, const media::MediaTimeRange& slot,
                   const LoadedSources& sources, const media::CompositionTrack& videoTrack,
                   std::optional<media::TrackID> maskTrackID, const std::set<QUuid>* maskPictures,
                   const std::vector<LayeredElement>& elements, QSizeF renderSize);
// The same, for one of many slots of a build: the lists come from `lists`.
std::shared_ptr<const LayeredInstruction>
layeredInstruction(const YDVideoEditModel::ClipPlacement& placement, const media::MediaTimeRange& slot,
                   const LoadedSources& sources, const media::CompositionTrack& videoTrack,
                   std::optional<media::TrackID> maskTrackID, const std::set<QUuid>* maskPictures,
                   SharedElementLists& lists, QSizeF renderSize);

// The still framing moved so that the picture point at shares (focusX, focusY) sits at
// the frame's centre; a filled picture is kept from showing an edge inside the frame.
media::AffineTransform focusedFramingTransform(const media::AffineTransform& preferredTransform, bool fit,
                                               const QSizeF& naturalSize, double focusX, double focusY, double zoom,
                                               const QSizeF& renderSize);

} // namespace CompositionBuilder

} // namespace YDVideoEditorCore
