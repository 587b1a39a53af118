// Video layers over a real store, sheet host and timeline: adding at the playhead,
// splitting and its refusals, mute memory, the Adjust panel's rows and refresh, the
// speed drag's one refusal, and the crop over a real still.

#include "YDVideoEditor/timeline-gestures/ClipGestureSession.h"
#include "YDVideoEditor/store/EditorMediaLibrary.h"
#include "YDVideoEditor/preview/EditorPreviewView.h"
#include "YDVideoEditor/panels/LayerController.h"
#include "YDVideoEditor/features/crop/PictureCropView.h"
#include "YDVideoEditor/timeline/TimelineView.h"
#include "YDVideoEditor/features/VideoLayers.h"
#include "YDVideoEditor/testing/FolderMediaProvider.h"
#include "YDVideoEditor/testing/PanelsFixture.h"
#include "edit-model/YDVideoEditModel/edits/VideoLayerEdits.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/RunTask.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace YDVideoEditor::test {
namespace {

using YDVideoEditModel::EditVideoLayer;
using YDVideoEditModel::VideoCrop;
using YDVideoEditorCore::VideoFeel;

const QUuid layerL = uuid(50);

// One ten-second clip.
EditProject tenSeconds()
{
    EditProject project;
    project.clips = {EditClip{.id = clipA, .source = sourceA, .inPoint = 0, .outPoint = 10}};
    return project;
}

// Builds a layer of sourceB on track 1, silent and at normal speed unless told otherwise. Its
// length in the edit is (outPoint - inPoint) / speed, so 2 to 8 at speed 2 lasts 3 s. Position,
// width and crop keep the model's defaults.
EditVideoLayer layerAt(const QUuid& id, double start, double inPoint, double outPoint, double speed = 1,
                       double volume = 0)
{
    EditVideoLayer layer;
    layer.id = id;
    layer.source = sourceB;
    layer.start = start;
    layer.inPoint = inPoint;
    layer.outPoint = outPoint;
    layer.speed = speed;
    layer.volume = volume;
    layer.track = 1;
    return layer;
}

// Applies changes as the editor screen does: the video-layer refusal, validation, and
// the refusal's text recorded in place of the toast.
struct ScreenLikeHost : VideoLayersHost {
    std::shared_ptr<EditorStore> store;
    QStringList refusals;
    bool applyChange(const EditorStore::Step& step, bool toStored) override
    {
        // Shared, because the lambda is copied when it becomes a store step; the copy that runs
        // and the code below must still see the same slot.
        auto error = std::make_shared<std::exception_ptr>();
        auto guarded = [this, step, error](const EditProject& current) {
            try {
                EditProject proposed = step(current);
                // Checked before validate(), so a change that breaks both rules is reported with
                // the video-layer refusal and not with the model's error.
                if (auto refusal = videoLayerRefusal(proposed, current))
                    throw VideoLayerRefusalError(*refusal);
                proposed.validate();
                return proposed;
            } catch (...) {
                *error = std::current_exception();
                // Thrown on after being noted, so the store drops the change; returning normally
                // would mean offering it a project.
                throw;
            }
        };
        const bool changed = toStored ? store->applyToStored(guarded) : store->apply(guarded);
        // The store's apply call comes back even when the step threw, so this slot is the only way
        // to learn the reason.
        if (*error) {
            try {
                std::rethrow_exception(*error);
            } catch (const VideoLayerRefusalError& refusal) {
                refusals << videoLayerRefusalMessage(refusal.refusal);
            } catch (const std::exception& other) {
                // Errors from the model itself are kept as well, which is how the split test
                // notices a cut that the model turns down.
                refusals << QString::fromUtf8(other.what());
            }
        }
        return changed;
    }
    // Looks only at the proposed project and ignores the current one, so a project already over
    // the limit is refused any edit that leaves it there.
    std::optional<VideoLayerRefusal> videoLayerRefusal(const EditProject& proposed, const EditProject&) const override
    {
        return proposed.exceedsVideosAtOnce() ? std::optional(VideoLayerRefusal::videosAtOnce) : std::nullopt;
    }
};

struct LayersStage {
    // The timeline is loaded and placed in the context before the controllers are built from that
    // context. The layer order and gesture objects come before the feature, which is handed both.
    explicit LayersStage(EditProject project = tenSeconds()) : stage(QSize(800, 1000), project)
    {
        host->store = stage.store;
        timeline = new TimelineView(stage.context.theme, stage.root->view());
        timeline->reload(stage.store->project(), EditorSelection::none());
        stage.context.timeline = timeline;
        layerOrder = std::make_shared<LayerController>(stage.context, stage.host.get());
        gestures = std::make_shared<ClipGestureSession>(stage.context);
        layers = std::make_shared<VideoLayers>(stage.context, stage.host.get(), layerOrder, gestures);
        layers->host = host;
    }
    ~LayersStage()
    {
        // Closed while the feature and the store are still alive, because dismissing a panel can
        // make the feature finish its work, as the crop tests show.
        stage.host->closeActivePanel();
        ui::test::drainAndDelete();
    }
    void playheadAt(double time)
    {
        // Reloaded first, so the time is set on a timeline that shows the store's current project.
        timeline->reload(stage.store->project(), stage.store->selection());
        timeline->setPlayheadTime(time);
    }
    // Returns a copy, so call it again after each change. The id must be in the project: the
    // result of the lookup is dereferenced without a check.
    EditVideoLayer layer(const QUuid& id) const { return *YDVideoEditModel::videoLayer(stage.store->project(), id); }

