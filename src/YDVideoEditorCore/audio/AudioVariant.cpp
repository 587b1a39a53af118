#include "YDVideoEditorCore/audio/AudioCleanupTypes.h"

#include "YDVideoEditorCore/audio/AudioCleanerError.h"

namespace YDVideoEditorCore {

const AudioCleanupSettings& AudioCleanupSettings::off()
{
    static const AudioCleanupSettings settings{};
    return settings;
}

runtime::Task<CleanedAudioTrack> CleanedAudioTrack::load(QUrl url)
{
    auto asset = media::Asset::make(url);
    const auto tracks = co_await asset->loadTracks(media::MediaType::audio);
    if (tracks.empty())
        throw AudioCleanerError(AudioCleanerError::Code::noAudio);
    co_return CleanedAudioTrack{asset, tracks.front(), tracks.front()->timeRange};
}

} // namespace YDVideoEditorCore
