// A project reduced to what an editor with fewer features offers.

#include "edit-model/YDVideoEditModel/EditProject.h"

namespace YDVideoEditModel {

namespace {

using F = VideoEditorFeatures;

// 1 when the volume is above 0, else 0: a missing volume feature leaves sound on or off.
double plainVolume(double volume)
{
    return volume > 0 ? 1 : 0;
}

// Takes out the word settings that belong to missing features and leaves a word's other fields
// alone. With all three features present it returns before it touches the transcripts.
void reduceWords(Transcripts& transcripts, VideoEditorFeatures features)
{
    const bool superEmphasis = features.contains(F::superEmphasis);
    const bool wordStyles = features.contains(F::wordStyles);
    const bool placement = features.contains(F::captionPlacement);
    if (superEmphasis && wordStyles && placement)
        return;
    // The keys are copied out first, so that the loop asking for mutable words does not walk the
    // transcripts while it changes them.
    std::vector<QUuid> sources;
    for (const auto& [source, words] : transcripts)
        sources.push_back(source);
    for (const auto& source : sources) {
        auto* words = transcripts.mutableWords(source);
        if (!words || words->empty())
            continue;
        for (auto& word : words->mutate()) {
            // Words with any other emphasis keep it.
            if (!superEmphasis && word.emphasis == WordEmphasis::super)
                word.emphasis.reset();
            // Without word styles a hidden word shows again and a forced line break goes back to
            // automatic.
            if (!wordStyles) {
                word.color.reset();
                word.hidden = false;
                word.lineBreak = WordLineBreak::automatic;
            }
            if (!placement)
                word.place.reset();
        }
    }
}

template <typename List>
void clearKeyframes(List& list)
{
    if (list.empty())
        return;
    for (auto& item : list.mutate())
        item.keyframes = {};
}

// Without layers only front overlays stay, all on the default track.
template <typename List>
void dropLayerTracks(List& list)
{
    if (list.empty())
        return;
    auto& items = list.mutate();
    // An item without a track counts as a front overlay. Of the tracks none, -1, 0 and 2, the
    // first and the last stay, and both end without a track.
    std::erase_if(items, [](const auto& item) { return item.track && *item.track <= 0; });
    for (auto& item : items)
        item.track.reset();
}

} // namespace

// Folds the J and L cuts first, then resets or removes what each missing feature covers, working
// on a copy.
EditProject EditProject::limitedToFeatures(VideoEditorFeatures features) const
{
    // A project whose jlCuts is off is folded even when the feature is present, so leads and tails
    // remain only where both agree.
    EditProject base = jlCuts && features.contains(F::jlCuts) ? *this : withoutJLCuts();
    // Set ahead of the return for the full feature set, so that this result carries it too.
    base.captionsFollowClips = !features.contains(F::extractAudio);
    if (features.contains(F::all))
        return base;

    EditProject p = std::move(base);
    const EditCaptions& defaults = EditCaptions::defaults();
    auto missing = [&](VideoEditorFeatures feature) { return !features.contains(feature); };

    if (missing(F::captions))
        p.captions.enabled = false;
    if (missing(F::captionStyles)) {
        p.captions.preset = defaults.preset;
        p.captions.look = defaults.look;
    }
    // Runs after the preset may have been reset, so the replacement font comes from the preset the
    // result keeps.
    if (missing(F::customCaptionFonts) && CaptionFontID::customUUID(p.captions.look.font))
        p.captions.look.font = look(p.captions.preset).font;
    CaptionLook& captionLook = p.captions.look;
    if (missing(F::captionKeywords))
        captionLook.keywords = false;
    if (missing(F::captionEmoji))
        captionLook.emoji = CaptionEmojiAmount::off;
    if (missing(F::activeWord))
        captionLook.active.mode = CaptionActiveMode::none;
    if (missing(F::captionAnimation))
        captionLook.animation = CaptionAnimation::none;
    if (missing(F::captionPacing))
        captionLook.pacing = defaults.look.pacing;
    if (missing(F::hideFillers))
        captionLook.hideFillers = false;
    // Only x returns to its default here; the other caption fields stay as they are.
    if (missing(F::captionPlacement))
        p.captions.x = defaults.x;

    reduceWords(p.transcripts, features);

    if (missing(F::keyframes)) {
        clearKeyframes(p.texts);
        clearKeyframes(p.images);
        clearKeyframes(p.videos);
        clearKeyframes(p.clips);
    }
    if (missing(F::texts))
        p.texts.clear();
    if (missing(F::images))
        p.images.clear();
    if (missing(F::layers)) {
        dropLayerTracks(p.texts);
        dropLayerTracks(p.images);
    }
    // Video layers need both features; either one missing removes them all.
    if (missing(F::layers) || missing(F::videoLayers))
        p.videos.clear();
    // The list may just have been cleared, hence the check before mutate().
    if (missing(F::removeBackground) && !p.videos.empty()) {
        for (auto& layer : p.videos.mutate())
            layer.removeBackground = false;
    }
    if (missing(F::lowCut))
        p.audioCleanup.lowCut = false;
    if (missing(F::level))
        p.audioCleanup.level = false;

    // Gathers the four features that alter clips, so that the clip list is opened for change once,
    // and only if one of them is missing.
    const bool clipChanges =
        missing(F::denoise) || missing(F::volume) || missing(F::framing) || missing(F::removeBackground);
    if (clipChanges && !p.clips.empty()) {
        for (auto& clip : p.clips.mutate()) {
            if (missing(F::denoise))
                clip.denoise = 0;
            if (missing(F::volume))
                clip.volume = plainVolume(clip.volume);
            // Framing takes the clip's keyframes with it, even where the keyframes feature itself
            // is present.
            if (missing(F::framing)) {
                clip.fit = EditFit::fill;
                clip.zoom = 1;
                clip.keyframes = {};
            }
            if (missing(F::removeBackground))
                clip.removeBackground = false;
        }
    }
    // Sound items and video layers follow the same rule as the clips above: 0.4 becomes 1, and 0
    // stays 0.
    if (missing(F::volume)) {
        if (!p.audio.empty()) {
            for (auto& item : p.audio.mutate())
                item.volume = plainVolume(item.volume);
        }
        if (!p.videos.empty()) {
            for (auto& layer : p.videos.mutate())
                layer.volume = plainVolume(layer.volume);
        }
    }
    return p;
}

} // namespace YDVideoEditModel
