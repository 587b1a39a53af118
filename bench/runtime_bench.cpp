// The runtime layer's costs that every later module pays: spawning tasks on the main
// executor, and a subject fanning one value out to many subscribers.
#include "platform/runtime/Subject.h"
#include "platform/runtime/Task.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>

namespace {

// Spawns `count` tasks on the main executor and turns the event loop until every one
// has finished.
void BM_SpawnAndFinishMainTasks(benchmark::State& state)
{
    const auto count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        int finished = 0;
        for (int i = 0; i < count; ++i)
            runtime::spawnOnMain([&finished]() -> runtime::Task<void> {
                ++finished;
                co_return;
            });
        while (finished < count)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        benchmark::DoNotOptimize(finished);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SpawnAndFinishMainTasks)->Arg(100'000)->Unit(benchmark::kMillisecond);

// One send reaching `count` subscribers.
void BM_SubjectFanOut(benchmark::State& state)
{
    const auto count = static_cast<int>(state.range(0));
    runtime::PassthroughSubject<int> subject;
    std::vector<runtime::AnyCancellable> subscriptions;
    long long sum = 0;
    for (int i = 0; i < count; ++i)
        subscriptions.push_back(subject.publisher().sink([&sum](const int& v) { sum += v; }));
    for (auto _ : state)
        subject.send(1);
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SubjectFanOut)->Arg(1'000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
