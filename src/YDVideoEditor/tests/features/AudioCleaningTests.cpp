/*
 * Drives AudioCleaning through its panel, its setters and its cleaning runs, with a fake cleaner
 * that holds a request open until the test answers it. CleaningStage builds the edit, store, panel
 * host and player, and replaces the two hooks clean and loadedSource so that no media is read. The
 * usual path is to change the edit in the store, call refresh(), call settle(n) until the fake
 * holds n requests, answer with finish or fail, then settle again before checking what was kept.
 * Answers arrive through main-thread work, so a result checked without that second settle may not
 * be there yet.
 */
#include "YDVideoEditor/features/AudioCleaning.h"
#include "YDVideoEditor/playback/EditorPlayback.h"
#include "YDVideoEditor/testing/PanelsFixture.h"
#include "platform/player/Player.h"
#include "platform/runtime/Continuation.h"
#include "platform/runtime/testing/EventLoop.h"

#include <gtest/gtest.h>

namespace YDVideoEditor::test {
namespace {

using YDVideoEditModel::LevelTarget;
using YDVideoEditorCore::AudioVariant;
using YDVideoEditorCore::CleanedAudioTrack;
using YDVideoEditorCore::VideoFeel;

// A cleaner that answers only when the test says so, recording every request.
struct FakeCleaner {
    // One open request. The continuation belongs to the coroutine suspended in the clean hook, and
    // answered tells the stage's destructor which ones still wait.
    struct Call {
        AudioVariant variant;
        runtime::Continuation<CleanedAudioTrack> answer;
        std::function<void(double)> progress;
        bool answered = false;
    };
    // Only appended to, so an index is the order of the requests and keeps its meaning for the
    // whole test.
    std::vector<Call> calls;
    // Holds source ids, not clip ids. It is looked up at every loadedSource call, so a test can
    // clear it midway to let a source finish loading.
    QSet<QUuid> loading; // sources whose media is not loaded yet
    QSet<QUuid> silent;  // sources without sound

    // Marks the request before resuming it, so the destructor does not answer it a second time. An
    // index that was not requested yet throws from at().
    void finish(std::size_t index)
    {
        calls.at(index).answered = true;
        calls.at(index).answer.resume(CleanedAudioTrack{});
    }
    // The error comes out of the co_await in the clean hook, so the cleaning run meets it as an
    // exception from its task, not as an empty track.
    void fail(std::size_t index)
    {
        calls.at(index).answered = true;
        calls.at(index).answer.resumeThrowing(std::runtime_error("unreadable"));
    }
};

// Counts notifications, so a test can tell one stored result (1) from a stopped run (0).
struct RecordingHost : AudioCleaningHost {
    int changes = 0;
    void cleanedAudioChanged() override { ++changes; }
};

struct CleaningStage {
    explicit CleaningStage(EditProject project = smallEdit(), VideoEditorFeatures features = VideoEditorFeatures::all)
        : stage(QSize(800, 1000), project)
    {
        // Features and playback go into the context before AudioCleaning is built from it, so it
        // finds them whether it keeps a copy or a reference.
        stage.context.configuration.features = features;
        stage.context.playback = std::make_shared<EditorPlayback>(std::make_shared<player::Player>());
        cleaning = std::make_shared<AudioCleaning>(stage.context, stage.host.get());
        cleaning->host = host;
        // The parameters are taken by value and live in the coroutine frame, but the captured fake
        // lives in the closure. The closure must therefore exist when the body runs; nothing after
        // the suspension reads it.
        cleaning->clean = [fake = fake](std::shared_ptr<media::Asset>, AudioVariant variant,
                                        std::function<void(double)> progress) -> runtime::Task<CleanedAudioTrack> {
            co_return co_await runtime::withContinuation<CleanedAudioTrack>(
                [&](runtime::Continuation<CleanedAudioTrack> answer) {
                    fake->calls.push_back({variant, answer, progress});
                });
        };
        // Three outcomes: no value while the source is loading, a source without an audio track
        // when it is silent, and otherwise one with a track. Loading is tested first, so it wins
        // for an id in both sets.
        cleaning->loadedSource = [fake = fake](const QUuid& id) -> std::optional<YDVideoEditorCore::LoadedSource> {
            if (fake->loading.contains(id))
                return std::nullopt;
            YDVideoEditorCore::LoadedSource source;
            if (!fake->silent.contains(id))
                source.audioTrack = std::make_shared<media::AssetTrack>();
            return source;
        };
    }
    ~CleaningStage()
    {
        // Stopping comes first, so the answers given below are not stored and do not reach the
        // host.
        cleaning->stop();
        // Unanswered requests are answered so no task is left waiting.
        for (std::size_t i = 0; i < fake->calls.size(); ++i)
            if (!fake->calls[i].answered)
                fake->finish(i);
        // Runs the resumed work while the stage, fake and host still exist; members are destroyed
        // only after this body ends.
        ui::test::drainAndDelete();
    }

