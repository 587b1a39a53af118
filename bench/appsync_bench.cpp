// One library sync pass that pulls 10,000 clip rows through the library's domains, beside
// a raw SQLite insert of the same clip rows in one transaction.

#include "YDSync/SyncEngine.h"
#include "YDSync/testing/SyncTesting.h"
#include "app-sync/PelloraLibraryDomains.h"
#include "app-sync/testing/FakeLibraryService.h"
#include "app-sync/testing/LibraryTesting.h"
#include "temporary_folder.h"

#include <QCoreApplication>
#include <QDir>

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

// CPU time of every thread of the process: the pass's work runs on the database's
// threads, which the benchmark's own CPU column (the main thread's) leaves out.
double processSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

constexpr int clipCount = 10'000;

YDSync::SyncJSON clipFields(int index)
{
    using J = YDSync::SyncJSON;
    return J::object({{"name", J::string(QStringLiteral("Take %1").arg(index))},
                      {"projectId", J::string(QStringLiteral("p%1").arg(index % 100))},
                      {"contentType", J::string("video/quicktime")},
                      {"size", J::integer(50'000'000 + index)},
                      {"durationSeconds", J::number(30.5)},
                      {"uploadState", J::string("ready")},
                      {"hasAudio", J::boolean(true)},
                      {"hasPoster", J::boolean(true)},
                      {"wordsState", J::string("ready")},
                      {"createdAt", J::string("2025-01-01T00:00:00Z")}});
}

void LibraryPassPullsClips(benchmark::State& state)
{
    double processCpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench::TemporaryFolder folder;
        auto pool = AppSync::testing::openLibrary(QDir(folder.path()).filePath("library.sqlite"));
        auto service = std::make_shared<AppSync::testing::FakeLibraryService>();
        for (int i = 0; i < clipCount; ++i)
            service->put("clip", QStringLiteral("c%1").arg(i), clipFields(i));
        service->pageSize = state.range(0);
        auto transport = std::make_shared<YDSync::testing::FakeTransport>();
        transport->handler = [service](const YDSync::SyncRequest& request) { return service->answer(request); };
        YDSync::SyncEngine::Dependencies dependencies;
        dependencies.database = pool;
        dependencies.transport = transport;
        dependencies.domains = AppSync::libraryDomains(std::make_shared<AppSync::PelloraSyncAnswers>());
        dependencies.reachability = std::make_shared<YDSync::testing::FakeReachability>();
        dependencies.lifecycle = std::make_shared<YDSync::testing::FakeLifecycle>();
        auto engine = YDSync::SyncEngine::create(dependencies);
        state.ResumeTiming();

        const double before = processSeconds();
        YDSync::testing::startAndAwaitFirstPass(*engine);
        processCpu += processSeconds() - before;

        state.PauseTiming();
        const auto rows = pool->readSync(
            [](sql::Connection& db) { return *db.fetchValue<std::int64_t>("SELECT COUNT(*) FROM clip"); });
        if (rows != clipCount)
            state.SkipWithError("the pass did not pull every clip");
        YDSync::testing::stopAndAwait(engine);
        pool->close();
        state.ResumeTiming();
    }
    state.counters["process_cpu_ms"] = 1000 * processCpu / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * clipCount);
}
BENCHMARK(LibraryPassPullsClips)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

void RawInsertOfTheSameClips(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        bench::TemporaryFolder folder;
        const QString path = QDir(folder.path()).filePath("library.sqlite");
        AppSync::testing::openLibrary(path)->close();
        auto db = sql::Connection::open(path);
        db->execute(QStringLiteral("PRAGMA journal_mode = WAL"));
        state.ResumeTiming();

        db->inTransaction(sql::TransactionKind::immediate, [&] {
            auto insert = db->prepare(QStringLiteral(
                "INSERT INTO clip (id, name, projectId, contentType, size, durationSeconds, uploadState, hasAudio, "
                "hasPoster, wordsState, createdAt, isDeleted, nameEdited, projectEdited, version) "
                "VALUES (?, ?, ?, 'video/quicktime', ?, 30.5, 'ready', 1, 1, 'ready', '2025-01-01T00:00:00Z', 0, 0, 0, 1)"));
            for (int i = 0; i < clipCount; ++i)
                insert.execute({QStringLiteral("c%1").arg(i), QStringLiteral("Take %1").arg(i),
                                QStringLiteral("p%1").arg(i % 100), 50'000'000 + i});
        });

        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * clipCount);
}
BENCHMARK(RawInsertOfTheSameClips)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
