/*
 * Checks how the audio settings of a project become the set of cleaned audio variants it needs,
 * and how one variant is named on disk. A variant is a source, its cleanup settings and a speed.
 * The denoise amount is first rounded to a coarse step, then the needed variants are gathered into
 * a hash set, so clips that round alike share one entry. That sharing depends on equality and
 * hashing agreeing, which has its own test. The last test ties each setting to its part of the
 * file name.
 */
#include "YDVideoEditorCore/audio/AudioCleaner.h"
#include "YDVideoEditorCore/report/AudioCleanupTypes.h"

#include <gtest/gtest.h>

using namespace YDVideoEditorCore;
using YDVideoEditModel::AudioSegment;
using YDVideoEditModel::EditAudioItem;
using YDVideoEditModel::EditClip;
using YDVideoEditModel::EditFit;
using YDVideoEditModel::EditProject;
using YDVideoEditModel::EditVideoLayer;
using YDVideoEditModel::LevelTarget;

namespace {

const QUuid kSource = QUuid::fromString(QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"));
const QUuid kOther = QUuid::fromString(QStringLiteral("{00000000-0000-4000-8000-000000000902}"));

// Each call makes a new id, so two clips with the same source and denoise are still separate clips
// and any merging must happen between their variants.
EditClip clip(double speed = 1, double denoise = 0, QUuid source = kSource)
{
    EditClip made{.id = QUuid::createUuid(), .source = source, .inPoint = 0, .outPoint = 10, .speed = speed};
    made.denoise = denoise;
    return made;
}

using Variants = std::unordered_set<AudioVariant, AudioVariantHash>;

AudioVariant variant(AudioCleanupSettings settings, double speed, QUuid source = kSource)
{
    return {source, settings, speed};
}

// The amount is clamped to 0 to 1 and snapped to steps of 0.05. For 0.325, 0.325 * 20 = 6.5 rounds
// up to 7, giving 0.35; 0.52 gives 10.4, so 10 and 0.5; 0.02 gives 0.4, so 0.
TEST(AudioVariantTest, DenoiseAmountsAreTwentiethsRoundedHalfAway)
{
    const struct {
        double denoise;
        double amount;
    } cases[] = {{0.33, 0.35}, {0.325, 0.35}, {0.52, 0.5}, {0.02, 0}, {1.7, 1}, {-0.2, 0}};
    for (const auto& c : cases) {
        EditProject project;
        const EditClip c1 = clip(1, c.denoise);
        project.clips = {c1};
        EXPECT_DOUBLE_EQ(AudioVariant::denoiseAmount(AudioSegment::Owner::clip(c1.id), project), c.amount) << c.denoise;
        // The owner's kind counts as well as its id: a clip's id asked for as an audio item finds
        // nothing and yields 0, as does an unknown id.
        EXPECT_EQ(AudioVariant::denoiseAmount(AudioSegment::Owner::audioItem(c1.id), project), 0);
        EXPECT_EQ(AudioVariant::denoiseAmount(AudioSegment::Owner::clip(QUuid::createUuid()), project), 0);
    }
}

TEST(AudioVariantTest, NeededVariantsOfAProject)
{
    const AudioCleanupSettings off = AudioCleanupSettings::off();
    // The fields run denoise amount, low cut, levelling, level target.
    const AudioCleanupSettings level{0, false, true, LevelTarget::natural};
    const AudioCleanupSettings lowCut{0, true, false, LevelTarget::natural};
    struct Case {
        const char* name;
        std::vector<EditClip> clips;
        std::vector<EditAudioItem> audio;
        YDVideoEditModel::AudioCleanup cleanup;
        Variants expected;
    };
    EditAudioItem item(QUuid::createUuid(), kOther, 0, 0, 5, 1.5, 1);
    EditAudioItem plainItem(QUuid::createUuid(), kOther, 0, 0, 5, 1, 0);
    // A variant at another speed also brings its speed 1 base when some cleanup is on, because the
    // base is then a variant of its own. With cleanup off only the changed speed remains, since
    // off at speed 1 needs no entry. A target is reduced to natural while levelling is off, so it
    // cannot split one result into two.
    const Case cases[] = {
        {"empty", {}, {}, {}, {}},
        {"one source at two denoise values that round alike", {clip(1, 0.5), clip(1, 0.52)}, {}, {},
         {variant({0.5, false, false, LevelTarget::natural}, 1)}},
        {"levelled at 1.5: the speed and its base", {clip(1.5)}, {}, {false, true, LevelTarget::natural},
         {variant(level, 1.5), variant(level, 1)}},
        {"nothing on, speed 2", {clip(2)}, {}, {}, {variant(off, 2)}},
        {"nothing on, speed 1", {clip(1)}, {}, {}, {}},
        {"denoise rounding to nothing", {clip(1, 0.02)}, {}, {}, {}},
        {"an audio item with low cut", {}, {item, plainItem}, {true, false, LevelTarget::social},
         {variant(lowCut, 1.5, kOther), variant(lowCut, 1, kOther)}},
        {"a target without levelling makes no variant of its own", {clip(1, 0.5)}, {},
         {false, false, LevelTarget::social}, {variant({0.5, false, false, LevelTarget::natural}, 1)}},
        {"levelling for social", {clip(1)}, {}, {false, true, LevelTarget::social},
         {variant({0, false, true, LevelTarget::social}, 1)}},
    };
    for (const Case& c : cases) {
        EditProject project;
        project.clips = c.clips;
        project.audio = c.audio;
        project.audioCleanup = c.cleanup;
        EXPECT_EQ(AudioVariant::needed(project), c.expected) << c.name;
    }

    // A muted video layer still counts.
    EditProject project;
    EditVideoLayer layer;
    layer.id = QUuid::createUuid();
    layer.source = kOther;
    layer.speed = 1;
    layer.volume = 0;
    project.videos = {layer};
    project.audioCleanup = {true, false, LevelTarget::natural};
    EXPECT_EQ(AudioVariant::needed(project), (Variants{variant(lowCut, 1, kOther)}));
}

TEST(AudioVariantTest, EqualityAndHashingCountEveryField)
{
    const AudioVariant a{kSource, {0.0, true, false, LevelTarget::natural}, 1.0};
    // Zero and negative zero compare equal but differ in their bits, so a hash over the raw bits
    // would put equal variants in different buckets of the set.
    const AudioVariant negativeZero{kSource, {-0.0, true, false, LevelTarget::natural}, 1.0};
    EXPECT_EQ(a, negativeZero);
    EXPECT_EQ(AudioVariantHash{}(a), AudioVariantHash{}(negativeZero));
    AudioVariant otherTarget = a;
    otherTarget.settings.levelTarget = LevelTarget::social; // even with levelling off
    EXPECT_NE(a, otherTarget);
    EXPECT_NE(a, (AudioVariant{kSource, a.settings, 1.5}));
    EXPECT_NE(a, (AudioVariant{kOther, a.settings, 1.0}));
    EXPECT_TRUE(AudioCleanupSettings::off().isOff());
    // The target alone does not switch cleanup on, although equality above does tell targets
    // apart.
    EXPECT_TRUE((AudioCleanupSettings{0, false, false, LevelTarget::social}.isOff()));
    EXPECT_FALSE(a.isPlain());
    EXPECT_TRUE((AudioVariant{kSource, AudioCleanupSettings::off(), 1}.isPlain()));
    EXPECT_FALSE((AudioVariant{kSource, AudioCleanupSettings::off(), 2}.isPlain()));
}

TEST(AudioVariantTest, FileNamesSayTheSettingsAndTheSpeed)
{
    // This is the id of kSource in lower case and without braces, the form the file name starts
    // with.
    const QString id = QStringLiteral("6f9619ff-8b86-d011-b42d-00c04fc964ff");
    struct Case {
        AudioVariant variant;
        QString suffix;
    };
    // The number after d is the amount in per cent, so 0.35 gives d35. Low cut adds c; levelling
    // adds l for natural or s for social and goes with v4 instead of v1. The speed part is left
    // out at 1 and keeps at least one decimal, so 2 becomes x2.0.
    const Case cases[] = {
        {{kSource, {0.5, true, true, LevelTarget::social}, 1}, QStringLiteral("-d50cs-v4.caf")},
        {{kSource, AudioCleanupSettings::off(), 1.5}, QStringLiteral("-d0-v1-x1.5.caf")},
        {{kSource, {0.35, false, false, LevelTarget::natural}, 1}, QStringLiteral("-d35-v1.caf")},
        {{kSource, {1, false, true, LevelTarget::natural}, 2}, QStringLiteral("-d100l-v4-x2.0.caf")},
        {{kSource, {0.05, true, false, LevelTarget::social}, 0.75}, QStringLiteral("-d5c-v1-x0.75.caf")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AudioCleaner::fileName(c.variant), id + c.suffix);
}

} // namespace
