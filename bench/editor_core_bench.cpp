// The editor's core on a long edit (500 clips with J and L cuts, 20,000 transcript
// words): what the store adds to an edit (checking the result, history, the selection
// and the notices) over the bare edit operation.

#include <benchmark/benchmark.h>

#include "YDVideoEditor/store/EditorStore.h"
#include "long_edit.h"

using namespace YDVideoEditModel;

namespace {

// Each pass trims a clip in the middle to one of two ends, so every pass changes it.
double trimmedEnd(const EditProject& project, int pass)
{
    const EditClip& clip = project.clips[250];
    return clip.inPoint + (pass % 2 == 0 ? 3.0 : 3.5);
}

void BM_BareTrimClipEnd(benchmark::State& state)
{
    EditProject project = bench::longEdit();
    const QUuid id = project.clips[250].id;
    int pass = 0;
    for (auto _ : state) {
        project = project.trimClipEnd(id, trimmedEnd(project, pass++), 200.0);
        benchmark::DoNotOptimize(project);
    }
}
BENCHMARK(BM_BareTrimClipEnd)->Unit(benchmark::kMicrosecond);

void BM_TrimClipEndThroughStore(benchmark::State& state)
{
    YDVideoEditor::EditorStore store(bench::longEdit(), {}, VideoEditorFeatures::all);
    int notices = 0;
    store.onChange = [&](const YDVideoEditor::EditorStoreChange&) { ++notices; };
    store.select(YDVideoEditor::EditorSelection::clip(store.stored().clips[250].id));
    const QUuid id = store.stored().clips[250].id;
    int pass = 0;
    const auto trim = [&](const EditProject& project) {
        return project.trimClipEnd(id, trimmedEnd(project, pass), 200.0);
    };
    // The first change validates every transcript word once; later ones skip them.
    store.apply(trim);
    ++pass;
    for (auto _ : state) {
        if (!store.apply(trim))
            state.SkipWithError("the trim changed nothing");
        ++pass;
    }
    benchmark::DoNotOptimize(notices);
}
BENCHMARK(BM_TrimClipEndThroughStore)->Unit(benchmark::kMicrosecond);

// The parts of the store's share: checking the result (its words already checked) and
// comparing it with the stored project.
void BM_ValidateKnownWords(benchmark::State& state)
{
    const EditProject project = bench::longEdit();
    const auto words = project.transcripts;
    for (auto _ : state)
        benchmark::DoNotOptimize(project.validate(words));
}
BENCHMARK(BM_ValidateKnownWords)->Unit(benchmark::kMicrosecond);

void BM_CompareAfterTrim(benchmark::State& state)
{
    const EditProject project = bench::longEdit();
    const EditProject trimmed = project.trimClipEnd(project.clips[250].id, trimmedEnd(project, 0), 200.0);
    for (auto _ : state)
        benchmark::DoNotOptimize(project == trimmed);
}
BENCHMARK(BM_CompareAfterTrim)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