    // The value is a fraction, 0.5 being shown as 50%. This changes the edit without calling
    // refresh(), which tests do themselves when they want a run.
    void setDenoise(const QSet<QUuid>& ids, double value)
    {
        stage.store->apply([&](const EditProject& p) { return p.setDenoise(ids, value); });
    }
    // Runs main-thread work until the fake has `count` requests, then what that work
    // queued.
    void settle(std::size_t count)
    {
        // The count is the total since the stage was built. After finish(0), settle(1) is met at
        // once and only drains events, which is what lets the answer take effect.
        runtime::test::runUntil([&] { return fake->calls.size() >= count; });
        runtime::test::drainEvents();
    }

    // Declared first and so destroyed last: cleaning holds a plain pointer to this stage's host
    // and is released before it.
    PanelsStage stage;
    std::shared_ptr<FakeCleaner> fake = std::make_shared<FakeCleaner>();
    std::shared_ptr<RecordingHost> host = std::make_shared<RecordingHost>();
    std::shared_ptr<AudioCleaning> cleaning;
};

// Describes the panel's rows in order as text, so one comparison covers type, order and
// visibility. An unlisted row type becomes "?" and fails the comparison instead of being skipped.
std::vector<QString> rowKinds(EditorPanelController* panel)
{
    std::vector<QString> kinds;
    for (QWidget* row : panel->rows()) {
        QString kind = dynamic_cast<PanelSliderRow*>(row)    ? QStringLiteral("slider")
                       : dynamic_cast<PanelButtonsRow*>(row) ? QStringLiteral("buttons")
                       : dynamic_cast<PanelToggleRow*>(row)  ? QStringLiteral("toggle")
                       : dynamic_cast<PanelSegmentRow*>(row) ? QStringLiteral("segment")
                       : dynamic_cast<PanelNoteRow*>(row)    ? QStringLiteral("note")
                                                             : QStringLiteral("?");
        // isHidden() tells whether the row itself was hidden. isVisible() would also be false for
        // a row whose panel is not on screen.
        if (row->isHidden())
            kind += QStringLiteral(" (hidden)");
        kinds.push_back(kind);
    }
    return kinds;
}

TEST(AudioCleaning, PanelRowsFollowTheAllowedFeaturesAndTheClipCount)
{
    // The features that have rows in this panel. Subtracting them from all leaves an edit with
    // other features allowed but nothing to show here.
    const auto cleaning = VideoEditorFeatures::denoise | VideoEditorFeatures::lowCut | VideoEditorFeatures::level;
    struct Case {
        const char* name;
        VideoEditorFeatures features;
        QSet<QUuid> clips;
        bool shown;
        std::optional<QString> subtitle;
        std::vector<QString> rows;
    };
    // With level alone, one toggle, the segment and the note remain, so the slider, the buttons
    // and the second toggle depend on the other features. The segment is hidden in these cases
    // because the small edit starts with level off.
    const std::vector<Case> cases = {
        {"one clip", VideoEditorFeatures::all, {clipB}, true, std::nullopt,
         {"slider", "buttons", "toggle", "toggle", "segment (hidden)", "note"}},
        {"three clips", VideoEditorFeatures::all, {clipA, clipB, clipC}, true, QStringLiteral("3 clips"),
         {"slider", "buttons", "toggle", "toggle", "segment (hidden)", "note"}},
        {"level only", VideoEditorFeatures::level, {clipA}, true, std::nullopt, {"toggle", "segment (hidden)", "note"}},
        {"none of the three", VideoEditorFeatures::all.subtracting(cleaning), {clipA}, false, std::nullopt, {}},
        {"no clips", VideoEditorFeatures::all, {}, false, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        CleaningStage stage(smallEdit(), c.features);
        stage.cleaning->show(c.clips);
        auto* panel = stage.stage.host->activePanel();
        ASSERT_EQ(panel != nullptr, c.shown) << c.name;
        // The assertion above has matched a null panel with the case, so null here is the expected
        // result and there are no rows to check.
        if (!panel)
            continue;
        EXPECT_EQ(panel->panelTitle(), std::optional<QString>(QStringLiteral("Clean audio"))) << c.name;
        EXPECT_EQ(panel->subtitle(), c.subtitle) << c.name;
        EXPECT_EQ(rowKinds(panel), c.rows) << c.name;
        panel->runDone();
    }
}

TEST(AudioCleaning, TheNoteNamesTheDevice)
{
    // Only the ending is compared, so the wording before it can change without touching this test.
    EXPECT_TRUE(AudioCleaning::noteText(YDPlatformInterface::DeviceWords::mac)
                    .endsWith("The Mac cleans each clip once; it plays as soon as it's ready."));
    EXPECT_TRUE(AudioCleaning::noteText(YDPlatformInterface::DeviceWords::iPhone)
                    .endsWith("The phone cleans each clip once; it plays as soon as it's ready."));
}

TEST(AudioCleaning, DenoiseSliderAndApplyToAll)
{
    CleaningStage stage;
    stage.setDenoise({clipB}, 0.5);
    stage.cleaning->show({clipB});
    auto* panel = stage.stage.host->activePanel();
    ASSERT_NE(panel, nullptr);
    auto* slider = rowOf<PanelSliderRow>(panel);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->valueLabel()->text(), QStringLiteral("50%"));

    // Read after setDenoise, so that edit's own undo step is not counted.
    const int before = stage.stage.undoSteps();
    // The drag passes 0.2 and ends at 0. Both moves together must leave a single undo step.
    dragSlider(slider, {0.2, 0});
    EXPECT_EQ(slider->valueLabel()->text(), QStringLiteral("Off"));
    EXPECT_EQ(stage.stage.readout->shown.back(), QStringLiteral("De-noise off"));
    EXPECT_EQ(stage.stage.undoSteps(), before + 1);
    EXPECT_EQ(stage.stage.store->project().clips[1].denoise, 0);
    // The drag's commit asks to play the panel's clip once it is cleaned.
    EXPECT_EQ(stage.cleaning->cleanedPreview(), std::optional(PlaybackPreview{PlaybackPreview::Clip{clipB}}));

    struct Case {
        double value;
        QString toast;
    };
    for (const Case& c : {Case{0.4, "De-noise 40% on every clip"}, Case{0, "De-noise off for every clip"}}) {
        // The drag changes only the panel's clip; the tap then spreads the value. Steps and
        // haptics are read between the two, so the drag counts in neither.
        dragSlider(slider, {c.value});
        const int steps = stage.stage.undoSteps();
        const int feels = stage.stage.haptics->count(VideoFeel::done);
        ui::test::tap(rowOf<PanelButtonsRow>(panel)->buttons()[0], QPointF(5, 5));
        // Every clip of the edit, also the ones outside the panel.
        for (const auto& clip : stage.stage.store->project().clips)
            EXPECT_NEAR(clip.denoise, c.value, 1e-6) << c.value;
        EXPECT_EQ(stage.stage.toastText(), c.toast);
        EXPECT_EQ(stage.stage.haptics->count(VideoFeel::done), feels + 1);
        // One step at most, however many clips changed, so a single undo takes the whole tap back.
        EXPECT_LE(stage.stage.undoSteps(), steps + 1);
    }
    panel->runDone();
}

TEST(AudioCleaning, LoudnessSettingsKeepTheOthersAndUndoRefreshesThePanel)
{
    EditProject project = smallEdit();
    // Low cut and an unknown field are set beforehand, so a setter that rebuilt the settings
    // instead of changing one of them would lose these and fail below.
    project.audioCleanup.lowCut = true;
    project.audioCleanup.unknownFields =
        YDVideoEditModel::UnknownFields({{QStringLiteral("gate"), YDVideoEditModel::JSONValue()}});
    CleaningStage stage(project);
    stage.cleaning->show({clipA});
    auto* panel = stage.stage.host->activePanel();
    ASSERT_NE(panel, nullptr);
    auto* segment = rowOf<PanelSegmentRow>(panel);
    ASSERT_TRUE(segment->isHidden());

    stage.cleaning->setLevel(true);
    EXPECT_FALSE(segment->isHidden());
    stage.cleaning->setLevelTarget(LevelTarget::social);
    const auto& cleanup = stage.stage.store->project().audioCleanup;
    EXPECT_TRUE(cleanup.lowCut);
    EXPECT_TRUE(cleanup.level);
    EXPECT_EQ(cleanup.levelTarget, LevelTarget::social);
    EXPECT_EQ(cleanup.unknownFields, project.audioCleanup.unknownFields);
    stage.cleaning->setLevel(false);
    EXPECT_TRUE(segment->isHidden());

    // Takes back only setLevel(false), so level is on again and the target is still social. The
    // test then refreshes the panel by hand.
    stage.stage.store->undo();
    ASSERT_TRUE(panel->refresh);
    panel->refresh();
    // Row 4 is the segment, now without "(hidden)". Its index 1 stands for the social target.
    EXPECT_EQ(rowKinds(panel)[4], QStringLiteral("segment"));
    EXPECT_EQ(rowOf<PanelSegmentRow>(panel)->control()->selectedIndex(), std::optional<int>(1));
    panel->runDone();
}

TEST(AudioCleaning, RunsCleanOneAfterAnotherAndKeepTheTracks)
{
    CleaningStage stage;
    stage.setDenoise({clipA, clipB}, 0.5);
    // Both clips need cleaning, but this source is still loading, so only sourceA may be
    // requested.
    stage.fake->loading.insert(sourceB);
    stage.cleaning->refresh();
    stage.settle(1);
    ASSERT_EQ(stage.fake->calls.size(), 1u);
    EXPECT_EQ(stage.fake->calls[0].variant.source, sourceA);
    EXPECT_TRUE(stage.cleaning->isRunning());
    // A refresh while running starts nothing new.
    stage.cleaning->refresh();
    stage.fake->finish(0);
    stage.settle(1);
    // The run ends although sourceB is still uncleaned: a source that is not loaded does not keep
    // a run open.
    EXPECT_FALSE(stage.cleaning->isRunning());
    EXPECT_EQ(stage.cleaning->cleanedAudio().size(), 1u);
    EXPECT_EQ(stage.host->changes, 1);

    // The second source is cleaned once it has loaded, not before.
    EXPECT_EQ(stage.fake->calls.size(), 1u);
    // Loading alone starts nothing in this test; the refresh that follows finds the source ready.
    stage.fake->loading.clear();
    stage.cleaning->refresh();
    stage.settle(2);
    ASSERT_EQ(stage.fake->calls.size(), 2u);
    EXPECT_EQ(stage.fake->calls[1].variant.source, sourceB);
    stage.fake->finish(1);
    stage.settle(2);
    EXPECT_EQ(stage.cleaning->cleanedAudio().size(), 2u);

    // Turning de-noise off drops the tracks the edit no longer needs.
    stage.setDenoise({clipA, clipB}, 0);
    // Checked without settling, so refresh() itself must drop the tracks and not leave it to later
    // work.
    stage.cleaning->refresh();
    EXPECT_TRUE(stage.cleaning->cleanedAudio().empty());
}

TEST(AudioCleaning, FasterClipsWaitOutADrag)
{
    EditProject project = smallEdit();
    project = project.setSpeed({clipC}, 1.5);
    CleaningStage stage(project);
    // Leaves the change open, as during a slider drag: the project already holds 0.3, but it is
    // not committed.
    const auto change = stage.stage.store->beginInteractiveChange();
    stage.stage.store->updateInteractiveChange(change, [](const EditProject& p) { return p.setDenoise({clipC}, 0.3); });
    stage.cleaning->refresh();
    // One request is expected even during the drag, for the clip's audio at normal speed. Only the
    // variant at 1.5 has to wait.
    stage.settle(1);
    bool anyFaster = false;
    for (const auto& call : stage.fake->calls)
        anyFaster = anyFaster || call.variant.speed != 1;
    EXPECT_FALSE(anyFaster);
    for (std::size_t i = 0; i < stage.fake->calls.size(); ++i)
        stage.fake->finish(i);
    stage.settle(stage.fake->calls.size());

    stage.stage.store->commitInteractiveChange();
    // Counted after the commit and before the refresh, so the request at before + 1 can only come
    // from the committed edit.
    const std::size_t before = stage.fake->calls.size();
    stage.cleaning->refresh();
    stage.settle(before + 1);
    ASSERT_GT(stage.fake->calls.size(), before);
    EXPECT_EQ(stage.fake->calls.back().variant.speed, 1.5);
}

TEST(AudioCleaning, FailuresAtNormalSpeedGiveOneToastAndAreNotRetried)
{
    // Variants at the failing speed fail; any others (a faster clip's base) succeed.
    struct Case {
        const char* name;
        double speed;
        std::size_t failures;
        bool toast;
    };
    // At speed 1, two sources fail and the toast is expected. At speed 2, the clip's base at speed
    // 1 succeeds and only the faster variant fails, which gives no toast.
    for (const Case& c : {Case{"two at speed 1", 1, 2, true}, Case{"one at speed 2", 2, 1, false}}) {
        EditProject project = smallEdit();
        QSet<QUuid> ids = c.speed == 1 ? QSet<QUuid>{clipA, clipB} : QSet<QUuid>{clipC};
        if (c.speed != 1)
            project = project.setSpeed(ids, c.speed);
        project = project.setDenoise(ids, 0.5);
        CleaningStage stage(project);
        std::size_t answered = 0;
        // Later rounds refresh with the failures already known; a retry would push asked above the
        // expected failures.
        for (int round = 0; round < 3; ++round) {
            stage.cleaning->refresh();
            // The wait ends on a new request or at the end of the run. The second test tells them
            // apart, so the loop leaves when there is nothing to answer.
            while (runtime::test::runUntil(
                       [&] { return stage.fake->calls.size() > answered || !stage.cleaning->isRunning(); }) &&
                   stage.fake->calls.size() > answered) {
                if (stage.fake->calls[answered].variant.speed == c.speed)
                    stage.fake->fail(answered++);
                else
                    stage.fake->finish(answered++);
            }
            runtime::test::drainEvents();
        }
        EXPECT_FALSE(stage.cleaning->isRunning()) << c.name;
        EXPECT_EQ(stage.stage.toastText() == QStringLiteral("Couldn't clean some audio"), c.toast) << c.name;
        EXPECT_EQ(stage.cleaning->cleaningFailed().size(), c.failures) << c.name;
        // Failed variants are not tried again while the editor is open.
        std::size_t asked = 0;
        // Adds 1 for each request at the failing speed, leaving out the base of the faster clip.
        for (const auto& call : stage.fake->calls)
            asked += call.variant.speed == c.speed;
        EXPECT_EQ(asked, c.failures) << c.name;
    }
}

TEST(AudioCleaning, StopMidRunStoresNothing)
{
    CleaningStage stage;
    stage.setDenoise({clipA}, 0.5);
    // Sets a preview to wait for, so the test can show that stop() forgets it along with the run.
    stage.cleaning->previewFirstClip({clipA});
    stage.cleaning->refresh();
    stage.settle(1);
    ASSERT_EQ(stage.fake->calls.size(), 1u);
    stage.cleaning->stop();
    EXPECT_FALSE(stage.cleaning->isRunning());
    EXPECT_FALSE(stage.cleaning->cleanedPreview());
    // The cleaner answers after the stop. The late track must be neither stored nor announced to
    // the host.
    stage.fake->finish(0);
    stage.settle(1);
    EXPECT_TRUE(stage.cleaning->cleanedAudio().empty());
    EXPECT_EQ(stage.host->changes, 0);
}

TEST(AudioCleaning, ACleanedClipPlaysRightAfterTheRebuild)
{
    CleaningStage stage;
    stage.setDenoise({clipA}, 0.5);
    stage.cleaning->refresh();
    stage.settle(1);
    // Progress of the one pending variant is shown while it runs.
    stage.fake->calls[0].progress(0.42);
    stage.fake->finish(0);
    stage.settle(1);
    ASSERT_EQ(stage.cleaning->cleanedAudio().size(), 1u);

    // A change whose variant is cleaned already: the next rebuild hands it over at once.
    stage.cleaning->previewFirstClip({clipA});
    // The track for clipA is already kept, so this refresh starts no run and the preview need not
    // wait.
    stage.cleaning->refresh();
    EXPECT_FALSE(stage.cleaning->isRunning());
    stage.cleaning->handOverPreview();
    EXPECT_EQ(stage.stage.context.playback->pendingPreview,
              std::optional(PlaybackPreview{PlaybackPreview::Clip{clipA}}));
    // The hand-over moves the preview: playback has it now and cleaning no longer does, so it
    // cannot be given twice.
    EXPECT_FALSE(stage.cleaning->cleanedPreview());

    // One still being cleaned waits for the end of its run.
    stage.stage.context.playback->pendingPreview.reset();
    stage.setDenoise({clipB}, 0.5);
    stage.cleaning->previewFirstClip({clipB});
    stage.cleaning->refresh();
    // clipB's request is still open, so this call must leave playback without a preview.
    stage.cleaning->handOverPreview();
    EXPECT_FALSE(stage.stage.context.playback->pendingPreview);
    stage.settle(2);
    stage.fake->finish(1);
    // No further handOverPreview() call is made: the end of the run passes the preview on by
    // itself.
    stage.settle(2);
    EXPECT_EQ(stage.stage.context.playback->pendingPreview,
              std::optional(PlaybackPreview{PlaybackPreview::Clip{clipB}}));
}

} // namespace
} // namespace YDVideoEditor::test
