// Cutting and restoring script lines on a 300-line script: ten takes of thirty lines,
// eight words a line, each line played by a clip of its own. The editor runs one such
// edit per tap. Cutting every line also runs at 60 ... 480 lines with a clip a line, and
// at 60 ... 2,000 lines (the script limit) with a clip every five lines (an edit holds at
// most 500 clips), to show how it grows.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "edit-model/YDVideoEditModel/edits/LineCuts.h"

using namespace YDVideoEditModel;

namespace {

constexpr int defaultSources = 10;
constexpr int linesPerSource = 30;
constexpr int wordsPerLine = 8;
constexpr double lineLength = 3;

QUuid idNumber(int n)
{
    return QUuid(static_cast<uint>(n), 0x1234, 0x4567, 0x89, 0xab, 0xcd, 0xef, 0x01, 0x23, 0x45, 0x67);
}

EditProject scriptedEdit(int lineCount = defaultSources * linesPerSource, int linesPerClip = 1)
{
    const int sources = (lineCount + linesPerSource - 1) / linesPerSource;
    EditProject project;
    std::vector<EditClip> clips;
    std::vector<ProjectLine> lines;
    std::vector<Transcripts::Entry> transcripts;
    for (int source = 0; source < sources; ++source) {
        const QUuid sourceID = idNumber(100000 + source);
        std::vector<EditWord> words;
        for (int line = 0; line < linesPerSource && source * linesPerSource + line < lineCount; ++line) {
            const double start = line * lineLength;
            for (int word = 0; word < wordsPerLine; ++word) {
                const double at = start + 0.1 + word * 0.35;
                words.emplace_back(QStringLiteral("word%1").arg(word), at, at + 0.3);
            }
            const int number = source * linesPerSource + line;
            lines.emplace_back(idNumber(200000 + number), sourceID, start, start + lineLength, std::nullopt,
                               std::nullopt, std::nullopt, SharedList<LinePiece>{LinePiece(start, start + lineLength)},
                               std::nullopt, std::nullopt);
            // A clip from this line through the next linesPerClip - 1 lines of the source.
            if (line % linesPerClip == 0) {
                const int shown = std::min(linesPerClip, linesPerSource - line);
                clips.push_back(EditClip{.id = idNumber(number),
                                         .source = sourceID,
                                         .inPoint = start,
                                         .outPoint = start + shown * lineLength});
            }
        }
        transcripts.emplace_back(sourceID, words);
    }
    project.clips = clips;
    project.lines = lines;
    project.transcripts = Transcripts(transcripts);
    project.punchIn = 1.2;
    return project;
}

struct Counter {
    int next = 900000;
    QUuid operator()() { return idNumber(next++); }
};

void BM_CutEveryLine(benchmark::State& state)
{
    const EditProject full = scriptedEdit(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        EditProject project = full;
        Counter ids;
        for (const ProjectLine& line : full.lines)
            project = cutLine(project, line.id, ids);
        benchmark::DoNotOptimize(project);
    }
    state.counters["lines"] = static_cast<double>(full.lines.size());
    state.counters["clips"] = static_cast<double>(full.clips.size());
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(full.lines.size()));
}
BENCHMARK(BM_CutEveryLine)
    ->ArgNames({"lines", "linesPerClip"})
    ->Args({60, 1})
    ->Args({120, 1})
    ->Args({240, 1})
    ->Args({300, 1})
    ->Args({480, 1})
    ->Args({60, 5})
    ->Args({120, 5})
    ->Args({240, 5})
    ->Args({480, 5})
    ->Args({2000, 5})
    ->Unit(benchmark::kMillisecond);

void BM_RestoreEveryLine(benchmark::State& state)
{
    EditProject empty = scriptedEdit();
    empty.clips = {};
    for (auto _ : state) {
        EditProject project = empty;
        Counter ids;
        for (const ProjectLine& line : empty.lines)
            project = restoreLine(project, line.id, ids);
        benchmark::DoNotOptimize(project);
    }
}
BENCHMARK(BM_RestoreEveryLine)->Unit(benchmark::kMillisecond);

// One tap of the script panel on the full edit: cut the middle line, then restore it.
void BM_CutAndRestoreOneLine(benchmark::State& state)
{
    const EditProject full = scriptedEdit();
    const QUuid middle = full.lines[full.lines.size() / 2].id;
    for (auto _ : state) {
        Counter ids;
        const EditProject cut = cutLine(full, middle, ids);
        benchmark::DoNotOptimize(restoreLine(cut, middle, ids));
    }
}
BENCHMARK(BM_CutAndRestoreOneLine)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
