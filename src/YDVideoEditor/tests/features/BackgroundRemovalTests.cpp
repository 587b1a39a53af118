#include "YDVideoEditor/features/BackgroundRemoval.h"
#include "YDVideoEditor/store/look/EditorSuggestionCard.h"
#include "YDVideoEditor/testing/PanelsFixture.h"
#include "YDVideoEditor/tests/features/FakeCutouts.h"
#include "edit-model/YDVideoEditModel/OverlayEdits.h"
#include "platform/runtime/testing/EventLoop.h"

#include <gtest/gtest.h>

namespace YDVideoEditor::test {
namespace {

using YDVideoEditModel::EditImage;
using YDVideoEditorCore::CutoutProgress;
using YDPlatformInterface::DeviceWords;
using YDVideoEditorCore::VideoFeel;

struct RecordingRemovalHost : BackgroundRemovalHost {
    StoreChanges changes;
    int toolRefreshes = 0;
    explicit RecordingRemovalHost(std::shared_ptr<EditorStore> store) : changes{std::move(store), {}} {}
    bool applyChange(const EditorStore::Step& step) override { return changes.apply(step); }
    void refreshTools() override { ++toolRefreshes; }
};

EditProject cutOut(EditProject project, const QSet<QUuid>& ids)
{
    return BackgroundRemoval::setRemoveBackground(project, true, ids);
}

struct RemovalStage {
    explicit RemovalStage(EditProject project = cutOut(smallEdit(), {clipA, clipB}),
                          DeviceWords words = DeviceWords::mac)
        : stage(QSize(800, 1000), project)
    {
        for (const QUuid& source : {sourceA, sourceB, sourceC})
            sources[source] = YDVideoEditorCore::LoadedSource{.duration = 10};
        stage.context.configuration.deviceWords = words;
        queue = std::make_shared<CutoutQueue>(
            maker, [this]() -> const YDVideoEditorCore::LoadedSources& { return sources; }, work);
        card = new EditorSuggestionCard(stage.context.theme, stage.root->view());
        BackgroundRemoval::configureCard(card);
        removal = std::make_shared<BackgroundRemoval>(stage.context, queue, card, std::weak_ptr<Transport>());
        removal->host = host;
        queue->onChange = [w = std::weak_ptr<BackgroundRemoval>(removal)] {
            if (auto r = w.lock())
                r->queueChanged();
        };
        queue->onFinish = [w = std::weak_ptr<BackgroundRemoval>(removal)](const QSet<QUuid>& ids) {
            if (auto r = w.lock())
                r->cutoutsFinished(ids);
        };
        queue->start();
        queue->update(stage.store->project());
        settle();
    }
    ~RemovalStage()
    {
        queue->stop();
        maker->endAll();
        settle();
        ui::test::drainAndDelete();
    }
    void settle() { runtime::test::drainEvents(6); }
    void progress(const CutoutProgress& value)
    {
        maker->jobs.back().progress(value);
        settle();
    }

