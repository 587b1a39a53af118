// Re-builds for the preview: an edit that places its media as the built one does keeps
// the composition's tracks and only gets a new video composition and mix.

#include "YDVideoEditorCore/render/CompositionBuilder.h"

namespace YDVideoEditorCore {

using YDVideoEditModel::EditProject;

namespace CompositionBuilder {

bool videoLayersHaveSameMedia(std::span<const YDVideoEditModel::EditVideoLayer> a,
                              std::span<const YDVideoEditModel::EditVideoLayer> b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.id == y.id && x.source == y.source && x.start == y.start && x.inPoint == y.inPoint
            && x.outPoint == y.outPoint && x.speed == y.speed && x.removeBackground == y.removeBackground;
    });
}

} // namespace CompositionBuilder

bool hasSameMedia(const EditProject& a, const EditProject& b)
{
    if (a.aspect != b.aspect)
        return false;
    if (a.clips.size() != b.clips.size() || a.audio.size() != b.audio.size() || a.videos.size() != b.videos.size())
        return false;
    if (!CompositionBuilder::videoLayersHaveSameMedia(a.videos, b.videos))
        return false;
    const bool clipsSame = std::equal(a.clips.begin(), a.clips.end(), b.clips.begin(), [](const auto& x, const auto& y) {
        return x.id == y.id && x.source == y.source && x.inPoint == y.inPoint && x.outPoint == y.outPoint
            && x.speed == y.speed && x.removeBackground == y.removeBackground;
    });
    if (!clipsSame)
        return false;
    return std::equal(a.audio.begin(), a.audio.end(), b.audio.begin(), [](const auto& x, const auto& y) {
        return x.id == y.id && x.source == y.source && x.start == y.start && x.inPoint == y.inPoint
            && x.outPoint == y.outPoint && x.speed == y.speed;
    });
}

bool hasSamePicture(const EditProject& a, const EditProject& b)
{
    if (a.aspect != b.aspect || !(a.videos == b.videos) || !(a.images == b.images) || !(a.texts == b.texts))
        return false;
    if (a.clips.sharesStorageWith(b.clips))
        return true;
    if (a.clips.size() != b.clips.size())
        return false;
    // Everything of a clip but its sound, so that a field added later counts as picture.
    return std::equal(a.clips.begin(), a.clips.end(), b.clips.begin(), [](const auto& x, const auto& y) {
        YDVideoEditModel::EditClip heardAlike = x;
        heardAlike.volume = y.volume;
        heardAlike.audioLead = y.audioLead;
        heardAlike.audioTail = y.audioTail;
        heardAlike.denoise = y.denoise;
        return heardAlike == y;
    });
}

std::shared_ptr<media::VideoComposition>
BuiltComposition::rebuiltVideoComposition(const EditProject& changed, const std::vector<FlatOverlay>& flats) const
{
    if (!videoTrack || !hasSameMedia(changed, project))
        return nullptr;
    const YDVideoEditModel::Timeline changedTimeline = YDVideoEditModel::timeline(changed);
    // The compositor kind belongs to the player item's set-up; a change needs a new build.
    if (CompositionBuilder::needsLayeredCompositor(changedTimeline, flats, maskTrack, videoLanes)
        != usesLayeredCompositor())
        return nullptr;
    return CompositionBuilder::videoComposition(changedTimeline, changed, flats, sources, *videoTrack, maskTrack,
                                                videoLanes, renderSize, frameRate);
}

std::shared_ptr<media::AudioMix> BuiltComposition::rebuiltAudioMix(const EditProject& changed) const
{
    if (!hasSameMedia(changed, project))
        return nullptr;
    return CompositionBuilder::audioMix(changed, audioTracks, sourceAudio);
}

} // namespace YDVideoEditorCore
