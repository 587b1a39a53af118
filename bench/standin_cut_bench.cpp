// The stand-in service's cut of 30 minutes of words over three clips: sentences of
// about a dozen words, a filler now and then, and a long pause between some sentences.
// Aim: under 200 ms.
#include "service-contract/testing/autoedit/CutWriter.h"

#include <benchmark/benchmark.h>

namespace {

namespace Schemas = PelloraAPIContract::Components::Schemas;
using PelloraAPIContract::Testing::CutSource;
using PelloraAPIContract::Testing::CutWriter;

std::vector<CutSource> thirtyMinutes()
{
    const QString ids[] = {QStringLiteral("0b6d1c1e-8c53-4a5e-9f3e-0d1a2b3c4d5e"),
                           QStringLiteral("7f4e2a10-1c2d-4e5f-8a9b-0c1d2e3f4a5b"),
                           QStringLiteral("3a1f0c9e-2b4d-4c6e-8f0a-1b2c3d4e5f60")};
    std::vector<CutSource> sources;
    for (const auto& id : ids) {
        CutSource source{.clipId = id, .words = {}, .durationSeconds = 600.0};
        double t = 0.3;
        for (int n = 0; t < 599; ++n) {
            const bool filler = n % 37 == 5;
            const bool last = n % 13 == 12;
            const double length = 0.25 + (n % 5) * 0.04;
            source.words.push_back({.text = filler ? QStringLiteral("um") : last ? QStringLiteral("end.") : QStringLiteral("word"),
                                    .start = t,
                                    .end = t + length});
            t += length + (last && n % 3 == 0 ? 0.9 : 0.08);
        }
        sources.push_back(std::move(source));
    }
    return sources;
}

void BM_StandInCutOfThirtyMinutes(benchmark::State& state)
{
    const auto sources = thirtyMinutes();
    Schemas::StoredEditOptions options;
    options.removeFillers = true;
    options.captions = true;
    std::size_t words = 0;
    for (const auto& source : sources)
        words += source.words.size();
    for (auto _ : state) {
        auto cut = CutWriter::write(QStringLiteral("bench"), sources, options);
        benchmark::DoNotOptimize(cut);
    }
    state.counters["words"] = double(words);
}
BENCHMARK(BM_StandInCutOfThirtyMinutes)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