    PanelsStage stage;
    std::shared_ptr<ScreenLikeHost> host = std::make_shared<ScreenLikeHost>();
    TimelineView* timeline = nullptr;
    std::shared_ptr<LayerController> layerOrder;
    std::shared_ptr<ClipGestureSession> gestures;
    std::shared_ptr<VideoLayers> layers;
};

TEST(VideoLayers, PlacedAtTheTimeKeptInsideTheEditSilentAndCentred)
{
    struct Case {
        double time, duration, start, length;
    };
    // A video needs at least 0.05 s of edit, so a playhead at 9.98 in ten seconds moves back to
    // 9.95. At 4 a 30 s source is cut to the 6 s that remain, and at 2 a 3 s source fits whole.
    for (const Case& c : {Case{9.98, 30, 9.95, 0.05}, Case{4, 30, 4, 6}, Case{2, 3, 2, 3}}) {
        LayersStage stage;
        const int before = stage.stage.undoSteps();
        stage.layers->place({uuid(60), QStringLiteral("B-roll"), c.duration, {}}, c.time);
        const auto& videos = stage.stage.store->project().videos;
        ASSERT_EQ(videos.size(), 1u) << c.time;
        const EditVideoLayer& added = videos[0];
        EXPECT_NEAR(added.start, c.start, 1e-9) << c.time;
        EXPECT_NEAR(added.outPoint - added.inPoint, c.length, 1e-9) << c.time;
        EXPECT_EQ(added.volume, 0);
        EXPECT_EQ(added.x, 0.5);
        EXPECT_EQ(added.y, 0.5);
        EXPECT_EQ(added.width, 1);
        EXPECT_FALSE(added.fillsFrame);
        // The insert and its selection must cost the user a single undo.
        EXPECT_EQ(stage.stage.undoSteps(), before + 1);
        EXPECT_EQ(stage.stage.store->selection(), EditorSelection::video(added.id));
        EXPECT_EQ(stage.stage.toastText(), QStringLiteral("Video added · sound off"));
        EXPECT_EQ(stage.stage.haptics->count(VideoFeel::snap), 1);
    }
}

TEST(VideoLayers, AddingNeedsClipsAndTheFeatures)
{
    {
        LayersStage stage(EditProject{});
        stage.layers->addVideo();
        EXPECT_EQ(stage.stage.toastText(), QStringLiteral("Add a clip first"));
        EXPECT_EQ(stage.stage.haptics->count(VideoFeel::failure), 1);
    }
    {
        LayersStage stage(EditProject{});
        stage.stage.context.configuration.hiddenFeatures = VideoEditorFeatures::videoLayers;
        // Built again because the stage's own feature was made before videoLayers was hidden in
        // the context.
        stage.layers = std::make_shared<VideoLayers>(stage.stage.context, stage.stage.host.get(), stage.layerOrder,
                                                     stage.gestures);
        stage.layers->addVideo();
        // The edit is empty here too, so silence shows that the hidden feature is checked before
        // the clips; otherwise the failure feel would have played.
        EXPECT_TRUE(stage.stage.haptics->played.empty());
    }
}

TEST(VideoLayers, SplitNeedsThePlayheadOverTheVideo)
{
    // split means the cut succeeds. modelRefuses means the playhead counts as over the video but
    // the cut itself is turned down, which arrives through the host and not as the playhead toast.
    struct Case {
        double playhead;
        bool split;
        bool modelRefuses;
    };
    // The layer spans 2 s to 6 s.
    for (const Case& c : {Case{4, true, false}, Case{6, false, false}, Case{6 - 1e-7, false, false},
                          Case{1.5, false, false}, Case{2.01, false, true}}) {
        // At 4 the layer is cut in two. At 6 the playhead is on the end, and 1e-7 before it is
        // treated the same way, so rounding can't leave a sliver. 1.5 lies before the layer. 2.01
        // is over it, but would leave a first part of only 0.01 s, which the model refuses.
        EditProject project = tenSeconds();
        project.videos = {layerAt(layerL, 2, 0, 4)};
        LayersStage stage(project);
        stage.playheadAt(c.playhead);
        stage.layers->split(layerL);
        const auto& videos = stage.stage.store->project().videos;
        EXPECT_EQ(videos.size(), c.split ? 2u : 1u) << c.playhead;
        if (c.split) {
            // The later part is the one left selected after a cut.
            EXPECT_EQ(stage.stage.store->selection(), EditorSelection::video(videos[1].id));
            EXPECT_EQ(stage.stage.haptics->count(VideoFeel::cut), 1);
        } else if (c.modelRefuses) {
            EXPECT_EQ(stage.host->refusals.size(), 1) << c.playhead;
        } else {
            EXPECT_EQ(stage.stage.toastText(), QStringLiteral("Move the playhead over the video")) << c.playhead;
            EXPECT_EQ(stage.stage.haptics->count(VideoFeel::failure), 1);
        }
    }
}

TEST(VideoLayers, UnmuteBringsBackTheLastVolumeHeard)
{
    struct Case {
        double start;
        std::vector<double> volumes; // after each toggle
    };
    // From 0.8 the toggles give 0, then 0.8 again, then 0. A layer that starts silent has no
    // volume to remember, so its first toggle goes to 1.0.
    for (const Case& c : {Case{0.8, {0, 0.8, 0}}, Case{0, {1.0, 0}}}) {
        EditProject project = tenSeconds();
        project.videos = {layerAt(layerL, 0, 0, 4, 1, c.start)};
        LayersStage stage(project);
        for (double expected : c.volumes) {
            stage.layers->toggleMute(layerL);
            EXPECT_DOUBLE_EQ(stage.layer(layerL).volume, expected) << c.start;
        }
    }
}

TEST(VideoLayers, AdjustPanelFollowsTheVolumeAndClosesWhenTheLayerGoes)
{
    EditProject project = tenSeconds();
    project.videos = {layerAt(layerL, 0, 0, 4, 1, 0)};
    LayersStage stage(project);
    stage.layers->openAdjust(layerL);
    EditorPanelController* panel = stage.stage.host->activePanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->panelTitle(), std::optional<QString>(QStringLiteral("Adjust")));
    // The layer starts at volume 0, so the button offers the opposite.
    EXPECT_EQ(rowOf<PanelSectionRow>(panel)->actionButton()->accessibilityLabel(), QStringLiteral("Unmute"));
    // Layer order rows follow a "Layer" section.
    EXPECT_EQ(rowOf<PanelSectionRow>(panel, 2)->titleLabel()->text().toLower(), QStringLiteral("layer"));

