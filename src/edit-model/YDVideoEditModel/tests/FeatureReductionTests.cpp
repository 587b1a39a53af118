// A project seen by an editor with fewer features.

#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/tests/Fixtures.h"

namespace YDVideoEditModel::test {
namespace {

using F = VideoEditorFeatures;

EditText text(int id, std::optional<int> track)
{
    EditText t(uuid(id), QStringLiteral("t"), 0, 1, 0.5, 0.5, 1, EditTextFont::system, EditTextStyle::plain,
               QStringLiteral("#FFFFFF"));
    t.track = track;
    return t;
}

// Every feature in use: J and L cuts, styled captions, word styles, keyframes, layers.
EditProject richProject()
{
    EditProject project;
    EditClip loud{.id = uuid(1), .source = uuid(900), .inPoint = 1, .outPoint = 3, .speed = 1.5, .volume = 0.4,
                  .audioLead = 0.5, .audioTail = 0.2, .fit = EditFit::fit, .zoom = 2, .denoise = 0.7};
    loud.removeBackground = true;
    loud.keyframes = EditKeyframes{EditKeyframe(1, 0.4, 0.5, 2, 1, EditEase::smooth)};
    EditClip muted{.id = uuid(2), .source = uuid(900), .inPoint = 4, .outPoint = 6, .volume = 0};
    project.clips = {loud, muted};
    project.audio = {EditAudioItem(uuid(3), uuid(901), 0, 0, 1, 1, 1.5)};
    EditWord super(QStringLiteral("big"), 1, 1.5);
    super.emphasis = WordEmphasis::super;
    super.color = QStringLiteral("#FF0000");
    super.hidden = true;
    super.lineBreak = WordLineBreak::force;
    super.place = CaptionPlace(0.2, 0.3);
    super.emoji = QStringLiteral("🔥");
    EditWord key(QStringLiteral("key"), 2, 2.5);
    key.emphasis = WordEmphasis::key;
    project.transcripts = Transcripts{{uuid(900), TranscriptWords{super, key}}};
    project.captions.preset = CaptionPreset::neon;
    project.captions.look = look(CaptionPreset::neon);
    project.captions.look.font = QStringLiteral("custom:") + uuidString(77).c_str();
    project.captions.look.keywords = true;
    project.captions.look.emoji = CaptionEmojiAmount::lots;
    project.captions.look.hideFillers = true;
    project.captions.look.pacing.maxWords = 7;
    project.captions.x = 0.3;
    project.texts = {text(10, 2), text(11, -1), text(12, 0), text(13, std::nullopt)};
    auto keyedText = text(14, std::nullopt);
    keyedText.keyframes = EditKeyframes{EditKeyframe(0, 0.5, 0.5, 1, 1, EditEase::smooth)};
    project.texts.push_back(keyedText);
    project.images = {EditImage(uuid(20), uuid(800), 0, 1, 0.5, 0.5, 0.5)};
    EditVideoLayer layer(uuid(30), uuid(902), 0, 0, 1, 1, 0.3, 1, 0.5, 0.5, 0.5);
    layer.removeBackground = true;
    project.videos = {layer};
    project.audioCleanup = AudioCleanup(true, true, LevelTarget::social);
    project.lines = {ProjectLine(uuid(40), uuid(900), 1, 2, std::nullopt, std::nullopt, std::nullopt,
                                 SharedList<LinePiece>{LinePiece(1, 2)}, std::nullopt, std::nullopt)};
    return project;
}

TEST(LimitedToFeatures, AllFeaturesOnlyFoldAndSetTheCaptionSource)
{
    const auto project = richProject();
    auto expected = project;
    expected.captionsFollowClips = false;
    EXPECT_EQ(project.limitedToFeatures(F::all), expected);

    auto off = project;
    off.jlCuts = false;
    auto folded = off.withoutJLCuts();
    folded.captionsFollowClips = false;
    EXPECT_EQ(off.limitedToFeatures(F::all), folded);

    auto withoutExtract = project.limitedToFeatures(F::all - F::extractAudio);
    EXPECT_TRUE(withoutExtract.captionsFollowClips);
    withoutExtract.captionsFollowClips = false;
    EXPECT_EQ(withoutExtract, project);

    EXPECT_EQ(project.captionsFollowClips, false); // the receiver is untouched
}

TEST(LimitedToFeatures, EmptySetResetsEverySetting)
{
    const auto project = richProject();
    const auto before = project;
    const auto reduced = project.limitedToFeatures(F());
    EXPECT_EQ(project, before);

    const auto& defaults = EditCaptions::defaults();
    EXPECT_FALSE(reduced.captions.enabled);
    EXPECT_EQ(reduced.captions.preset, defaults.preset);
    EXPECT_EQ(reduced.captions.look.font, defaults.look.font);
    EXPECT_FALSE(reduced.captions.look.keywords);
    EXPECT_EQ(reduced.captions.look.active.mode, CaptionActiveMode::none);
    EXPECT_EQ(reduced.captions.look.animation, CaptionAnimation::none);
    EXPECT_FALSE(reduced.captions.look.hideFillers);
    EXPECT_EQ(reduced.captions.x, 0.5);

    const auto& words = reduced.transcripts.value(uuid(900));
    EXPECT_FALSE(words[0].emphasis);
    EXPECT_FALSE(words[0].color);
    EXPECT_FALSE(words[0].hidden);
    EXPECT_EQ(words[0].lineBreak, WordLineBreak::automatic);
    EXPECT_FALSE(words[0].place);
    EXPECT_EQ(words[0].emoji, QStringLiteral("🔥"));
    EXPECT_EQ(words[1].emphasis, WordEmphasis::key);

    EXPECT_TRUE(reduced.texts.empty());
    EXPECT_TRUE(reduced.images.empty());
    EXPECT_TRUE(reduced.videos.empty());
    EXPECT_FALSE(reduced.audioCleanup.lowCut);
    EXPECT_FALSE(reduced.audioCleanup.level);
    EXPECT_EQ(reduced.audioCleanup.levelTarget, LevelTarget::social);

    const auto& loud = reduced.clips[0];
    EXPECT_EQ(loud.denoise, 0);
    EXPECT_EQ(loud.volume, 1);
    EXPECT_EQ(reduced.clips[1].volume, 0);
    EXPECT_EQ(loud.fit, EditFit::fill);
    EXPECT_EQ(loud.zoom, 1);
    EXPECT_TRUE(loud.keyframes.empty());
    EXPECT_FALSE(loud.removeBackground);
    EXPECT_EQ(loud.inPoint, 0.5); // folded
    EXPECT_EQ(loud.audioLead, 0);
    EXPECT_EQ(loud.speed, 1.5);
    EXPECT_EQ(reduced.audio[0].volume, 1);
    EXPECT_TRUE(reduced.captionsFollowClips);
    EXPECT_EQ(reduced.lines, project.lines);
    EXPECT_EQ(reduced.aspect, project.aspect);
}

TEST(LimitedToFeatures, SingleFeaturesMissing)
{
    const auto project = richProject();

    // Volumes become 1 or 0 only without the volume feature.
    EXPECT_EQ(project.limitedToFeatures(F::all - F::volume).clips[0].volume, 1);
    EXPECT_EQ(project.limitedToFeatures(F::all - F::volume).videos[0].volume, 1);
    EXPECT_EQ(project.limitedToFeatures(F::all - F::framing).clips[0].volume, 0.4);

    // A custom font falls back to the preset's own font; a text that only looks custom
    // stays; without caption styles the whole look is the defaults' first.
    EXPECT_EQ(project.limitedToFeatures(F::all - F::customCaptionFonts).captions.look.font,
              look(CaptionPreset::neon).font);
    auto odd = project;
    odd.captions.look.font = QStringLiteral("custom:not-a-uuid");
    EXPECT_EQ(odd.limitedToFeatures(F::all - F::customCaptionFonts).captions.look.font,
              QStringLiteral("custom:not-a-uuid"));
    EXPECT_EQ(project.limitedToFeatures(F::all - F::captionStyles).captions.look, EditCaptions::defaults().look);

    // Without layers: front overlays stay on the default track, others go, and so do
    // all video layers.
    const auto flat = project.limitedToFeatures(F::all - F::layers);
    ASSERT_EQ(flat.texts.size(), 3u);
    EXPECT_EQ(flat.texts[0].id, uuid(10));
    EXPECT_FALSE(flat.texts[0].track);
    EXPECT_EQ(flat.texts[1].id, uuid(13));
    EXPECT_TRUE(flat.videos.empty());
    EXPECT_EQ(project.limitedToFeatures(F::all - F::videoLayers).texts.size(), 5u);

    // Look settings go back one by one; background removal goes on layers as on clips.
    EXPECT_EQ(project.limitedToFeatures(F::all - F::captionPacing).captions.look.pacing,
              EditCaptions::defaults().look.pacing);
    EXPECT_EQ(project.limitedToFeatures(F::all - F::captionEmoji).captions.look.emoji, CaptionEmojiAmount::off);
    const auto flatBackground = project.limitedToFeatures(F::all - F::removeBackground);
    EXPECT_FALSE(flatBackground.videos[0].removeBackground);
    EXPECT_FALSE(flatBackground.clips[0].removeBackground);

    const auto noSuper = project.limitedToFeatures(F::all - F::superEmphasis);
    EXPECT_FALSE(noSuper.transcripts.value(uuid(900))[0].emphasis);
    EXPECT_EQ(noSuper.transcripts.value(uuid(900))[0].color, QStringLiteral("#FF0000"));

    const auto still = project.limitedToFeatures(F::all - F::keyframes);
    EXPECT_TRUE(still.texts[4].keyframes.empty());
    EXPECT_TRUE(still.clips[0].keyframes.empty());
    EXPECT_EQ(still.clips[0].zoom, 2);
}

} // namespace
} // namespace YDVideoEditModel::test
