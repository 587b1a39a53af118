// Edit operations on a long edit: 500 clips with J and L cuts, 20,000 transcript words,
// keyframed overlays, audio items and video layers. Every one of these runs on the
// editor's main thread on each change, so each must stay well under a frame (16 ms).

#include <benchmark/benchmark.h>

#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/FoldMap.h"
#include "edit-model/YDVideoEditModel/Timeline.h"
#include "edit-model/YDVideoEditModel/edits/EditHistory.h"
#include "long_edit.h"

using namespace YDVideoEditModel;

namespace {

using bench::longEdit;

const EditProject& edit()
{
    static const EditProject project = longEdit();
    return project;
}

void BM_TimelineLayout(benchmark::State& state)
{
    const EditProject& project = edit();
    for (auto _ : state)
        benchmark::DoNotOptimize(timeline(project));
}
BENCHMARK(BM_TimelineLayout)->Unit(benchmark::kMicrosecond);

void BM_WithoutJLCuts(benchmark::State& state)
{
    const EditProject& project = edit();
    for (auto _ : state)
        benchmark::DoNotOptimize(project.withoutJLCuts());
}
BENCHMARK(BM_WithoutJLCuts)->Unit(benchmark::kMicrosecond);

// A time on every clip, there and back.
void BM_FoldMapEveryClip(benchmark::State& state)
{
    const EditProject& project = edit();
    const Timeline layout = timeline(project);
    for (auto _ : state) {
        const FoldMap map(project.clips);
        double sum = 0;
        for (const auto& placement : layout.placements)
            sum += map.unfolded(map.folded(placement.start + 0.1, FoldMap::Anchor::start), FoldMap::Anchor::start);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_FoldMapEveryClip)->Unit(benchmark::kMicrosecond);

// Folding, an edit that changes nothing, and carrying it back: the fixed cost of every
// edit made while J and L cuts are hidden.
void BM_FoldAndUnfold(benchmark::State& state)
{
    EditProject project = edit();
    project.jlCuts = false;
    for (auto _ : state)
        benchmark::DoNotOptimize(project.applyingThroughFold([](const EditProject& folded) { return folded; }));
}
BENCHMARK(BM_FoldAndUnfold)->Unit(benchmark::kMicrosecond);

// What the editor does for one move: record the state before, apply the edit.
void BM_MoveClipWithHistory(benchmark::State& state)
{
    const EditProject& project = edit();
    const QUuid id = project.clips[10].id;
    for (auto _ : state) {
        EditHistory history;
        history.push(project);
        benchmark::DoNotOptimize(project.moveClip(id, 400));
        benchmark::DoNotOptimize(history);
    }
}
BENCHMARK(BM_MoveClipWithHistory)->Unit(benchmark::kMicrosecond);

// A trim while J and L cuts are hidden: on the folded copy, carried back.
void BM_TrimClipStartThroughFoldWithHistory(benchmark::State& state)
{
    EditProject project = edit();
    project.jlCuts = false;
    const QUuid id = project.clips[250].id;
    const double in = project.clips[250].inPoint + 0.5;
    for (auto _ : state) {
        EditHistory history;
        history.push(project);
        benchmark::DoNotOptimize(project.applyingThroughFold(
            [&](const EditProject& folded) { return folded.trimClipStart(id, in, 200.0); }));
        benchmark::DoNotOptimize(history);
    }
}
BENCHMARK(BM_TrimClipStartThroughFoldWithHistory)->Unit(benchmark::kMicrosecond);

// A trim, which also pulls back leads and tails the trim took room from.
void BM_TrimClipEndWithHistory(benchmark::State& state)
{
    const EditProject& project = edit();
    const QUuid id = project.clips[250].id;
    const double out = project.clips[250].outPoint - 0.5;
    for (auto _ : state) {
        EditHistory history;
        history.push(project);
        benchmark::DoNotOptimize(project.trimClipEnd(id, out, 200.0));
        benchmark::DoNotOptimize(history);
    }
}
BENCHMARK(BM_TrimClipEndWithHistory)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
