// Writing and reading the draft of the long edit (500 clips, 20,000 words) in the
// drafts folder. Saving runs on the main thread when the editor reports a change, so
// the aim was one frame (16 ms) for encode and atomic write. It takes longer, so the
// write runs on the store's writer thread and the main thread only hands the draft over.

#include "YDAutoEdits/models/EditDrafts.h"
#include "long_edit.h"
#include "temporary_folder.h"

#include <benchmark/benchmark.h>

#include <QFileInfo>

namespace {

using namespace YDAutoEdits;

const QString kId = QStringLiteral("7A1C3E2B-90D4-4C1E-8F00-ABCDEF012345");

void saveLongEditDraft(benchmark::State& state)
{
    bench::TemporaryFolder folder;
    EditDraftStore store(folder.path() + "/EditDrafts");
    const EditDraft draft{kId, 42, QDateTime::currentDateTimeUtc(), bench::longEdit()};
    for (auto _ : state) {
        store.save(draft);
        store.waitForWrites();
    }
    state.counters["bytes"] = double(QFileInfo(*store.fileOf(kId)).size());
}
BENCHMARK(saveLongEditDraft)->Unit(benchmark::kMillisecond);

// What the main thread pays: handing the draft to the writer.
void handLongEditDraftToTheWriter(benchmark::State& state)
{
    bench::TemporaryFolder folder;
    EditDraftStore store(folder.path() + "/EditDrafts");
    const EditDraft draft{kId, 42, QDateTime::currentDateTimeUtc(), bench::longEdit()};
    for (auto _ : state)
        store.save(draft);
    store.waitForWrites(); // outside the timed loop
}
BENCHMARK(handLongEditDraftToTheWriter)->Unit(benchmark::kMicrosecond)->Iterations(50);

void readLongEditDraft(benchmark::State& state)
{
    bench::TemporaryFolder folder;
    EditDraftStore store(folder.path() + "/EditDrafts");
    store.save(EditDraft{kId, 42, QDateTime::currentDateTimeUtc(), bench::longEdit()});
    store.waitForWrites(); // read from the file, not the writer's queue
    for (auto _ : state) {
        auto draft = store.draft(kId);
        if (!draft)
            state.SkipWithError("the draft did not read back");
        benchmark::DoNotOptimize(draft);
    }
}
BENCHMARK(readLongEditDraft)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
