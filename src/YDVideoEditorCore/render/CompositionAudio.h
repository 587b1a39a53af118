#pragma once
// The audio half of the composition: the playable range of each source, every audio
// segment of the edit on a composition audio track (from the source or a cleaned file),
// and the mix that gives each track its volume from the segments' envelopes.

#include "YDVideoEditorCore/composition/CompositionSlots.h"
#include "YDVideoEditorCore/composition/LoadedSource.h"
#include "YDVideoEditorCore/report/AudioCleanupTypes.h"

#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/edits/AudioSegments.h"
#include "platform/media/AudioMix.h"
#include "platform/media/Composition.h"

#include <memory>
#include <optional>
#include <vector>

namespace YDVideoEditorCore {

// One audio segment as it was inserted on a track.
struct AudioSlot {
    YDVideoEditModel::AudioSegment::Owner owner;
    double timelineStart = 0;
    double timelineEnd = 0;
    bool operator==(const AudioSlot&) const = default;
};

// One composition audio track and the segments placed on it, in placing order.
struct AudioTrackPlan {
    media::TrackID trackID = media::kInvalidTrackID;
    std::vector<AudioSlot> slots;
    bool operator==(const AudioTrackPlan&) const = default;
};

namespace CompositionBuilder {

// Per source with a playable range: that range, cut at the end of every cleaned file of
// the source (in source time); none when nothing is left.
YDVideoEditModel::SourceAudio sourceAudio(const LoadedSources& sources, const CleanedAudio& cleanedAudio);

// Puts every audio segment of `project` on the first track free at its start, adding
// tracks as needed. Throws CompositionError::cannotAddTrack and the track's errors.
std::vector<AudioTrackPlan> audioTracks(const YDVideoEditModel::EditProject& project, const LoadedSources& sources,
                                        const CleanedAudio& cleanedAudio,
                                        const YDVideoEditModel::SourceAudio& sourceAudio,
                                        media::Composition& composition);

// Every planned track silent except where the project's segments sound.
std::shared_ptr<media::AudioMix> audioMix(const YDVideoEditModel::EditProject& project,
                                          const std::vector<AudioTrackPlan>& plans,
                                          const YDVideoEditModel::SourceAudio& sourceAudio);

// The volume over one slot: the segment's envelope where it sounds, silence elsewhere
// (audio room around it, or the whole slot when the owner is gone).
std::vector<YDVideoEditModel::GainPoint> slotGainPoints(const AudioSlot& slot,
                                                        const YDVideoEditModel::AudioSegment* segment);

void applyVolumeRamps(const std::vector<YDVideoEditModel::GainPoint>& points,
                      media::AudioMixInputParameters& parameters);

} // namespace CompositionBuilder

} // namespace YDVideoEditorCore
