#include "YDVideoEditorCore/audio/AudioCleanupTypes.h"

#include "YDVideoEditorCore/audio/AudioCleanerError.h"
#include "YDVideoEditorCore/render/CompositionAudio.h"

namespace YDVideoEditorCore {

using YDVideoEditModel::AudioSegment;
using YDVideoEditModel::EditProject;

const AudioCleanupSettings& AudioCleanupSettings::off()
{
    static const AudioCleanupSettings settings{};
    return settings;
}

double AudioVariant::denoiseAmount(const AudioSegment::Owner& owner, const EditProject& project)
{
    return CompositionBuilder::cleanupSettings(project, owner).denoise;
}

std::unordered_set<AudioVariant, AudioVariantHash> AudioVariant::needed(const EditProject& project)
{
    std::unordered_set<AudioVariant, AudioVariantHash> variants;
    const auto add = [&](const AudioSegment::Owner& owner, const QUuid& source, double speed) {
        // Denoise from the item, the rest from the project; the target only when levelling.
        const AudioCleanupSettings settings = CompositionBuilder::cleanupSettings(project, owner);
        if (settings.isOff()) {
            if (speed != 1)
                variants.insert({source, settings, speed});
            return;
        }
        variants.insert({source, settings, speed});
        variants.insert({source, settings, 1.0});
    };
    for (const auto& clip : project.clips.vector())
        add(AudioSegment::Owner::clip(clip.id), clip.source, clip.speed);
    for (const auto& item : project.audio.vector())
        add(AudioSegment::Owner::audioItem(item.id), item.source, item.speed);
    for (const auto& layer : project.videos.vector())
        add(AudioSegment::Owner::videoLayer(layer.id), layer.source, layer.speed);
    return variants;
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