    const int before = stage.stage.undoSteps();
    // The drag passes through 1.0 and ends at 1.5; only the last value stays, and the whole drag
    // is one undo step.
    dragSlider(rowOf<PanelSliderRow>(panel), {1.0, 1.5});
    EXPECT_NEAR(stage.layer(layerL).volume, 1.5, 0.03);
    EXPECT_EQ(stage.stage.undoSteps(), before + 1);
    // The slider feeds the mute memory too, so muting after this drag and unmuting again would
    // return to the dragged volume. It is compared with the stored value, as the slider lands only
    // near 1.5.
    EXPECT_NEAR(stage.layers->unmutedVolumes().value(layerL), stage.layer(layerL).volume, 1e-12);
    EXPECT_EQ(rowOf<PanelSectionRow>(stage.stage.host->activePanel())->actionButton()->accessibilityLabel(),
              QStringLiteral("Mute"));

    rowOf<PanelToggleRow>(stage.stage.host->activePanel())->onChange(true);
    EXPECT_TRUE(stage.layer(layerL).fillsFrame);

    // The new project has no video layers, so the open panel has lost its subject and must close
    // itself on refresh.
    stage.stage.store->replaceProject(tenSeconds(), smallSources());
    stage.stage.host->activePanel()->refresh();
    ui::test::drainEvents();
    EXPECT_EQ(stage.stage.host->activePanel(), nullptr);
}

