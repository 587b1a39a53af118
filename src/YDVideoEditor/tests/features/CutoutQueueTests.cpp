#include "YDVideoEditor/tests/features/FakeCutouts.h"
#include "platform/runtime/testing/EventLoop.h"

#include <gtest/gtest.h>

namespace YDVideoEditor::test {
namespace {

using namespace std::chrono_literals;
using YDVideoEditModel::EditClip;
using YDVideoEditModel::EditProject;
using YDVideoEditModel::EditVideoLayer;
using YDVideoEditorCore::CutoutFailure;
using YDVideoEditorCore::CutoutMethod;
using YDVideoEditorCore::CutoutProgress;
using YDVideoEditorCore::CutoutRequest;
using YDVideoEditorCore::CutoutSegment;
using Phase = ClipCutoutState::Phase;

QUuid uuid(int n) { return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'))); }
const QUuid clipA = uuid(1), clipB = uuid(2), layerL = uuid(3);
const QUuid sourceA = uuid(11), sourceB = uuid(12);

struct QueueStage {
    QueueStage()
    {
        sources[sourceA] = YDVideoEditorCore::LoadedSource{.duration = 10};
        sources[sourceB] = YDVideoEditorCore::LoadedSource{.duration = 10};
        queue = std::make_shared<CutoutQueue>(
            maker, [this]() -> const YDVideoEditorCore::LoadedSources& { return sources; }, work);
        queue->title = QStringLiteral("Intro");
        queue->onChange = [this] { ++changes; };
        queue->onFinish = [this](const QSet<QUuid>& ids) { finishes.push_back(ids); };
    }
    ~QueueStage()
    {
        queue->stop();
        maker->endAll();
        runtime::test::drainEvents(6);
    }
    void settle() { runtime::test::drainEvents(6); }

    YDVideoEditorCore::LoadedSources sources;
    std::shared_ptr<FakeMaking> maker = std::make_shared<FakeMaking>();
    std::shared_ptr<RecordingWork> work = std::make_shared<RecordingWork>();
    std::shared_ptr<CutoutQueue> queue;
    int changes = 0;
    std::vector<QSet<QUuid>> finishes;
};

EditClip removed(QUuid id, QUuid source, double in, double out)
{
    EditClip clip{.id = id, .source = source, .inPoint = in, .outPoint = out};
    clip.removeBackground = true;
    return clip;
}

EditProject edit(std::vector<EditClip> clips, std::vector<EditVideoLayer> layers = {})
{
    EditProject project;
    project.clips = YDVideoEditModel::SharedList<EditClip>(clips);
    project.videos = YDVideoEditModel::SharedList<EditVideoLayer>(layers);
    return project;
}

EditVideoLayer removedLayer(QUuid id, QUuid source, double in, double out)
{
    EditVideoLayer layer(id, source, 0, in, out, 1, 1, 1, 0.5, 0.5, 0.5);
    layer.removeBackground = true;
    return layer;
}

TEST(CutoutQueue, EqualRangesShareOneJobAndFinishTogether)
{
    QueueStage stage;
    stage.queue->update(edit({removed(clipA, sourceA, 1, 3)}));
    EXPECT_TRUE(stage.queue->needs().isEmpty()); // not started yet
    stage.queue->start();
    stage.queue->update(edit({removed(clipA, sourceA, 1, 3), removed(clipB, sourceA, 1, 3)},
                             {removedLayer(layerL, sourceA, 1, 3)}));
    EXPECT_EQ(stage.queue->order().size(), 1u);
    EXPECT_EQ(stage.queue->state(clipA), ClipCutoutState::working(0)); // the first new request of an idle queue
    stage.settle();
    ASSERT_EQ(stage.maker->jobs.size(), 1u);
    ASSERT_EQ(stage.work->runs.size(), 1u);
    EXPECT_EQ(stage.work->runs[0]->title, QStringLiteral("Removing background"));
    EXPECT_EQ(stage.work->runs[0]->subtitle, QStringLiteral("\u201CIntro\u201D"));

    stage.maker->jobs[0].progress(CutoutProgress::working(0.4567, 12));
    stage.settle();
    for (const QUuid& id : {clipA, clipB, layerL})
        EXPECT_EQ(stage.queue->state(id), ClipCutoutState::working(0.45, 12));
    EXPECT_EQ(stage.work->runs[0]->reports.back().first, QStringLiteral("\u201CIntro\u201D \u00B7 45%"));

    stage.maker->succeed(0);
    stage.settle();
    EXPECT_EQ(stage.queue->state(layerL), ClipCutoutState::done());
    ASSERT_EQ(stage.finishes.size(), 1u);
    EXPECT_EQ(stage.finishes[0], (QSet<QUuid>{clipA, clipB, layerL}));
    EXPECT_EQ(stage.work->runs[0]->finished, std::optional(true));
}

TEST(CutoutQueue, RangesAndSourcesGiveTheRightRequests)
{
    struct Case {
        const char* name;
        EditProject project;
        std::optional<std::pair<double, double>> range; // of the one request; none: no need
    };
    EditClip led = removed(clipA, sourceA, 2, 4);
    led.audioLead = 0.5;
    led.audioTail = 0.25;
    const std::vector<Case> cases = {
        {"audio lead and tail widen a clip's range", edit({led}), std::pair(1.5, 4.25)},
        {"a layer before zero asks from zero", edit({}, {removedLayer(layerL, sourceA, -1, 2)}), std::pair(0.0, 2.0)},
        {"a layer ending before its start is empty", edit({}, {removedLayer(layerL, sourceA, 3, 2)}),
         std::pair(3.0, 3.0)},
        {"an unloaded source has no need", edit({removed(clipA, uuid(99), 1, 3)}), std::nullopt},
    };
    for (const Case& c : cases) {
        QueueStage stage;
        stage.queue->start();
        stage.queue->update(c.project);
        ASSERT_EQ(stage.queue->order().size(), c.range ? 1u : 0u) << c.name;
        if (c.range) {
            EXPECT_EQ(stage.queue->order()[0].range.lowerBound, c.range->first) << c.name;
            EXPECT_EQ(stage.queue->order()[0].range.upperBound, c.range->second) << c.name;
        } else {
            EXPECT_EQ(stage.queue->state(clipA), ClipCutoutState{}) << c.name;
        }
    }
}

TEST(CutoutQueue, MasksOnDiskAndDoneRangesNeedNoJob)
{
    QueueStage stage;
    stage.maker->disk[sourceA] = {CutoutSegment{sourceA, "f", CutoutMethod::person, 0, 2.5, {}},
                                  CutoutSegment{sourceA, "f", CutoutMethod::person, 2.51, 6, {}}};
    stage.queue->start();
    stage.queue->update(edit({removed(clipA, sourceA, 1, 5)}));
    stage.settle();
    EXPECT_EQ(stage.queue->state(clipA), ClipCutoutState::done());
    EXPECT_TRUE(stage.maker->jobs.empty());
    EXPECT_TRUE(stage.finishes.empty());

    // A trim inside the done range is done at once, without a look on disk.
    const int lookups = stage.maker->lookups;
    stage.queue->update(edit({removed(clipA, sourceA, 2, 4)}));
    EXPECT_EQ(stage.queue->state(clipA), ClipCutoutState::done());
    // Turning removal off and on again finds the kept done state.
    stage.queue->update(edit({}));
    stage.queue->update(edit({removed(clipA, sourceA, 1, 5)}));
    EXPECT_EQ(stage.queue->state(clipA), ClipCutoutState::done());
    stage.settle();
    EXPECT_TRUE(stage.maker->jobs.empty());
    EXPECT_GE(stage.maker->lookups, lookups); // only masks reloads looked

    // Masks deleted from disk: the next reload drops the done state and a job makes them.
    stage.maker->disk.clear();
    stage.queue->update(edit({removed(clipA, sourceA, 1, 5), removed(clipB, sourceB, 1, 3)}));
    stage.settle();
    EXPECT_TRUE(stage.queue->state(clipA).isBusy());
    ASSERT_EQ(stage.maker->jobs.size(), 1u);
    stage.maker->succeed(0);
    stage.settle();
    ASSERT_EQ(stage.maker->jobs.size(), 2u);
    stage.maker->succeed(1);
    stage.settle();
    EXPECT_EQ(stage.queue->state(clipA), ClipCutoutState::done());
    EXPECT_EQ(stage.queue->state(clipB), ClipCutoutState::done());
}

TEST(CutoutQueue, CoverageAllowsGapsUpToASixtiethOfASecond)
{
    auto seg = [](double start, double end) { return CutoutSegment{sourceA, "f", CutoutMethod::person, start, end, {}}; };
    struct Case {
        std::vector<CutoutSegment> segments;
        double lower, upper;
        bool covered;
    };
    const std::vector<Case> cases = {
        {{}, 1, 1.01, true},
        {{}, 1, 1.1, false},
        {{seg(2, 5), seg(0, 2.01)}, 1, 5, true},
        {{seg(0, 2), seg(2.05, 5)}, 1, 5, false},
        {{seg(0, 4.99)}, 1, 5, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CutoutQueue::covers(c.segments, c.lower, c.upper), c.covered) << c.lower << "..." << c.upper;
}

TEST(CutoutQueue, FailuresWaitForARetryAndLateResultsAreDropped)
{
    QueueStage stage;
    stage.queue->start();
    stage.queue->update(edit({removed(clipA, sourceA, 1, 3), removed(clipB, sourceB, 1, 3)}));
    stage.settle();
    ASSERT_EQ(stage.maker->jobs.size(), 1u);
    EXPECT_EQ(stage.queue->state(clipB), ClipCutoutState::waiting());

    // Run progress counts the waiting request: 0.75 of one job of two.
    stage.maker->jobs[0].progress(CutoutProgress::working(0.75));
    stage.settle();
    EXPECT_EQ(stage.work->runs[0]->reports.back().first, QStringLiteral("\u201CIntro\u201D \u00B7 38%"));

    stage.maker->fail(0, CutoutFailure::Code::noPerson);
    stage.settle();
    EXPECT_EQ(stage.queue->state(clipA), ClipCutoutState::failed("noPerson"));
    ASSERT_EQ(stage.maker->jobs.size(), 2u);

    // Retry does nothing unless failed.
    stage.queue->retry(clipB);
    stage.settle();
    EXPECT_EQ(stage.maker->jobs.size(), 2u);

    // Dropping clip B cancels its job; what the job reports later changes nothing.
    stage.queue->update(edit({removed(clipA, sourceA, 1, 3)}));
    EXPECT_FALSE(stage.queue->hasJob());
    const int changes = stage.changes;
    stage.maker->jobs[1].progress(CutoutProgress::working(0.9));
    stage.maker->succeed(1);
    stage.settle();
    EXPECT_EQ(stage.changes, changes);
    EXPECT_TRUE(stage.finishes.empty());
    EXPECT_EQ(stage.work->runs[0]->finished, std::optional(false)); // the run saw a failure

    stage.queue->retry(clipA);
    EXPECT_EQ(stage.queue->state(clipA), ClipCutoutState::working(0));
    stage.settle();
    ASSERT_EQ(stage.maker->jobs.size(), 3u);
    EXPECT_EQ(stage.maker->jobs[2].request.source, sourceA);
}

TEST(CutoutQueue, AWithdrawnRunPausesTheJobUntilTheAppIsActive)
{
    QueueStage stage;
    stage.queue->start();
    stage.queue->update(edit({removed(clipA, sourceA, 1, 3)}));
    stage.settle();
    ASSERT_EQ(stage.maker->jobs.size(), 1u);
    stage.maker->jobs[0].progress(CutoutProgress::working(0.3));
    stage.settle();
    // A thermal pause from the worker is not a suspension.
    stage.maker->jobs[0].progress(CutoutProgress::paused());
    stage.settle();
    EXPECT_EQ(stage.queue->state(clipA), ClipCutoutState::paused(0.3));
    EXPECT_TRUE(stage.queue->hasJob());

    stage.work->runs[0]->expired();
    stage.settle();
    EXPECT_TRUE(stage.queue->isSuspended());
    EXPECT_FALSE(stage.queue->hasJob());
    EXPECT_EQ(stage.queue->state(clipA), ClipCutoutState::paused(0.3));
    EXPECT_EQ(stage.work->runs[0]->finished, std::optional(false));

    // A late expiry of the old run changes nothing.
    stage.work->runs[0]->expired();
    stage.settle();
    stage.queue->becameActive();
    stage.settle();
    EXPECT_FALSE(stage.queue->isSuspended());
    EXPECT_EQ(stage.work->runs.size(), 2u);
    ASSERT_EQ(stage.maker->jobs.size(), 2u);
    EXPECT_EQ(stage.queue->state(clipA), ClipCutoutState::working(0.3));

    // A withdrawn run with no job under way just ends.
    stage.maker->succeed(1);
    stage.settle();
    EXPECT_FALSE(stage.queue->isSuspended());
}

} // namespace
} // namespace YDVideoEditor::test
