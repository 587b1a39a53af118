#pragma once
// Shared by the player's tests: numbered test movies made on the spot, items over them,
// and an audio output that keeps what it is given.

#include "platform/media/Asset.h"
#include "platform/media/Composition.h"
#include "platform/media/PlayerItem.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/player/AudioOutput.h"
#include "platform/player/testing/RecordingAudioOutput.h"
#include "platform/runtime/testing/RunTask.h"

#include <stdexcept>
#include <vector>

#include <QString>
#include <QUrl>

namespace player::test {

inline media::AssetTrackPtr firstTrack(const QString& path, media::MediaType type)
{
    auto asset = media::Asset::make(QUrl::fromLocalFile(path));
    auto tracks = runtime::test::runTask([asset, type] { return asset->loadTracks(type); });
    if (tracks.empty())
        throw std::runtime_error("no track");
    return tracks.front();
}

// The movie's picture (and sound, when `withSound` and it has some) from `from` for
// `length`, at the start of a new composition.
inline std::shared_ptr<media::PlayerItem> itemOf(const QString& path, bool withSound,
                                                 media::MediaTime from = media::MediaTime::zero(),
                                                 media::MediaTime length = media::MediaTime::invalid())
{
    auto composition = std::make_shared<media::Composition>();
    const auto video = firstTrack(path, media::MediaType::video);
    if (!length.isValid())
        length = video->timeRange.duration - from;
    composition->addMutableTrack(media::MediaType::video)->insertTimeRange({from, length}, video,
                                                                           media::MediaTime::zero());
    if (withSound) {
        const auto sound = firstTrack(path, media::MediaType::audio);
        composition->addMutableTrack(media::MediaType::audio)->insertTimeRange({from, length}, sound,
                                                                               media::MediaTime::zero());
    }
    return std::make_shared<media::PlayerItem>(composition);
}

using player::testing::RecordingAudioOutput;

} // namespace player::test