TEST(VideoLayers, DuplicateIntoAFourthVideoAtOnceIsRefused)
{
    EditProject project = tenSeconds();
    // All three layers cover 0 s to 4 s, which is exactly the limit, so a copy anywhere over them
    // would be a fourth.
    project.videos = {layerAt(uuid(51), 0, 0, 4), layerAt(uuid(52), 0, 0, 4), layerAt(layerL, 0, 0, 4)};
    LayersStage stage(project);
    stage.stage.store->select(EditorSelection::video(layerL));
    stage.layers->duplicate(layerL);
    EXPECT_EQ(stage.stage.store->project().videos.size(), 3u);
    EXPECT_EQ(stage.host->refusals, QStringList{QStringLiteral("Up to 3 videos can show at once.")});
    // The refused copy must not take the selection either, or it would point at a layer that was
    // never stored.
    EXPECT_EQ(stage.stage.store->selection(), EditorSelection::video(layerL));
}

TEST(VideoLayers, ASpeedDragIntoARefusalToastsOnceAndKeepsTheLastGoodSpeed)
{
    // Three layers from 5 s; the fourth ends before them at speed 1 but not at 0.5.
    EditProject project = tenSeconds();
    // The three fill 5 s to 8 s. The dragged layer has 4 s of source: at its first speed of 4 it
    // lasts 1 s, at 1.0 it ends at 4 s and overlaps nothing, at 0.5 it lasts 8 s and would be the
    // fourth video from 5 s on.
    project.videos = {layerAt(uuid(51), 5, 0, 3), layerAt(uuid(52), 5, 0, 3), layerAt(uuid(53), 5, 0, 3),
                      layerAt(layerL, 0, 0, 4, 4)};
    LayersStage stage(project);
    stage.layers->openSpeed(layerL);
    EditorPanelController* panel = stage.stage.host->activePanel();
    ASSERT_NE(panel, nullptr);
    const int before = stage.stage.undoSteps();
    // Both drags pass 1.0 and then two refused speeds, 0.5 and 0.3, so a toast for each refused
    // value would show up as four limit feels.
    for (int drag = 0; drag < 2; ++drag)
        dragSlider(rowOf<PanelSliderRow>(stage.stage.host->activePanel()), {1.0, 0.5, 0.3});
    EXPECT_NEAR(stage.layer(layerL).speed, 1.0, 0.02);
    // The second drag ends at the speed already stored, so it adds no undo step of its own.
    EXPECT_EQ(stage.stage.undoSteps(), before + 1);
    // One toast and one limit feel per drag.
    EXPECT_EQ(stage.stage.haptics->count(VideoFeel::limit), 2);
    EXPECT_EQ(stage.stage.toastText(), QStringLiteral("Up to 3 videos can show at once."));
    // Released, the slider shows the stored speed again.
    auto* slider = rowOf<PanelSliderRow>(stage.stage.host->activePanel());
    // The thumb was let go at a refused speed, so it has to move back; its position is turned into
    // a speed through the slider's own scale before comparing.
    EXPECT_NEAR(slider->scale().value(slider->position()), stage.layer(layerL).speed, 0.02);

    // A preset is one change; a refused one leaves the speed.
    rowOf<PanelSegmentRow>(stage.stage.host->activePanel())->onSelect(0); // 0.5×
    EXPECT_NEAR(stage.layer(layerL).speed, 1.0, 0.02);
    // The single entry comes from the preset. The refused drag values never reached applyChange,
    // which would have recorded them, so the drag reports its refusal by another route.
    EXPECT_EQ(stage.host->refusals.size(), 1);
}

