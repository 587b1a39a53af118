// One sync pass that pulls 10,000 rows into a domain table, beside a raw SQLite insert
// of the same rows in one transaction.

#include "YDSync/SyncEngine.h"
#include "YDSync/SyncStores.h"
#include "YDSync/testing/SyncTesting.h"
#include "temporary_folder.h"

#include <QCoreApplication>
#include <QDir>

#include <benchmark/benchmark.h>

using namespace YDSync;
using namespace YDSync::testing;

namespace {

// Shared by all three benchmarks, so their items per second are rows per second over the same
// amount of work.
constexpr int rowCount = 10'000;

// Each iteration builds a new database, fake service and engine with the clock paused, because a
// second pass over a filled library would have nothing left to pull. The argument is the page
// size: 10,000 brings the rows in one page, 1,000 in ten.
void EnginePassPullsRows(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        bench::TemporaryFolder folder;
        auto pool = openDatabase(QDir(folder.path()).filePath("library.sqlite"));
        auto service = std::make_shared<FakeService>();
        service->seed(QStringLiteral("note"), rowCount);
        service->pageSize = state.range(0);
        auto transport = std::make_shared<FakeTransport>();
        // The handler holds its own share of the service, so the service lives as long as the
        // transport can still ask it for pages.
        transport->handler = [service](const SyncRequest& request) { return service->answer(request); };
        SyncEngine::Dependencies dependencies;
        dependencies.database = pool;
        dependencies.transport = transport;
        dependencies.domains = {std::make_shared<NoteDomain>(QStringLiteral("note"))};
        dependencies.reachability = std::make_shared<FakeReachability>();
        dependencies.lifecycle = std::make_shared<FakeLifecycle>();
        auto engine = SyncEngine::create(dependencies);
        state.ResumeTiming();

        startAndAwaitFirstPass(*engine);

        state.PauseTiming();
        // Counted with the clock paused. A pass that ended early would look fast, so a wrong count
        // fails the run instead of reporting a time.
        const auto rows = pool->readSync(
            [](sql::Connection& db) { return *db.fetchValue<std::int64_t>("SELECT COUNT(*) FROM note"); });
        if (rows != rowCount)
            state.SkipWithError("the pass did not pull every row");
        // The engine works on the pool, so it has to stop before the pool closes, and both come
        // before the folder goes out of scope.
        stopAndAwait(engine);
        pool->close();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rowCount);
}
// Wall-clock time takes in what the pass spends waiting or on other threads, which the main
// thread's CPU time would leave out.
BENCHMARK(EnginePassPullsRows)->Arg(rowCount)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A connection of its own to a freshly migrated library in `folder`.
std::unique_ptr<sql::Connection> migratedConnection(const bench::TemporaryFolder& folder)
{
    // The pool is opened for the schema and closed again, leaving the returned connection alone on
    // the file. The folder must outlive that connection.
    auto pool = openDatabase(QDir(folder.path()).filePath("library.sqlite"));
    pool->close();
    auto db = sql::Connection::open(QDir(folder.path()).filePath("library.sqlite"));
    db->execute(QStringLiteral("PRAGMA journal_mode = WAL"));
    return db;
}

void RawInsertOfTheSameRows(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        bench::TemporaryFolder folder;
        auto db = migratedConnection(folder);
        state.ResumeTiming();

        // A single commit covers all 10,000 rows. Immediate takes the write lock at the start, not
        // at the first insert.
        db->inTransaction(sql::TransactionKind::immediate, [&] {
            // Prepared once and bound again for each row, so the SQL is parsed once. The statement
            // ends with the lambda, before the connection is reset.
            auto insert = db->prepare(QStringLiteral(
                "INSERT INTO note (id, title, version, pendingMutationId) VALUES (?, ?, ?, NULL)"));
            for (int i = 0; i < rowCount; ++i)
                insert.execute({QStringLiteral("n%1").arg(i), QStringLiteral("Note %1").arg(i), 1});
        });

        state.PauseTiming();
        // Closes the connection while its folder still exists.
        db.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rowCount);
}
BENCHMARK(RawInsertOfTheSameRows)->Unit(benchmark::kMillisecond)->UseRealTime();

// Whether every row must be stored twice: the server copy alone, as the pass stores it
// (one prepared statement per page, a JSON payload per row).
void MirrorStoreOfTheSameRows(benchmark::State& state)
{
    // Built once, outside the loop, so making the rows and their JSON is not measured. Each
    // iteration stores the same rows into a new database.
    std::vector<SyncRow> rows;
    rows.reserve(rowCount);
    for (int i = 0; i < rowCount; ++i) {
        SyncRow row;
        row.domain = QStringLiteral("note");
        row.id = QStringLiteral("n%1").arg(i);
        row.version = 1;
        // Matches the raw insert: row 7 is n7 with the title "Note 7" in both.
        row.fields = SyncJSON::object({{QStringLiteral("title"), SyncJSON::string(QStringLiteral("Note %1").arg(i))}});
        rows.push_back(std::move(row));
    }
    for (auto _ : state) {
        state.PauseTiming();
        bench::TemporaryFolder folder;
        auto db = migratedConnection(folder);
        state.ResumeTiming();

        db->inTransaction(sql::TransactionKind::immediate, [&] { SyncServerRows::store(rows, *db); });

        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rowCount);
}
BENCHMARK(MirrorStoreOfTheSameRows)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Created before any benchmark runs and kept until main returns, since Qt's event loop needs
    // an application object.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
