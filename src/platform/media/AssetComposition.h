#pragma once
// A composition that plays an asset as it is: one track per video and audio track of
// the asset, each holding the track's whole time range from zero. What an export of a
// plain movie file (a second pass over a movie written before) is made on.

#include "platform/media/Asset.h"
#include "platform/media/Composition.h"
#include "platform/runtime/Task.h"

#include <memory>

namespace media {

// Loads the asset's tracks (throws what the load throws).
runtime::Task<std::shared_ptr<Composition>> makeAssetComposition(std::shared_ptr<const Asset> asset);

} // namespace media
