/*
 * Works out which cleaned audio files an edit needs and opens finished ones. Every clip, audio
 * item and video layer passes through one rule, `cleanupSettings`, and its result joins the source
 * and speed to form a key. The rule normalises its values before they reach a key, because keys
 * are matched by exact equality.
 */
#include "YDVideoEditorCore/report/AudioCleanupTypes.h"

#include "YDVideoEditorCore/report/AudioCleanerError.h"

#include <algorithm>
#include <cmath>
#include <functional>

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
    // Only the first audio track is kept, and the time range is that track's, not the asset's.
    if (tracks.empty())
        throw AudioCleanerError(AudioCleanerError::Code::noAudio);
    co_return CleanedAudioTrack{asset, tracks.front(), tracks.front()->timeRange};
}

std::size_t AudioVariantHash::operator()(const AudioVariant& variant) const
{
    // Mixes in every field that equality compares. Mixing in anything equality ignores would send
    // equal keys to different buckets.
    std::size_t seed = qHash(variant.source);
    const auto mix = [&seed](std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
    mix(std::hash<double>{}(variant.settings.denoise));
    mix(variant.settings.lowCut);
    mix(variant.settings.level);
    mix(static_cast<std::size_t>(variant.settings.levelTarget));
    mix(std::hash<double>{}(variant.speed));
    return seed;
}

// Which cleaned files an edit needs follows the clean-up rule at the end of this file.
double AudioVariant::denoiseAmount(const YDVideoEditModel::AudioSegment::Owner& owner,
                                   const YDVideoEditModel::EditProject& project)
{
    return CompositionBuilder::cleanupSettings(project, owner).denoise;
}

std::unordered_set<AudioVariant, AudioVariantHash> AudioVariant::needed(const YDVideoEditModel::EditProject& project)
{
    std::unordered_set<AudioVariant, AudioVariantHash> variants;
    const auto add = [&](const YDVideoEditModel::AudioSegment::Owner& owner, const QUuid& source, double speed) {
        // Denoise from the item, the rest from the project; the target only when levelling.
        const AudioCleanupSettings settings = CompositionBuilder::cleanupSettings(project, owner);
        // With nothing to clean, speed 1 plays the source itself and needs no file, while speed 2
        // needs one. With cleaning on, speed 2 needs two files, its own and the speed-1 one; at
        // speed 1 the two inserts are equal and the set keeps one.
        if (settings.isOff()) {
            if (speed != 1)
                variants.insert({source, settings, speed});
            return;
        }
        variants.insert({source, settings, speed});
        variants.insert({source, settings, 1.0});
    };
    for (const auto& clip : project.clips.vector())
        add(YDVideoEditModel::AudioSegment::Owner::clip(clip.id), clip.source, clip.speed);
    for (const auto& item : project.audio.vector())
        add(YDVideoEditModel::AudioSegment::Owner::audioItem(item.id), item.source, item.speed);
    for (const auto& layer : project.videos.vector())
        add(YDVideoEditModel::AudioSegment::Owner::videoLayer(layer.id), layer.source, layer.speed);
    return variants;
}

namespace CompositionBuilder {

AudioCleanupSettings cleanupSettings(const YDVideoEditModel::EditProject& project,
                                     const YDVideoEditModel::AudioSegment::Owner& owner)
{
    double denoise = 0;
    // Only clips carry a strength of their own. Other owners, and a clip id the project lacks,
    // keep 0.
    if (owner.kind == YDVideoEditModel::AudioSegment::Owner::Kind::clip) {
        const auto& clips = project.clips.vector();
        const auto clip = std::find_if(clips.begin(), clips.end(), [&](const auto& c) { return c.id == owner.id; });
        if (clip != clips.end())
            denoise = clip->denoise;
    }
    // Clamped first, then snapped: 1.7 becomes 1, and 0.33 gives 6.6, rounds to 7 and becomes
    // 0.35, so nearby strengths share one file.
    denoise = denoise <= 0 ? 0 : denoise > 1 ? 1 : denoise;
    // Cleaned files exist in steps of 0.05; halves round away from zero.
    denoise = std::round(denoise * 20) / 20;
    const auto& cleanup = project.audioCleanup;
    // An unused target is forced to natural so that it cannot make two otherwise equal keys
    // differ.
    return {denoise, cleanup.lowCut, cleanup.level,
            cleanup.level ? cleanup.levelTarget : YDVideoEditModel::LevelTarget::natural};
}

} // namespace CompositionBuilder

} // namespace YDVideoEditorCore
