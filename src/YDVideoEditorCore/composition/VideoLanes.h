#pragma once
// The extra video tracks of a composition: video layers dealt into at most three lanes,
// each one track whose layers follow each other, and the mask movies of background
// removal laid on mask tracks in step with the pictures they cut out.

#include "YDVideoEditorCore/cutout/CutoutMasks.h"
#include "YDVideoEditorCore/composition/CompositionSlots.h"
#include "YDVideoEditorCore/composition/LoadedSource.h"

#include "edit-model/YDVideoEditModel/Overlays.h"
#include "edit-model/YDVideoEditModel/Timeline.h"
#include "platform/media/Composition.h"

#include <map>
#include <optional>
#include <set>
#include <span>
#include <vector>

namespace YDVideoEditorCore {

// Where a placed video layer's frames (and its mask's) are in the composition.
struct VideoLanePlace {
    media::TrackID trackID = media::kInvalidTrackID;
    std::optional<media::TrackID> maskTrackID;
    media::MediaTimeRange timeRange; // the layer's slot, cut at the timeline's end
    bool operator==(const VideoLanePlace&) const = default;
};

struct MaskTrack {
    media::TrackID trackID = media::kInvalidTrackID;
    // The clips or layers for which at least one mask piece was placed.
    std::set<QUuid> pictures;
    bool operator==(const MaskTrack&) const = default;
};

// What one clip or layer asks of a mask track.
struct PlacedPicture {
    QUuid source;
    double inPoint = 0;
    double outPoint = 0;
    double speed = 1;
    media::MediaTimeRange slot;
};

using VideoLanes = std::map<QUuid, VideoLanePlace>;

namespace CompositionBuilder {

inline constexpr int maxVideoLanes = 3;

// Copies of the layers cut at the timeline's end, sorted by start (then id text) and
// dealt first-fit into at most three lanes; layers that fit no lane are left out.
std::vector<std::vector<YDVideoEditModel::EditVideoLayer>>
laneGroups(std::span<const YDVideoEditModel::EditVideoLayer> layers, double duration);

// Adds one track per lane (and a mask track per lane that needs one); the places of the
// layers that were placed, by layer id. Throws CompositionError::cannotAddTrack and the
// track's own insertion errors.
VideoLanes videoLanes(std::span<const YDVideoEditModel::EditVideoLayer> layers, const LoadedSources& sources,
                      const CutoutMasks& masks, media::Composition& composition, double duration);

// The mask track of the main clips that remove their background; none when no piece
// could be placed (a track added on the way is removed again).
std::optional<MaskTrack> clipMaskTrack(const std::vector<YDVideoEditModel::ClipPlacement>& placements,
                                       const CutoutMasks& masks, media::Composition& composition, double duration);

// The same for the layers of one lane, with the slots the lane gave them.
std::optional<MaskTrack> laneMaskTrack(std::span<const YDVideoEditModel::EditVideoLayer> layers,
                                       const std::map<QUuid, media::MediaTimeRange>& slots, const CutoutMasks& masks,
                                       media::Composition& composition);

// Lays the masks of `picture`'s source over its slot, never before `cursor` (moved to
// the end of the last piece). Whether any piece was placed.
bool placeMaskPicture(const PlacedPicture& picture, std::span<const CutoutMasks::Loaded> loaded,
                      media::CompositionTrack& track, media::MediaTime& cursor);

} // namespace CompositionBuilder

} // namespace YDVideoEditorCore
