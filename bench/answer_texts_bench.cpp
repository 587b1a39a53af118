// A script set whose first line is ten megabytes, read by the live scripts client over
// loopback HTTP from the stand-in and refused: the time to the refusal and the longest
// stretch the main thread went without turning its event loop meanwhile (the reading,
// the decoding, the text check and the reading as the scripts model's values all run
// there). Beside it the same set with every
// line at its 240-character limit, read and kept, and the text check of that set alone.

#include "PelloraCore/AnswerTexts.h"
#include "RUZadedaDUR/APIFailure.h"
#include "YDScripts/LiveScriptsAPI.h"
#include "app-sync/testing/LoopbackAPI.h"
#include "platform/runtime/Task.h"
#include "service-contract/testing/ServiceStandIn.h"

#include <QCoreApplication>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace {

namespace Schemas = PelloraAPIContract::Components::Schemas;
using Clock = std::chrono::steady_clock;

// A ready set of one script of `lines` lines, each `say` long, as the service writes it.
std::string answerTextsSet(int lines, const std::string& firstSay, const std::string& say)
{
    const std::string version = "1a2b3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d";
    std::string parts;
    for (int line = 0; line < lines; ++line) {
        if (line > 0)
            parts += ",";
        parts += R"({"id":"p)" + std::to_string(line) + R"(","beat":{"key":"hook","label":"Hook","frameworkKey":"pas",)"
                 R"("versionId":")" + version + R"("},"say":")" + (line == 0 ? firstSay : say)
                 + R"(","seconds":2,"start":0,"origin":"written","flags":[],"metadata":{}})";
    }
    return R"({"id":"0b7e5f4a-1c2d-4e3f-9a8b-7c6d5e4f3a2b","state":"ready","seconds":30,"count":1,"picked":[],)"
           R"("chosenBy":"server","scripts":[{"id":"3d6f0a52-9b1e-4c7d-a2f3-5e6b7c8d9e0f",)"
           R"("setId":"0b7e5f4a-1c2d-4e3f-9a8b-7c6d5e4f3a2b","origin":"written","sourceIds":[],)"
           R"("framework":{"key":"pas","versionId":")" + version + R"(","number":1,"name":"Problem, agitate, solve"},)"
           R"("best":true,"state":"ready","parts":[)" + parts
           + R"(],"checks":[],"revision":1,"metadata":{},"createdAt":"2026-01-31T12:00:00Z"}],"metadata":{},)"
             R"("createdAt":"2026-01-31T12:00:00Z"})";
}

// The longest gap between two turns of the main event loop while `body` runs to its end.
struct MainThreadWatch {
    Clock::duration longest{};
    Clock::time_point last = Clock::now();
    QTimer beat;

    MainThreadWatch()
    {
        beat.setInterval(0);
        QObject::connect(&beat, &QTimer::timeout, [this] {
            const auto now = Clock::now();
            longest = std::max(longest, now - last);
            last = now;
        });
    }

    template <typename T>
    void run(runtime::TaskHandle<T>& task)
    {
        longest = {};
        last = Clock::now();
        beat.start();
        while (!task.isFinished())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        beat.stop();
        longest = std::max(longest, Clock::now() - last);
    }
};

void readSet(benchmark::State& state, const std::string& body, bool refused)
{
    PelloraAPIContract::Testing::ServiceStandIn service;
    service.answer("getScriptSet", {.body = body});
    auto scripts = std::make_shared<YDScripts::LiveScriptsAPI>(AppSync::testing::loopbackAPI(service.origin()), "p1");
    MainThreadWatch watch;
    Clock::duration longest{};
    for (auto _ : state) {
        auto task = runtime::spawnOnMain([scripts]() -> runtime::Task<bool> {
            try {
                (void)co_await scripts->set(QUuid::createUuid());
                co_return false;
            } catch (const RUZadedaDUR::APIFailure&) {
                co_return true;
            }
        });
        watch.run(task);
        if (task.get() != refused)
            state.SkipWithError("the set was not read as expected");
        longest = std::max(longest, watch.longest);
    }
    state.counters["longest_main_thread_ms"] = std::chrono::duration<double, std::milli>(longest).count();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(body.size()));
}

void tenMegabyteLineRefused(benchmark::State& state)
{
    readSet(state, answerTextsSet(12, std::string(10'000'000, 'a'), "A line of a script."), true);
}
BENCHMARK(tenMegabyteLineRefused)->Unit(benchmark::kMillisecond)->Iterations(10);

void linesAtTheirLimitRead(benchmark::State& state)
{
    const std::string line(240, 'a');
    readSet(state, answerTextsSet(12, line, line), false);
}
BENCHMARK(linesAtTheirLimitRead)->Unit(benchmark::kMillisecond);

// The check alone, over a set of 60 lines at their limit.
void checkOfLinesAtTheirLimit(benchmark::State& state)
{
    const std::string line(240, 'a');
    const auto set = SchemaCoding::decodeBody<Schemas::ScriptSet>(QByteArray::fromStdString(answerTextsSet(60, line, line)));
    for (auto _ : state)
        PelloraCore::checkAnswerTexts(set, "getScriptSet", PelloraCore::AnswerTexts::scripts());
}
BENCHMARK(checkOfLinesAtTheirLimit)->Unit(benchmark::kMicrosecond);

// The contract's reading of the ten-megabyte set alone: what the main thread spends before
// any check.
void decodeOfTheTenMegabyteSet(benchmark::State& state)
{
    const auto body = QByteArray::fromStdString(answerTextsSet(12, std::string(10'000'000, 'a'), "A line."));
    for (auto _ : state)
        benchmark::DoNotOptimize(SchemaCoding::decodeBody<Schemas::ScriptSet>(body));
}
BENCHMARK(decodeOfTheTenMegabyteSet)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