TEST(VideoLayers, SpeedTextAndSourceTimes)
{
    EditProject project = tenSeconds();
    project.videos = {layerAt(layerL, 0, 2, 8, 2)};
    LayersStage stage(project);
    // 6 s of source at double speed lasts 3.0 s. The next line asks for an id that isn't in the
    // project and gets an empty text.
    EXPECT_EQ(stage.layers->speedText(layerL), QStringLiteral("2× · 3.0s"));
    EXPECT_EQ(stage.layers->speedText(uuid(99)), QString());

    struct Case {
        double start, inPoint, outPoint, speed, playhead, source;
    };
    // Time inside the layer is scaled by its speed: at playhead 3 the source time is 1 + (3 - 1) ×
    // 1.5 = 4. The layer runs from 1 s to 1 + 6 / 1.5 = 5 s; before it, at 0.5, and on its end, at
    // 5, the answer is the inPoint, 1.
    for (const Case& c : {Case{1, 1, 7, 1.5, 3, 4}, Case{1, 1, 7, 1.5, 0.5, 1}, Case{1, 1, 7, 1.5, 5, 1}})
        EXPECT_NEAR(VideoLayers::sourceTime(layerAt(layerL, c.start, c.inPoint, c.outPoint, c.speed), c.playhead),
                    c.source, 1e-9)
            << c.playhead;
}

// Adds a real media file, a loaded library and a preview to the layers stage, because cropping
// draws a still of the video over the preview.
class VideoLayerCropTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto provider = std::make_shared<testing::FolderMediaProvider>(folder.path());
        media::testing::writeTestMedia(provider->pathFor(sourceB),
                                       {.width = 320, .height = 180, .frameCount = 180, .frameNumberBars = true});
        library = EditorMediaLibrary::make(provider, nullptr);
        // Loading is asynchronous and is run to its end here, so the source is ready before a crop
        // asks for its picture.
        runtime::test::runTask([l = library] { return l->loadSources({sourceB}); });
        EditProject project = tenSeconds();
        // The second layer shows the same source over the same time, so a test can switch from one
        // crop to another.
        project.videos = {layerAt(layerL, 0, 0, 6), layerAt(uuid(51), 0, 0, 6)};
        stage = std::make_unique<LayersStage>(project);
        stage->stage.context.library = library;
        preview = new EditorPreviewView(stage->stage.context.theme, stage->stage.root->view());
        ui::setFrame(preview, QRectF(0, 60, 440, 560));
        preview->show();
        stage->stage.context.preview = preview;
        // The stage built its feature before the library and preview were in the context, so a new
        // one is made now. The host has to be given again, since it belonged to the replaced
        // object.
        stage->layers = std::make_shared<VideoLayers>(stage->stage.context, stage->stage.host.get(),
                                                      stage->layerOrder, stage->gestures);
        stage->layers->host = stage->host;
    }
    void TearDown() override
    {
        // The stage and its feature go before the library they use.
        stage.reset();
        library.reset();
    }

    QTemporaryDir folder;
    std::shared_ptr<EditorMediaLibrary> library;
    std::unique_ptr<LayersStage> stage;
    EditorPreviewView* preview = nullptr;
};

