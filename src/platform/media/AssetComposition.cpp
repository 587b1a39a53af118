#include "platform/media/AssetComposition.h"

namespace media {

runtime::Task<std::shared_ptr<Composition>> makeAssetComposition(std::shared_ptr<const Asset> asset)
{
    auto composition = std::make_shared<Composition>();
    const auto tracks = co_await asset->loadTracks();
    for (const auto& track : tracks) {
        if (track->mediaType != MediaType::video && track->mediaType != MediaType::audio)
            continue;
        const auto added = composition->addMutableTrack(track->mediaType);
        if (added && track->timeRange.isValid() && !track->timeRange.isEmpty())
            added->insertTimeRange(track->timeRange, track, track->timeRange.start);
    }
    co_return composition;
}

} // namespace media
