#pragma once
// The layered compositor's side of a composition: the edit's elements in drawing order,
// one instruction per clip slot, and the focus-point framing of clips with keyframes.

#include "YDVideoEditorCore/LayeredTypes.h"
#include "YDVideoEditorCore/LoadedSource.h"
#include "YDVideoEditorCore/VideoLanes.h"

#include "edit-model/YDVideoEditModel/LayerItem.h"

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

// The instruction of one clip slot: its framing, its mask when its masks were placed,
// the elements that show in the slot and every track they read.
std::shared_ptr<const LayeredInstruction>
layeredInstruction(const YDVideoEditModel::ClipPlacement& placement, const media::MediaTimeRange& slot,
                   const LoadedSources& sources, const media::CompositionTrack& videoTrack,
                   std::optional<media::TrackID> maskTrackID, const std::set<QUuid>* maskPictures,
                   const std::vector<LayeredElement>& elements, QSizeF renderSize);

// The still framing moved so that the picture point at shares (focusX, focusY) sits at
// the frame's centre; a filled picture is kept from showing an edge inside the frame.
media::AffineTransform focusedFramingTransform(const media::AffineTransform& preferredTransform, bool fit,
                                               const QSizeF& naturalSize, double focusX, double focusY, double zoom,
                                               const QSizeF& renderSize);

} // namespace CompositionBuilder

} // namespace YDVideoEditorCore
