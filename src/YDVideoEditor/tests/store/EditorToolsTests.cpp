#include "YDVideoEditor/tests/ToolsFixture.h"

#include "edit-model/YDVideoEditModel/AudioRoom.h"

#include <gtest/gtest.h>

namespace YDVideoEditor::test {
namespace {

using F = VideoEditorFeatures;
const F all = F::all;

struct ListCase {
    const char* what;
    EditorSelection selection;
    QString ids;
    bool back = true;
    F features = all;
    F hidden = {};
    EditShape shape = {};
    bool script = false;
    bool keyframes = false;
};

TEST(EditorToolsTest, OffersTheToolsOfEachSelection)
{
    const EditCut cutAB{clipA, clipB};
    const ListCase cases[] = {
        {"nothing selected", EditorSelection::none(), "add,captions,text,image,video,clean_audio,format,select", false},
        {"nothing selected, a script", EditorSelection::none(),
         "add,captions,script,text,image,video,clean_audio,format,select", false, all, {}, {}, true},
        {"nothing selected, every feature hidden, no clips", EditorSelection::none(), "", false, all, all,
         {.noClips = true}},
        {"nothing selected, no clips", EditorSelection::none(), "add,captions,text,image,video,format,select", false,
         all, {}, {.noClips = true}},
        {"video layers without layers", EditorSelection::none(), "add,captions,text,image,clean_audio,format,select",
         false, all - F::layers},
        {"clean-up by level alone", EditorSelection::none(), "clean_audio", false, F::level},
        {"a clip", EditorSelection::clip(clipA),
         "split,replace,keyframe,delete,remove_background,speed,volume,clean_audio,audio,fit,duplicate,extract_audio",
         true, all, {}, {}, false, true},
        {"a clip, replacing hidden", EditorSelection::clip(clipA),
         "split,delete,remove_background,speed,volume,clean_audio,audio,fit,duplicate,extract_audio", true, all,
         F::replaceClip},
        {"a clip, no features", EditorSelection::clip(clipA), "split,delete,duplicate", true, F()},
        {"a clip, J/L cuts only", EditorSelection::clip(clipA), "split,delete,audio,duplicate", true, F::jlCuts},
        {"select mode", EditorSelection::clips({}), "select_all,remove_background,speed,volume,mute,clean_audio,delete"},
        {"select mode, volume hidden", EditorSelection::clips({clipA}),
         "select_all,remove_background,speed,clean_audio,delete", true, all, F::volume},
        {"a cut, J/L cuts active", EditorSelection::cut(cutAB), "overlap,overlap_all,overlap_none"},
        {"a cut, J/L cuts off in the edit", EditorSelection::cut(cutAB), "overlap", true, all, {},
         {.jlCutsOn = false}},
        {"a cut, J/L cuts hidden", EditorSelection::cut(cutAB), "", true, all, F::jlCuts},
        {"an audio item", EditorSelection::audio(audioX), "speed,volume,delete"},
        {"an audio item, no features", EditorSelection::audio(audioX), "delete", true, F()},
        {"a text", EditorSelection::text(textT), "split,keyframe,edit_text,layer,duplicate,delete", true, all, {}, {},
         false, true},
        {"a text, layers hidden", EditorSelection::text(textT), "split,edit_text,duplicate,delete", true, all,
         F::layers},
        {"an image", EditorSelection::image(imageI), "split,image_size,layer,delete"},
        {"a video layer", EditorSelection::video(layerV),
         "split,video_adjust,video_crop,remove_background,speed,duplicate,delete"},
        {"a video layer, no features", EditorSelection::video(layerV), "split,video_adjust,video_crop,duplicate,delete",
         true, F()},
        {"a caption line", EditorSelection::caption(0), "caption_edit", true, all, {}, {.captionsOn = true}},
    };
    for (const ListCase& c : cases) {
        ToolsFixture fixture(c.features, c.hidden, c.shape);
        fixture.parts->script = c.script;
        fixture.parts->keyframes = c.keyframes;
        fixture.select(c.selection);
        ASSERT_EQ(fixture.store->selection(), c.selection) << c.what;
        EXPECT_EQ(fixture.shownIDs().join(QLatin1Char(',')), c.ids) << c.what;
        EXPECT_EQ(!fixture.toolbar->backButton()->isHidden(), c.back) << c.what;
        EXPECT_FALSE(fixture.toolbar->strip()) << c.what;
    }
}

TEST(EditorToolsTest, ToolsCarryTheirTitlesAndLooks)
{
    struct Case {
        EditShape shape;
        EditorSelection selection;
        QString id;
        QString title;
        EditorIcon icon;
        EditorTool::Look look;
    };
    const Case cases[] = {
        {{.captionsOn = true}, EditorSelection::none(), "captions", "Captions", EditorIcon::captions,
         EditorTool::Look::on()},
        {{}, EditorSelection::none(), "captions", "Captions", EditorIcon::captions, EditorTool::Look::plain()},
        {{}, EditorSelection::none(), "add", "Add clips", EditorIcon::addClips, EditorTool::Look::plain()},
        {{}, EditorSelection::clip(clipA), "delete", "Delete", EditorIcon::delete_, EditorTool::Look::destructive()},
        {{}, EditorSelection::clip(clipA), "fit", "Fit/Zoom", EditorIcon::crop, EditorTool::Look::plain()},
        {{}, EditorSelection::text(textT), "edit_text", "Edit", EditorIcon::editWords, EditorTool::Look::plain()},
        {{.captionsOn = true}, EditorSelection::caption(0), "caption_edit", "Edit words", EditorIcon::editWords,
         EditorTool::Look::plain()},
        // Background: restore only when every selected item has it removed.
        {{.backgroundRemoved = {clipA}}, EditorSelection::clip(clipA), "restore_background", "Restore Background",
         EditorIcon::restoreBackground, EditorTool::Look::plain()},
        {{.backgroundRemoved = {clipA}}, EditorSelection::clips({clipA, clipB}), "remove_background",
         "Remove Background", EditorIcon::removeBackground, EditorTool::Look::plain()},
        {{.backgroundRemoved = {clipA, layerV}}, EditorSelection::clips({clipA}), "restore_background",
         "Restore Background", EditorIcon::restoreBackground, EditorTool::Look::plain()},
        {{.backgroundRemoved = {layerV}}, EditorSelection::video(layerV), "restore_background", "Restore Background",
         EditorIcon::restoreBackground, EditorTool::Look::plain()},
        {{}, EditorSelection::clips({}), "remove_background", "Remove Background", EditorIcon::removeBackground,
         EditorTool::Look::plain()},
        {{}, EditorSelection::clip(clipA), "extract_audio", "Extract audio", EditorIcon::extractAudio,
         EditorTool::Look::plain()},
    };
    for (const Case& c : cases) {
        ToolsFixture fixture(all, {}, c.shape);
        fixture.select(c.selection);
        const EditorTool* tool = fixture.shown(c.id);
        ASSERT_TRUE(tool) << c.id.toStdString();
        EXPECT_EQ(tool->title, c.title) << c.id.toStdString();
        EXPECT_EQ(tool->icon, c.icon) << c.id.toStdString();
        EXPECT_EQ(tool->look, c.look) << c.id.toStdString();
    }
}

TEST(EditorToolsTest, AClipWithoutSoundOffersADimmedExtractThatStillActs)
{
    ToolsFixture fixture;
    fixture.parts->silentClips = {clipB};
    fixture.select(EditorSelection::clip(clipB));
    const EditorTool* extract = fixture.shown(QStringLiteral("extract_audio"));
    ASSERT_TRUE(extract);
    EXPECT_EQ(extract->look, EditorTool::Look::dimmed(QStringLiteral("No sound")));
    extract->action();
    EXPECT_EQ(fixture.parts->calls, QStringList{QStringLiteral("extractAudio 02")});
}

TEST(EditorToolsTest, ABackgroundJobShowsItsStripUntilItIsDone)
{
    for (const QUuid& item : {clipA, layerV}) {
        ToolsFixture fixture(all, {}, {.backgroundRemoved = {item}});
        fixture.parts->strips[item] = EditorStrip{EditorStrip::Icon::waiting(),
                                                  QStringLiteral("Waiting to remove the background"), {}, {}};
        const EditorSelection selection = item == clipA ? EditorSelection::clip(item) : EditorSelection::video(item);
        fixture.select(selection);
        ASSERT_TRUE(fixture.toolbar->strip());
        EXPECT_EQ(fixture.toolbar->strip()->title, QStringLiteral("Waiting to remove the background"));
        EXPECT_TRUE(fixture.shownIDs().isEmpty());
        EXPECT_FALSE(fixture.toolbar->backButton()->isHidden());

        fixture.parts->strips.clear();
        fixture.tools->refresh();
        EXPECT_FALSE(fixture.toolbar->strip());
        EXPECT_TRUE(fixture.shown(QStringLiteral("restore_background")));
    }
}

TEST(EditorToolsTest, SelectAllNamesItselfClearOnceEverySelectableClipIsPicked)
{
    ToolsFixture fixture;
    fixture.select(EditorSelection::clips({}));
    EXPECT_EQ(fixture.shown(QStringLiteral("select_all"))->title, QStringLiteral("Select all"));
    EXPECT_EQ(fixture.shown(QStringLiteral("select_all"))->icon, EditorIcon::selectAll);

    // Clip A's background is being removed: B and C are all there is to pick.
    fixture.parts->selectable = {clipB, clipC};
    fixture.select(EditorSelection::clips({clipB, clipC}));
    EXPECT_EQ(fixture.shown(QStringLiteral("select_all"))->title, QStringLiteral("Clear"));
    EXPECT_EQ(fixture.shown(QStringLiteral("select_all"))->icon, EditorIcon::clearSelection);

    fixture.select(EditorSelection::clips({clipB}));
    EXPECT_EQ(fixture.shown(QStringLiteral("select_all"))->title, QStringLiteral("Select all"));
}

// MARK: Actions

struct ActionCase {
    EditorSelection selection;
    QString tool;
    QString call;
};

TEST(EditorToolsTest, EachToolReachesItsControllerWithItsItem)
{
    const EditCut cutAB{clipA, clipB};
    const ActionCase cases[] = {
        {EditorSelection::none(), "add", "addClips playhead"},
        {EditorSelection::none(), "captions", "openCaptions"},
        {EditorSelection::none(), "text", "addText"},
        {EditorSelection::none(), "image", "addImage"},
        {EditorSelection::none(), "video", "addVideo"},
        {EditorSelection::none(), "clean_audio", "cleanAudio 01,02,03"},
        {EditorSelection::none(), "format", "format"},
        {EditorSelection::clip(clipB), "split", "splitClip 02"},
        {EditorSelection::clip(clipB), "replace", "replace 02"},
        {EditorSelection::clip(clipB), "delete", "remove 02"},
        {EditorSelection::clip(clipB), "remove_background", "removeBackground 02"},
        {EditorSelection::clip(clipB), "speed", "speed 02"},
        {EditorSelection::clip(clipB), "volume", "volume 02"},
        {EditorSelection::clip(clipB), "clean_audio", "cleanAudio 02"},
        {EditorSelection::clip(clipB), "audio", "clipAudio 02"},
        {EditorSelection::clip(clipB), "fit", "fit 02"},
        {EditorSelection::clip(clipB), "extract_audio", "extractAudio 02"},
        {EditorSelection::clips({clipA, clipC}), "speed", "speed 01,03"},
        {EditorSelection::clips({clipA, clipC}), "volume", "volume 01,03"},
        {EditorSelection::clips({clipA, clipC}), "mute", "mute 01,03"},
        {EditorSelection::clips({clipA, clipC}), "clean_audio", "cleanAudio 01,03"},
        {EditorSelection::clips({clipA, clipC}), "delete", "remove 01,03"},
        {EditorSelection::clips({clipA, clipC}), "remove_background", "removeBackground 01,03"},
        {EditorSelection::cut(cutAB), "overlap", "overlap"},
        {EditorSelection::cut(cutAB), "overlap_all", "overlapAll"},
        {EditorSelection::audio(audioX), "speed", "speed 51"},
        {EditorSelection::audio(audioX), "volume", "volume 51"},
        {EditorSelection::audio(audioX), "delete", "remove 51"},
        {EditorSelection::text(textT), "split", "splitOverlay 21"},
        {EditorSelection::text(textT), "edit_text", "textPanel 21 still"},
        {EditorSelection::text(textT), "layer", "layer 21"},
        {EditorSelection::text(textT), "duplicate", "duplicateText 21"},
        {EditorSelection::text(textT), "delete", "remove 21"},
        {EditorSelection::image(imageI), "split", "splitOverlay 31"},
        {EditorSelection::image(imageI), "image_size", "imageSize 31"},
        {EditorSelection::image(imageI), "layer", "layer 31"},
        {EditorSelection::image(imageI), "delete", "remove 31"},
        {EditorSelection::video(layerV), "split", "splitLayer 41"},
        {EditorSelection::video(layerV), "video_adjust", "adjust 41"},
        {EditorSelection::video(layerV), "video_crop", "crop 41"},
        {EditorSelection::video(layerV), "speed", "layerSpeed 41"},
        {EditorSelection::video(layerV), "duplicate", "duplicateLayer 41"},
        {EditorSelection::video(layerV), "delete", "remove 41"},
        {EditorSelection::caption(0), "caption_edit", "editCaption 0"},
    };
    for (const ActionCase& c : cases) {
        ToolsFixture fixture(all, {}, {.captionsOn = true});
        fixture.select(c.selection);
        fixture.tap(c.tool);
        EXPECT_EQ(fixture.parts->calls, QStringList{c.call}) << c.tool.toStdString() << " → " << c.call.toStdString();
    }
}

TEST(EditorToolsTest, SelectModeActionsWithNothingPickedAskForClipsFirst)
{
    for (const char* id : {"speed", "volume", "mute", "clean_audio", "delete", "remove_background"}) {
        ToolsFixture fixture;
        fixture.select(EditorSelection::clips({}));
        fixture.tap(QString::fromLatin1(id));
        EXPECT_TRUE(fixture.parts->calls.isEmpty()) << id;
        EXPECT_EQ(fixture.haptics->feels, std::vector<VideoFeel>{VideoFeel::failure}) << id;
        EXPECT_EQ(fixture.toast->label()->text(), QStringLiteral("Select clips first")) << id;
        EXPECT_EQ(fixture.store->selection(), EditorSelection::clips({})) << id;
    }
}

TEST(EditorToolsTest, SelectEntersAnEmptySelectModeAndSelectAllToggles)
{
    ToolsFixture fixture;
    fixture.select(EditorSelection::none());
    fixture.tap(QStringLiteral("select"));
    EXPECT_EQ(fixture.parts->calls, QStringList{QStringLiteral("stopPlayback")});
    EXPECT_EQ(fixture.store->selection(), EditorSelection::clips({}));
    EXPECT_EQ(fixture.announcements, QStringList{QStringLiteral("Select mode. Tap clips to select them.")});
    fixture.tools->refresh();
    EXPECT_FALSE(fixture.toolbar->backButton()->isHidden());

    fixture.tap(QStringLiteral("select_all"));
    EXPECT_EQ(fixture.store->selection(), EditorSelection::clips({clipA, clipB, clipC}));
    fixture.tools->refresh();
    fixture.tap(QStringLiteral("select_all"));
    EXPECT_EQ(fixture.store->selection(), EditorSelection::clips({}));
    EXPECT_EQ(fixture.haptics->feels, std::vector<VideoFeel>(3, VideoFeel::step));

    // Every clip busy with its background: the first tap picks the empty set it offers.
    fixture.parts->selectable = {};
    fixture.select(EditorSelection::clips({clipA}));
    fixture.tap(QStringLiteral("select_all"));
    EXPECT_EQ(fixture.store->selection(), EditorSelection::clips({}));
}

TEST(EditorToolsTest, BackClosesAnOpenPanelAndClearsTheSelectionInOneTap)
{
    ToolsFixture fixture;
    fixture.select(EditorSelection::text(textT));
    fixture.parts->activePanel = true;
    fixture.toolbar->backButton()->sendActions(ui::ControlEvent::primaryActionTriggered);
    EXPECT_EQ(fixture.parts->calls, QStringList{QStringLiteral("closePanel")});
    EXPECT_EQ(fixture.store->selection(), EditorSelection::none());
    EXPECT_EQ(fixture.haptics->feels, std::vector<VideoFeel>{VideoFeel::step});
}

TEST(EditorToolsTest, DuplicateMakesACopyThroughTheStoreWithOneSnap)
{
    ToolsFixture fixture;
    fixture.select(EditorSelection::clip(clipB));
    fixture.tap(QStringLiteral("duplicate"));
    ASSERT_EQ(fixture.store->project().clips.size(), 4u);
    EXPECT_EQ(fixture.store->project().clips[2].source, sourceB);
    EXPECT_NE(fixture.store->project().clips[2].id, clipB);
    EXPECT_EQ(fixture.haptics->feels, std::vector<VideoFeel>{VideoFeel::snap});

    // Refused (the clip is gone) or without a host: no copy, no feel.
    fixture.haptics->feels.clear();
    fixture.tools->duplicateClip(uuid(99));
    fixture.parts->editsHost = false;
    fixture.tools->duplicateClip(clipA);
    EXPECT_EQ(fixture.store->project().clips.size(), 4u);
    EXPECT_TRUE(fixture.haptics->feels.empty());
}

TEST(EditorToolsTest, NoOverlapZeroesTheCutThroughTheStoreWithOneDetent)
{
    ToolsFixture fixture;
    const EditCut cut{clipA, clipB};
    ASSERT_TRUE(fixture.store->apply([&](const EditProject& project) {
        return YDVideoEditModel::setCutOverlap(project, cut, fixture.store->sourceDurations(), 0.5, 0.4);
    }));
    fixture.select(EditorSelection::cut(cut));
    fixture.tap(QStringLiteral("overlap_none"));
    const auto overlap = YDVideoEditModel::cutOverlap(fixture.store->project(), cut);
    EXPECT_EQ(overlap.tail, 0);
    EXPECT_EQ(overlap.lead, 0);
    EXPECT_EQ(fixture.haptics->feels, std::vector<VideoFeel>{VideoFeel::detent});

    fixture.parts->clipAudioHost = false;
    fixture.haptics->feels.clear();
    fixture.tools->removeCutOverlap(cut);
    EXPECT_TRUE(fixture.haptics->feels.empty());
}

TEST(EditorToolsTest, ScriptOpensOnlyWhileItHasLinesAndCommitsADragFirst)
{
    ToolsFixture fixture;
    fixture.parts->script = true;
    fixture.select(EditorSelection::none());
    const InteractiveChange drag = fixture.store->beginInteractiveChange();
    fixture.store->updateInteractiveChange(
        drag, [](const EditProject& project) { return project.setVolume({clipA}, 0.5); });
    fixture.tap(QStringLiteral("script"));
    EXPECT_FALSE(fixture.store->hasInteractiveEdits());
    EXPECT_EQ(fixture.parts->calls, QStringList{QStringLiteral("showScript")});

    // The lines were removed after the tools were shown.
    fixture.parts->calls.clear();
    fixture.parts->script = false;
    fixture.tap(QStringLiteral("script"));
    EXPECT_TRUE(fixture.parts->calls.isEmpty());
}

TEST(EditorToolsTest, ActionsOfToolsWhoseOwnerIsGoneDoNothing)
{
    ToolsFixture fixture;
    fixture.select(EditorSelection::clip(clipA));
    const std::vector<EditorTool> tools = fixture.toolbar->shownTools();
    fixture.tools.reset();
    for (const EditorTool& tool : tools)
        tool.action();
    EXPECT_TRUE(fixture.parts->calls.isEmpty());
    EXPECT_EQ(fixture.store->project().clips.size(), 3u);
}

} // namespace
} // namespace YDVideoEditor::test