    PanelsStage stage;
    YDVideoEditorCore::LoadedSources sources;
    std::shared_ptr<FakeMaking> maker = std::make_shared<FakeMaking>();
    std::shared_ptr<RecordingWork> work = std::make_shared<RecordingWork>();
    std::shared_ptr<CutoutQueue> queue;
    std::shared_ptr<RecordingRemovalHost> host = std::make_shared<RecordingRemovalHost>(stage.store);
    EditorSuggestionCard* card = nullptr;
    std::shared_ptr<BackgroundRemoval> removal;
};

struct StripText {
    QString title;
    QString detail;
    QStringList actions; // ids, the primary one marked with a star
};

std::optional<StripText> texts(const std::optional<EditorStrip>& strip)
{
    if (!strip)
        return std::nullopt;
    StripText text{strip->title, strip->detail, {}};
    for (const auto& action : strip->actions)
        text.actions << action.id + (action.isPrimary ? QStringLiteral("*") : QString());
    return text;
}

TEST(BackgroundRemoval, TheStripFollowsTheQueueState)
{
    struct Case {
        const char* name;
        DeviceWords words;
        std::function<void(RemovalStage&)> drive;
        QUuid item;
        std::optional<StripText> expected;
    };
    const std::vector<Case> cases = {
        {"working without an estimate", DeviceWords::mac,
         [](RemovalStage& s) { s.progress(CutoutProgress::working(0.5)); }, clipA,
         StripText{"Removing background… 50%", "You can keep editing other clips.", {"cancel"}}},
        {"working with seconds left cut down", DeviceWords::mac,
         [](RemovalStage& s) { s.progress(CutoutProgress::working(0.5, 83.9)); }, clipA,
         StripText{"Removing background… 50%", "About 83 s left. You can keep editing other clips.", {"cancel"}}},
        {"cool-down pause on the computer", DeviceWords::mac,
         [](RemovalStage& s) {
             s.progress(CutoutProgress::working(0.2));
             s.progress(CutoutProgress::paused());
         },
         clipA, StripText{"Paused while your Mac cools down", "It carries on by itself. 20% done.", {"cancel"}}},
        {"cool-down pause on the phone", DeviceWords::iPhone,
         [](RemovalStage& s) { s.progress(CutoutProgress::paused()); }, clipA,
         StripText{"Paused while your iPhone cools down", "It carries on by itself. 0% done.", {"cancel"}}},
        {"waiting behind another", DeviceWords::mac, [](RemovalStage&) {}, clipB,
         StripText{"Waiting to remove the background", "It starts when the one in progress is done.", {"cancel"}}},
        {"storage full on the computer", DeviceWords::mac,
         [](RemovalStage& s) {
             s.maker->fail(0, CutoutFailure::Code::storageFull);
             s.settle();
         },
         clipA,
         StripText{"Couldn't remove the background",
                   "Not enough space on this Mac. Free up some space and try again.", {"keep", "retry*"}}},
        {"no person", DeviceWords::mac,
         [](RemovalStage& s) {
             s.maker->fail(0, CutoutFailure::Code::noPerson);
             s.settle();
         },
         clipA, StripText{"Couldn't remove the background", "No one was found in this clip.", {"keep", "retry*"}}},
        {"done shows nothing", DeviceWords::mac,
         [](RemovalStage& s) {
             s.maker->succeed(0);
             s.settle();
         },
         clipA, std::nullopt},
        {"no need shows nothing", DeviceWords::mac, [](RemovalStage&) {}, clipC, std::nullopt},
    };
    for (const Case& c : cases) {
        RemovalStage stage(cutOut(smallEdit(), {clipA, clipB}), c.words);
        ASSERT_EQ(stage.maker->jobs.size(), 1u) << c.name;
        c.drive(stage);
        const auto got = texts(stage.removal->strip(c.item));
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.name;
        if (!got)
            continue;
        EXPECT_EQ(got->title, c.expected->title) << c.name;
        EXPECT_EQ(got->detail, c.expected->detail) << c.name;
        EXPECT_EQ(got->actions, c.expected->actions) << c.name;
    }
}

TEST(BackgroundRemoval, CancelAndKeepRestoreTheBackground)
{
    struct Case {
        const char* action;
        bool fail;
        QString toast;
    };
    for (const Case& c : {Case{"cancel", false, "Stopped. The clip keeps its background."}, Case{"keep", true, ""}}) {
        RemovalStage stage;
        if (c.fail) {
            stage.maker->fail(0, CutoutFailure::Code::other);
            stage.settle();
        }
        const auto strip = stage.removal->strip(clipA);
        ASSERT_TRUE(strip) << c.action;
        for (const auto& action : strip->actions)
            if (action.id == c.action)
                action.action();
        EXPECT_FALSE(stage.stage.store->project().clips[0].removeBackground) << c.action;
        EXPECT_EQ(stage.stage.haptics->count(VideoFeel::step), 1) << c.action;
        EXPECT_EQ(stage.stage.toastText(), c.toast) << c.action;
    }
}

TEST(BackgroundRemoval, BusyClipsLeaveTheSelection)
{
    RemovalStage stage(smallEdit());
    stage.stage.store->select(EditorSelection::clips({clipA, clipB, clipC}));
    stage.removal->apply(true, {clipB});
    EXPECT_EQ(stage.stage.haptics->count(VideoFeel::snap), 1);
    stage.queue->update(stage.stage.store->project());
    stage.settle();
    EXPECT_EQ(stage.removal->selectableClips(), (QSet<QUuid>{clipA, clipC}));
    EXPECT_EQ(stage.stage.store->selection(), EditorSelection::clips({clipA, clipC}));
    EXPECT_GT(stage.host->toolRefreshes, 0);
}

TEST(BackgroundRemoval, FinishedCutoutsToastUnlessSelectedAndSuggestAPictureBehind)
{
    struct Case {
        const char* name;
        EditorSelection selection;
        bool toast;
    };
    for (const Case& c : {Case{"another item selected", EditorSelection::none(), true},
                          Case{"the finished clip selected", EditorSelection::clip(clipA), false}}) {
        RemovalStage stage(cutOut(smallEdit(), {clipA}));
        stage.stage.store->select(c.selection);
        stage.progress(CutoutProgress::working(0.5));
        stage.maker->succeed(0);
        stage.settle();
        EXPECT_EQ(stage.stage.toastText() == QStringLiteral("Background removed"), c.toast) << c.name;
        EXPECT_EQ(stage.stage.haptics->count(VideoFeel::done), c.toast ? 1 : 0) << c.name;
        EXPECT_EQ(stage.card->subject(), std::optional(clipA)) << c.name;
    }
}

TEST(BackgroundRemoval, SuggestionsNeedLayersImagesAndNothingBehind)
{
    EditImage behind(uuid(40), uuid(41), 0.5, 1.5, 0.5, 0.5, 1);
    EditImage later(uuid(42), uuid(43), 2.5, 3, 0.5, 0.5, 1);
    struct Case {
        const char* name;
        VideoEditorFeatures hidden;
        std::optional<EditImage> image;
        bool declined;
        bool suggested;
    };
    const std::vector<Case> cases = {
        {"plain", {}, std::nullopt, false, true},
        {"images hidden", VideoEditorFeatures::images, std::nullopt, false, false},
        {"layers hidden", VideoEditorFeatures::layers, std::nullopt, false, false},
        {"an overlay behind overlaps", {}, behind, false, false},
        {"an overlay behind another clip", {}, later, false, true},
        {"declined before", {}, std::nullopt, true, false},
    };
    for (const Case& c : cases) {
        EditProject project = cutOut(smallEdit(), {clipA});
        if (c.image)
            project = YDVideoEditModel::addingImage(project, *c.image).moveLayerToNewTrack(c.image->id, -1);
        RemovalStage stage(project);
        stage.stage.context.configuration.hiddenFeatures = c.hidden;
        stage.removal = std::make_shared<BackgroundRemoval>(stage.stage.context, stage.queue, stage.card,
                                                            std::weak_ptr<Transport>());
        stage.maker->succeed(0);
        stage.settle();
        if (c.declined) {
            stage.card->setSubject(clipA);
            stage.removal->declineSuggestion();
            EXPECT_FALSE(stage.card->subject()) << c.name;
        }
        EXPECT_EQ(stage.removal->shouldSuggest(clipA), c.suggested) << c.name;
    }
}

TEST(BackgroundRemoval, AnOverlayAddedBehindGoesUnderTheVideoAndEndsTheSuggestion)
{
    // An overlay already behind the video on another part of the timeline.
    EditImage earlier(uuid(50), uuid(51), 2.5, 3, 0.5, 0.5, 1);
    EditProject project = cutOut(smallEdit(), {clipA});
    project = YDVideoEditModel::addingImage(project, earlier).moveLayerToNewTrack(earlier.id, -1);
    RemovalStage stage(project);
    stage.maker->succeed(0);
    stage.settle();
    ASSERT_TRUE(stage.removal->shouldSuggest(clipA));

    EditImage picture(uuid(60), uuid(61), 0, 2, 0.5, 0.5, 1);
    picture.fillsFrame = true;
    ASSERT_TRUE(stage.host->applyChange(
        [&](const EditProject& p) { return BackgroundRemoval::addOverlayBehind(p, picture); }));
    const EditProject& after = stage.stage.store->project();
    EXPECT_EQ(after.layerItem(picture.id)->track, -1);
    EXPECT_EQ(after.layerItem(earlier.id)->track, -2);
    EXPECT_FALSE(stage.removal->shouldSuggest(clipA));
}

} // namespace
} // namespace YDVideoEditor::test
