#pragma once
// Turns an edit and its loaded media into a composition: the main clip track, the mask
// and video-lane tracks, the audio tracks, the audio mix and a video composition that
// frames each clip (plainly, or through the layered compositor). The preview builds one
// at 30 frames per second; the renderer one per export.

#include "YDVideoEditorCore/report/AudioCleanupTypes.h"
#include "YDVideoEditorCore/cutout/CutoutMasks.h"
#include "YDVideoEditorCore/render/CompositionAudio.h"
#include "YDVideoEditorCore/composition/CompositionSlots.h"
#include "YDVideoEditorCore/composition/LayeredTypes.h"
#include "YDVideoEditorCore/composition/LoadedSource.h"
#include "YDVideoEditorCore/composition/VideoLanes.h"

#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/Timeline.h"
#include "platform/media/AudioMix.h"
#include "platform/media/Composition.h"
#include "platform/media/PlayerItem.h"
#include "platform/media/VideoComposition.h"

#include <memory>
#include <optional>
#include <vector>

#include <QSizeF>

namespace YDVideoEditorCore {

// A finished build. Nothing changes it afterwards; the media objects are shared.
struct BuiltComposition {
    YDVideoEditModel::EditProject project; // as passed in (without the audio room)
    std::shared_ptr<media::Composition> composition;
    std::shared_ptr<media::VideoComposition> videoComposition; // null only for an empty timeline
    std::shared_ptr<media::AudioMix> audioMix;
    YDVideoEditModel::Timeline timeline;
    QSizeF renderSize;
    int frameRate = 30;
    std::vector<AudioTrackPlan> audioTracks;
    CutoutMasks masks;
    media::CompositionTrackPtr videoTrack; // the main clip track; null only for an empty timeline
    LoadedSources sources;
    YDVideoEditModel::SourceAudio sourceAudio;
    std::optional<MaskTrack> maskTrack;
    VideoLanes videoLanes;

    bool usesLayeredCompositor() const
    {
        return videoComposition && videoComposition->customVideoCompositorClass().has_value();
    }

    // A player item on the composition with its video composition and mix, keeping the
    // pitch of sped-up sound.
    std::shared_ptr<media::PlayerItem> makePlayerItem() const;

    // For an edit that places its media as this build's edit does: a new video
    // composition (when the compositor kind stays) or mix on this build's tracks; none
    // when the composition must be built anew.
    std::shared_ptr<media::VideoComposition> rebuiltVideoComposition(const YDVideoEditModel::EditProject& project,
                                                                     const std::vector<FlatOverlay>& flats) const;
    std::shared_ptr<media::AudioMix> rebuiltAudioMix(const YDVideoEditModel::EditProject& project) const;
};

// Whether two edits place the same media in the same way, so one composition serves both.
bool hasSameMedia(const YDVideoEditModel::EditProject& a, const YDVideoEditModel::EditProject& b);

// Whether two edits draw the same pictures, so one video composition (with the same
// pre-drawn overlays) serves both: they differ at most in what is heard (clips' volumes,
// sound leads and tails, noise reduction; audio items; audio clean-up).
bool hasSamePicture(const YDVideoEditModel::EditProject& a, const YDVideoEditModel::EditProject& b);

namespace CompositionBuilder {

// Throws CompositionError for a missing source or a refused track, and the media
// layer's errors while inserting media. Does no loading of its own.
BuiltComposition build(const YDVideoEditModel::EditProject& project, const LoadedSources& sources, int frameRate,
                       const AudioRooms& audioRoom, const CleanedAudio& cleanedAudio,
                       const std::vector<FlatOverlay>& flats, const CutoutMasks& masks, QSizeF renderSize);

// The main track: each clip's slot filled from its source, empty where the source has no
// picture, so the track is exactly as long as the timeline.
media::CompositionTrackPtr addClipTrack(const std::vector<YDVideoEditModel::ClipPlacement>& placements,
                                        const LoadedSources& sources, media::Composition& composition,
                                        double duration);

// Layered when there are flats, a mask track, video lanes or a clip with keyframes;
// plain otherwise.
std::shared_ptr<media::VideoComposition>
videoComposition(const YDVideoEditModel::Timeline& timeline, const YDVideoEditModel::EditProject& project,
                 const std::vector<FlatOverlay>& flats, const LoadedSources& sources,
                 const media::CompositionTrack& videoTrack, const std::optional<MaskTrack>& maskTrack,
                 const VideoLanes& videoLanes, QSizeF renderSize, int frameRate);

// Whether a composition of this timeline needs the layered compositor.
bool needsLayeredCompositor(const YDVideoEditModel::Timeline& timeline, const std::vector<FlatOverlay>& flats,
                            const std::optional<MaskTrack>& maskTrack, const VideoLanes& videoLanes);

bool videoLayersHaveSameMedia(std::span<const YDVideoEditModel::EditVideoLayer> a,
                              std::span<const YDVideoEditModel::EditVideoLayer> b);

} // namespace CompositionBuilder

} // namespace YDVideoEditorCore
