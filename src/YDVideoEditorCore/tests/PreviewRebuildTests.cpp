#include "YDVideoEditorCore/render/CompositionBuilder.h"

#include "YDVideoEditorCore/tests/Fixtures.h"

#include <gtest/gtest.h>

#include <functional>

using namespace YDVideoEditorCore;
using namespace YDVideoEditorCore::testing;
using YDVideoEditModel::EditAudioItem;
using YDVideoEditModel::EditAspect;
using YDVideoEditModel::EditClip;
using YDVideoEditModel::EditFit;
using YDVideoEditModel::EditKeyframe;
using YDVideoEditModel::EditProject;
using YDVideoEditModel::EditText;
using YDVideoEditModel::EditVideoLayer;

namespace {

const QSizeF kPreviewRender(1080, 1920);
const QUuid kPreviewSource = QUuid::fromString(QStringLiteral("{00000000-0000-4000-8000-000000000900}"));

EditProject edit()
{
    EditProject project;
    project.clips = {EditClip{.id = QUuid::createUuid(), .source = kPreviewSource, .inPoint = 0, .outPoint = 4},
                     EditClip{.id = QUuid::createUuid(), .source = kPreviewSource, .inPoint = 6, .outPoint = 9}};
    project.audio = {EditAudioItem(QUuid::createUuid(), kPreviewSource, 1, 10, 12, 1, 0.3)};
    return project;
}

BuiltComposition buildOf(const EditProject& project, const std::vector<FlatOverlay>& flats = {})
{
    return CompositionBuilder::build(project, {{kPreviewSource, fakeSource(30)}}, 30, {}, {}, flats, {}, kPreviewRender);
}

template <typename Item>
EditProject changed(const EditProject& project, YDVideoEditModel::SharedList<Item> EditProject::*list, std::size_t index,
                    const std::function<void(Item&)>& change)
{
    EditProject result = project;
    Item item = (project.*list)[index];
    change(item);
    (result.*list).set(index, item);
    return result;
}

FlatOverlay textFlat(const QUuid& id)
{
    QImage image(20, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return {id, image, QRectF(0, 0, 200, 100), 0, 3, std::nullopt};
}

TEST(PreviewRebuild, ChangesThatKeepTheMediaGetANewCompositionAndMix)
{
    const EditProject project = edit();
    const BuiltComposition built = buildOf(project);
    using Clip = EditClip;
    const struct {
        const char* name;
        EditProject project;
    } cases[] = {
        {"zoom", changed<Clip>(project, &EditProject::clips, 0, [](Clip& c) { c.zoom = 2; })},
        {"fit", changed<Clip>(project, &EditProject::clips, 1, [](Clip& c) { c.fit = EditFit::fit; })},
        {"clip volume", changed<Clip>(project, &EditProject::clips, 1, [](Clip& c) { c.volume = 0.2; })},
        {"item volume",
         changed<EditAudioItem>(project, &EditProject::audio, 0, [](EditAudioItem& a) { a.volume = 1; })},
        {"caption", [&] {
             EditProject p = project;
             p.captions.enabled = !p.captions.enabled;
             return p;
         }()},
    };
    for (const auto& c : cases) {
        const auto composition = built.rebuiltVideoComposition(c.project, {});
        ASSERT_TRUE(composition) << c.name;
        EXPECT_NE(composition, built.videoComposition) << c.name;
        EXPECT_TRUE(built.rebuiltAudioMix(c.project)) << c.name;
    }
    const auto zoomed = built.rebuiltVideoComposition(cases[0].project, {});
    const auto& first = dynamic_cast<const media::StandardVideoCompositionInstruction&>(*zoomed->instructions()[0]);
    EXPECT_EQ(first.layerInstructions()[0].transformAt(media::MediaTime::zero()),
              CompositionBuilder::framingTransform({}, false, QSizeF(1920, 1080), 2, kPreviewRender));
    const auto quieter = built.rebuiltAudioMix(cases[2].project);
    EXPECT_EQ(quieter->inputParameters().size(), built.audioTracks.size());
}

TEST(PreviewRebuild, OnlyWhatIsHeardLeavesThePictureAsItIs)
{
    const EditProject project = edit();
    using Clip = EditClip;
    EditProject keyed = project;
    keyed.clips = {project.clips[0].addingKeyframe(1), project.clips[1]};
    EditProject titled = project;
    EditText title;
    title.id = QUuid::createUuid();
    title.text = QStringLiteral("Hi");
    title.end = 1;
    titled.texts = {title};
    EditProject square = project;
    square.aspect = EditAspect::ratio1x1;
    EditProject cleaned = project;
    cleaned.audioCleanup.lowCut = !cleaned.audioCleanup.lowCut;
    const struct {
        const char* name;
        EditProject project;
        bool samePicture;
    } cases[] = {
        {"clip volume", changed<Clip>(project, &EditProject::clips, 1, [](Clip& c) { c.volume = 0.2; }), true},
        {"sound lead and tail", changed<Clip>(project, &EditProject::clips, 0, [](Clip& c) {
             c.audioLead = 0.5;
             c.audioTail = 0.5;
         }),
         true},
        {"noise reduction", changed<Clip>(project, &EditProject::clips, 0, [](Clip& c) { c.denoise = 0.4; }), true},
        {"item volume",
         changed<EditAudioItem>(project, &EditProject::audio, 0, [](EditAudioItem& a) { a.volume = 1; }), true},
        {"audio clean-up", cleaned, true},
        {"zoom", changed<Clip>(project, &EditProject::clips, 0, [](Clip& c) { c.zoom = 2; }), false},
        {"fit", changed<Clip>(project, &EditProject::clips, 1, [](Clip& c) { c.fit = EditFit::fit; }), false},
        {"trim", changed<Clip>(project, &EditProject::clips, 1, [](Clip& c) { c.outPoint = 8; }), false},
        {"keyframe", keyed, false},
        {"text", titled, false},
        {"aspect", square, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hasSamePicture(c.project, project), c.samePicture) << c.name;
        EXPECT_EQ(hasSamePicture(project, c.project), c.samePicture) << c.name;
    }
}

TEST(PreviewRebuild, ChangesOfTheMediaNeedANewBuild)
{
    const EditProject project = edit();
    const BuiltComposition built = buildOf(project);
    using Clip = EditClip;
    EditProject added = project;
    added.clips.push_back(project.clips[0]);
    EditProject withLayer = project;
    withLayer.videos = {EditVideoLayer(QUuid::createUuid(), kPreviewSource, 0, 0, 1, 1, 1, 1, 0.5, 0.5, 0.5)};
    EditProject square = project;
    square.aspect = EditAspect::ratio1x1;
    EditProject noItem = project;
    noItem.audio.clear();
    const struct {
        const char* name;
        EditProject project;
    } cases[] = {
        {"in point", changed<Clip>(project, &EditProject::clips, 0, [](Clip& c) { c.inPoint = 0.5; })},
        {"speed", changed<Clip>(project, &EditProject::clips, 0, [](Clip& c) { c.speed = 2; })},
        {"background", changed<Clip>(project, &EditProject::clips, 0, [](Clip& c) { c.removeBackground = true; })},
        {"item start",
         changed<EditAudioItem>(project, &EditProject::audio, 0, [](EditAudioItem& a) { a.start = 2; })},
        {"added clip", added},
        {"removed item", noItem},
        {"video layer", withLayer},
        {"aspect", square},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(hasSameMedia(c.project, project)) << c.name;
        EXPECT_FALSE(hasSameMedia(project, c.project)) << c.name;
        EXPECT_FALSE(built.rebuiltVideoComposition(c.project, {})) << c.name;
        EXPECT_FALSE(built.rebuiltAudioMix(c.project)) << c.name;
    }
}

TEST(PreviewRebuild, TheCompositorKindMustStay)
{
    const EditProject project = edit();
    const BuiltComposition plain = buildOf(project);
    EditProject keyed = changed<EditClip>(project, &EditProject::clips, 0, [](EditClip& c) {
        c.keyframes = {EditKeyframe(1, 0.5, 0.5, 1.2, 1, YDVideoEditModel::EditEase::smooth)};
    });
    EXPECT_FALSE(plain.rebuiltVideoComposition(keyed, {}));
    EXPECT_TRUE(plain.rebuiltAudioMix(keyed));

    const BuiltComposition layered = buildOf(keyed);
    const EditProject twoKeys = changed<EditClip>(keyed, &EditProject::clips, 0, [](EditClip& c) {
        c.keyframes.push_back(EditKeyframe(2, 0.3, 0.5, 1.5, 1, YDVideoEditModel::EditEase::smooth));
    });
    const auto composition = layered.rebuiltVideoComposition(twoKeys, {});
    ASSERT_TRUE(composition);
    EXPECT_TRUE(composition->customVideoCompositorClass());

    // The first text overlay, and the last one going away.
    EditProject withText = project;
    EditText text;
    text.id = QUuid::createUuid();
    text.text = "Hi";
    text.end = 3;
    withText.texts = {text};
    EXPECT_FALSE(plain.rebuiltVideoComposition(withText, {textFlat(text.id)}));
    const BuiltComposition withFlat = buildOf(withText, {textFlat(text.id)});
    EXPECT_TRUE(withFlat.usesLayeredCompositor());
    EXPECT_FALSE(withFlat.rebuiltVideoComposition(project, {}));
    EXPECT_TRUE(withFlat.rebuiltVideoComposition(withText, {textFlat(text.id)}));
}

TEST(PreviewRebuild, AnEmptyBuildOnlyRemixes)
{
    EditProject project;
    project.audio = {EditAudioItem(QUuid::createUuid(), kPreviewSource, 1, 10, 12, 1, 0.3)};
    const BuiltComposition built = buildOf(project);
    EXPECT_FALSE(built.rebuiltVideoComposition(project, {}));
    EXPECT_TRUE(built.rebuiltAudioMix(project));
}

TEST(PreviewRebuild, LayerLooksAreNotMedia)
{
    EditVideoLayer layer(QUuid::createUuid(), kPreviewSource, 0, 0, 1, 1, 1, 1, 0.5, 0.5, 0.5);
    EditVideoLayer restyled = layer;
    restyled.opacity = 0.3;
    restyled.crop.left = 0.2;
    restyled.track = 3;
    restyled.x = 0.1;
    const std::vector a{layer};
    const std::vector b{restyled};
    EXPECT_TRUE(CompositionBuilder::videoLayersHaveSameMedia(a, b));
    restyled.removeBackground = true;
    EXPECT_FALSE(CompositionBuilder::videoLayersHaveSameMedia(a, std::vector{restyled}));
    EXPECT_FALSE(CompositionBuilder::videoLayersHaveSameMedia(a, {}));
}

} // namespace
