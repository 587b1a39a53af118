/*
 * Evaluates a layer's transform and opacity ramps at a given time, and gathers the tracks that a
 * standard instruction's layers draw from.
 */
#include "platform/media/VideoComposition.h"

#include "platform/media/Composition.h"

#include <algorithm>

namespace media {

LayerInstruction LayerInstruction::forTrack(const CompositionTrack& track) { return LayerInstruction(track.trackID()); }

AffineTransform LayerInstruction::transformAt(const MediaTime& time) const
{
    return transforms_.valueAt(time, AffineTransform::identity(),
                               [](const AffineTransform& from, const AffineTransform& to, double f) {
                                   // Mixing elements does not keep a rotation rigid: halfway from
                                   // identity to a half turn, a and d go from 1 to -1 and give 0,
                                   // so the picture collapses to a point.
                                   const auto mix = [f](double x, double y) { return x + (y - x) * f; };
                                   return AffineTransform(mix(from.a, to.a), mix(from.b, to.b), mix(from.c, to.c),
                                                          mix(from.d, to.d), mix(from.tx, to.tx), mix(from.ty, to.ty));
                               });
}

float LayerInstruction::opacityAt(const MediaTime& time) const
{
    return opacities_.valueAt(time, 1.0f, blendLinearly);
}

std::optional<std::vector<TrackID>> StandardVideoCompositionInstruction::requiredSourceTrackIDs() const
{
    std::vector<TrackID> ids;
    for (const auto& layer : layers_) {
        // Keeps the first occurrence only: layers on tracks 3, 1, 3 give 3, 1.
        if (std::find(ids.begin(), ids.end(), layer.trackID()) == ids.end())
            ids.push_back(layer.trackID());
    }
    // Without layers this is an empty list, meaning no tracks, not nullopt, which would ask for
    // every video track.
    return ids;
}

} // namespace media
