// Drawing the versions list of a large video: 1,000 and 10,000 edits (a tenth of them still
// being cut, a tenth of those just landed) from a new state into rows, groups, landings,
// cards and the list of items. Aim: under 4 ms at 1,000, under 5 ms at 10,000 (no more
// than linear in the edits).

#include "Pellora/versions/EditsDrawing.h"

#include <benchmark/benchmark.h>

namespace {

using namespace YDAutoEdits;

Edit makeEdit(int index, EditState state)
{
    Edit edit;
    edit.id = QStringLiteral("00000000-0000-4000-8000-%1").arg(index, 12, 10, QLatin1Char('0'));
    edit.name = QStringLiteral("Version %1").arg(index);
    edit.state = state;
    edit.clipIds = {QStringLiteral("clip-%1").arg(index)};
    edit.durationSeconds = 30 + index % 90;
    edit.progress = {index % 4, 4};
    edit.updatedAt = QStringLiteral("2025-03-%1T10:%2:00Z").arg(1 + index % 28, 2, 10, QLatin1Char('0'))
                         .arg(index % 60, 2, 10, QLatin1Char('0'));
    return edit;
}

void drawingEdits(benchmark::State& state)
{
    const int count = int(state.range(0));
    const QDateTime now(QDate(2025, 3, 28), QTime(12, 0), QTimeZone::utc());
    EditsState before;
    EditsState after;
    for (int index = 0; index < count; ++index) {
        const bool cutting = index < count / 10;
        if (cutting) {
            before.processing.push_back(makeEdit(index, index % 2 ? EditState::cutting : EditState::transcribing));
            // Every tenth cut has just finished.
            if (index % 10 == 0)
                after.projects.push_back(makeEdit(index, EditState::ready));
            else
                after.processing.push_back(makeEdit(index, EditState::cutting));
        } else {
            before.projects.push_back(makeEdit(index, EditState::ready));
            after.projects.push_back(makeEdit(index, EditState::ready));
        }
    }
    const format::Calendar calendar{.locale = QLocale(QLocale::English), .timeZone = QTimeZone::utc()};
    for (auto _ : state) {
        state.PauseTiming();
        {
            Pellora::EditsDrawMemory memory;
            Pellora::EditsDrawInput input{.edits = before, .now = now, .calendar = calendar};
            auto first = Pellora::drawEdits(memory, input);
            input.edits = after;
            input.now = now.addMSecs(100);
            for (const auto& item : first.snapshot.sections().front().items)
                input.shownInProgress.push_back(*Pellora::editIdOfItem(item));
            state.ResumeTiming();
            auto drawing = Pellora::drawEdits(memory, input);
            benchmark::DoNotOptimize(drawing);
            state.PauseTiming();
        } // the memory, the states and the drawings go untimed: only the new state's drawing counts
        state.ResumeTiming();
    }
}
BENCHMARK(drawingEdits)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The rows alone, to tell the texts' share from the drawing's.
void rowsOfEdits(benchmark::State& state)
{
    EditsState edits;
    for (int index = 0; index < int(state.range(0)); ++index)
        edits.projects.push_back(makeEdit(index, EditState::ready));
    const QDateTime now(QDate(2025, 3, 28), QTime(12, 0), QTimeZone::utc());
    const format::Calendar calendar{.locale = QLocale(QLocale::English), .timeZone = QTimeZone::utc()};
    for (auto _ : state)
        benchmark::DoNotOptimize(Pellora::groupRows(edits, {}, now, calendar));
}
BENCHMARK(rowsOfEdits)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace


BENCHMARK_MAIN();
