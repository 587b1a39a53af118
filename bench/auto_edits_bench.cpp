// The edits list's state work on a large account: one video's scoped state over a store
// of 2,000 edits and a group read of 2,000 (100 of them hidden), and merging a first
// page into 2,000 loaded projects. Aim: well under 16 ms each, a frame.

#include "YDAutoEdits/EditsScope.h"
#include "YDAutoEdits/EditsState.h"

#include <benchmark/benchmark.h>

namespace {

using namespace YDAutoEdits;

Edit makeEdit(int index, const QString& group)
{
    Edit edit;
    edit.id = QStringLiteral("00000000-0000-4000-8000-%1").arg(index, 12, 10, QLatin1Char('0'));
    edit.name = QStringLiteral("Edit %1").arg(index);
    edit.state = index % 10 == 0 ? EditState::cutting : EditState::ready;
    edit.groupId = group;
    edit.updatedAt = QStringLiteral("2025-03-%1T10:%2:00Z").arg(1 + index % 28, 2, 10, QLatin1Char('0'))
                         .arg(index % 60, 2, 10, QLatin1Char('0'));
    return edit;
}

void scopedStateOfOneVideo(benchmark::State& state)
{
    EditsState store;
    store.load = EditsState::Load::loaded();
    std::vector<Edit> read;
    QSet<QString> hidden;
    for (int i = 0; i < 2000; ++i) {
        Edit edit = makeEdit(i, i % 2 ? "video" : "other");
        (edit.state == EditState::ready ? store.projects : store.processing).push_back(edit);
        read.push_back(makeEdit(i + 1000, "video"));
        if (i < 100)
            hidden.insert(read.back().id);
    }
    const GroupRead group = GroupRead::read(read);
    const EditsScope scope = EditsScope::group("video");
    for (auto _ : state)
        benchmark::DoNotOptimize(scope.scopedState(store, group, hidden));
}
BENCHMARK(scopedStateOfOneVideo)->Unit(benchmark::kMillisecond);

void mergeFirstPageIntoLoadedProjects(benchmark::State& state)
{
    EditsState loaded;
    for (int i = 0; i < 2000; ++i)
        loaded.projects.push_back(makeEdit(i, "video"));
    EditsPage page;
    for (int i = 1990; i < 2020; ++i)
        page.edits.push_back(makeEdit(i, "video"));
    for (auto _ : state) {
        EditsState next = loaded;
        next.mergeFirstPage({}, page);
        benchmark::DoNotOptimize(next);
    }
}
BENCHMARK(mergeFirstPageIntoLoadedProjects)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