TEST_F(VideoLayerCropTest, ResetAndDismissStoresTheWholePicture)
{
    EditProject project = stage->stage.store->project();
    // Starts from a stored crop, so that a reset has something to change.
    project = YDVideoEditModel::setVideoLayerCrop(project, layerL, VideoCrop(0.2, 0.1, 0, 0));
    stage->stage.store->replaceProject(project, smallSources());
    stage->layers->openCrop(layerL);
    ASSERT_NE(stage->layers->cropView(), nullptr);
    EXPECT_EQ(stage->layers->cropView()->parentWidget(), preview);
    stage->layers->resetCrop();
    // Counted after the reset, so the one new step below comes from dismissing the panel: the crop
    // is kept in its view until then.
    const int before = stage->stage.undoSteps();
    stage->stage.host->closeActivePanel();
    ui::test::drainEvents();
    EXPECT_EQ(stage->layers->cropView(), nullptr);
    EXPECT_EQ(stage->layer(layerL).crop, VideoCrop{});
    EXPECT_EQ(stage->stage.undoSteps(), before + 1);
}

TEST_F(VideoLayerCropTest, UntouchedSwitchedOrClosedCropsStoreNothing)
{
    const int before = stage->stage.undoSteps();
    // Untouched, then dismissed.
    stage->layers->openCrop(layerL);
    // Dismissing stores a crop only if it was changed, so opening one just to look costs no undo
    // step.
    stage->stage.host->closeActivePanel();
    ui::test::drainEvents();
    // Reset, then another layer's crop opened: the first is dropped.
    stage->layers->openCrop(layerL);
    stage->layers->cropView()->resetCrop();
    stage->layers->openCrop(uuid(51));
    ASSERT_NE(stage->layers->cropView(), nullptr);
    // The editor closing.
    stage->layers->cropView()->resetCrop();
    // Ends the crop without storing it, unlike closing the panel, which keeps a changed one.
    stage->layers->endCrop(std::nullopt);
    EXPECT_EQ(stage->layers->cropView(), nullptr);
    // One count covers all three ways out, so a stray step from any of them fails here.
    EXPECT_EQ(stage->stage.undoSteps(), before);
}

TEST_F(VideoLayerCropTest, CropOverARealStill)
{
    // 4 s lies inside the layer's 0 s to 6 s, so there is a frame to fetch.
    stage->playheadAt(4);
    stage->layers->openCrop(layerL);
    ASSERT_NE(stage->layers->cropView(), nullptr);
    // The still arrives from the generator's thread and replaces the placeholder.
    PictureCropView* view = stage->layers->cropView();
    // Grabbed before the event loop runs again, while the view should still show its placeholder.
    // The wait then compares pixels and gives up after 20 s, as decoding time varies.
    const QImage placeholder = view->grab().toImage();
    EXPECT_TRUE(runtime::test::runUntil([&] { return view->grab().toImage() != placeholder; }, std::chrono::seconds(20)));
    const QImage shot = stage->stage.window.grab().toImage();
    EXPECT_FALSE(ui::test::isBlank(shot));
    ui::test::saveScreenshot(shot, QStringLiteral("video-layer-crop"));
}

} // namespace
} // namespace YDVideoEditor::test
