// Importing 10,000 clips and 1,000 edits into an account's library: through the library
// store (each import its own write transaction, as the application calls it, and all of
// them in one transaction), and through one sync pass that pulls them from the service;
// beside raw SQLite inserts of the same rows in one transaction.

#include "YDSync/SyncEngine.h"
#include "YDSync/testing/SyncTesting.h"
#include "app-sync/LibraryDatabase.h"
#include "app-sync/PelloraLibraryDomains.h"
#include "app-sync/PelloraLibraryStore.h"
#include "app-sync/PelloraSyncAnswers.h"
#include "app-sync/PelloraVideoEditSyncDomain.h"
#include "platform/runtime/Task.h"
#include "temporary_folder.h"

#include <QCoreApplication>
#include <QDir>

#include <benchmark/benchmark.h>

using namespace AppSync;
using namespace YDSync;
namespace Schemas = PelloraAPIContract::Components::Schemas;

namespace {

constexpr int clipCount = 10'000;
// Edit i names clips i * 10 and i * 10 + 1, so this may be at most a tenth of clipCount for those
// clips to exist: the last edit, 999, names clips 9990 and 9991.
constexpr int editCount = 1'000;

// The number is padded with zeros to the twelve digits of the id's last group: clip 42 ends in
// 000000000042. Edit ids differ in their first digit, so a clip and an edit of the same number
// never share an id.
QString clipId(int i)
{
    return QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0'));
}
QString editId(int i)
{
    return QStringLiteral("10000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0'));
}

// Gives back a pool whose clip and videoEdit tables exist; the raw insert below writes to them
// with no other setup.
std::shared_ptr<sql::DatabasePool> openLibrary(const bench::TemporaryFolder& folder)
{
    auto pool = sql::DatabasePool::open(QDir(folder.path()).filePath(QStringLiteral("library.sqlite")));
    openLibraryDatabase(*pool);
    return pool;
}

// The same clip is written out three times: here as the store takes it, in clipFields as the
// service sends it, and in the raw insert's values. A change to one belongs in all three, or the
// benchmarks stop storing the same rows.
Schemas::Clip clipValue(int i)
{
    Schemas::Clip clip;
    clip.id = clipId(i);
    clip.name = QStringLiteral("Take %1").arg(i);
    clip.contentType = QStringLiteral("video/quicktime");
    clip.size = 48'000'000 + i;
    clip.durationSeconds = 12.5;
    clip.state = Schemas::Clip::StatePayload::ready;
    clip.hasAudio = true;
    clip.hasPoster = true;
    clip.wordsState = Schemas::Clip::WordsStatePayload::ready;
    clip.createdAt = QStringLiteral("2025-06-01T10:00:00Z");
    return clip;
}

Json clipFields(int i)
{
    return Json{{"name", QStringLiteral("Take %1").arg(i).toStdString()},
                {"contentType", "video/quicktime"},
                {"size", 48'000'000 + i},
                {"durationSeconds", 12.5},
                {"uploadState", "ready"},
                {"hasAudio", true},
                {"hasPoster", true},
                {"wordsState", "ready"},
                {"createdAt", "2025-06-01T10:00:00Z"}};
}

Json editFields(int i)
{
    return Json{{"name", QStringLiteral("Edit %1").arg(i).toStdString()},
                {"clipIds", Json::array({clipId(i * 10).toStdString(), clipId(i * 10 + 1).toStdString()})},
                {"cutState", "ready"},
                {"options", Json{{"auto", true}, {"overlapAudio", false}, {"removeFillers", true}, {"reorder", false},
                                 {"captions", true}}},
                {"durationSeconds", 31.0},
                {"cutNumber", 1},
                {"documentVersion", 1},
                {"createdAt", "2025-06-01T10:00:00Z"},
                {"updatedAt", "2025-06-01T10:05:00Z"}};
}

SyncRow serviceRow(const QString& domain, const QString& id, const Json& fields)
{
    SyncRow row;
    row.domain = domain;
    row.id = id;
    row.version = 1;
    row.fields = SyncJSON::fromJson(fields);
    return row;
}

// Clips fill places 0 to 9,999 and edits 10,000 to 10,999. The store benchmarks rely on this order
// when they start reading edits at clipCount.
std::vector<SyncRow> serviceRows()
{
    std::vector<SyncRow> rows;
    rows.reserve(clipCount + editCount);
    for (int i = 0; i < clipCount; ++i)
        rows.push_back(serviceRow(QStringLiteral("clip"), clipId(i), clipFields(i)));
    for (int i = 0; i < editCount; ++i)
        rows.push_back(serviceRow(QStringLiteral("edit"), editId(i), editFields(i)));
    return rows;
}

template <class T>
T wait(runtime::Task<T> task)
{
    // The lambda gives the task away by moving it out, so it can be called only once. Holding the
    // task through a shared pointer keeps the lambda copyable even if the task itself can only be
    // moved.
    auto shared = std::make_shared<runtime::Task<T>>(std::move(task));
    auto handle = runtime::spawnOnMain([shared]() -> runtime::Task<T> { return std::move(*shared); });
    // Sleeps until the loop has an event, then looks again. This has to run on the main thread,
    // since the task is spawned there and needs this loop to turn.
    while (!handle.isFinished())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return handle.get();
}

void StoreImportEachInItsOwnTransaction(benchmark::State& state)
{
    std::vector<Schemas::Clip> clips;
    for (int i = 0; i < clipCount; ++i)
        clips.push_back(clipValue(i));
    const auto edits = serviceRows();
    for (auto _ : state) {
        state.PauseTiming();
        // A new database for each iteration: the ids are the same every time, so a second import
        // into one file would meet rows already stored instead of inserting them.
        bench::TemporaryFolder folder;
        auto pool = openLibrary(folder);
        PelloraLibraryStore store(pool);
        PelloraVideoEditSyncDomain editDomain;
        state.ResumeTiming();

        // Each clip's time also holds spawning its task and turning the event loop until it
        // finishes, which the single-transaction benchmark does not pay.
        for (const auto& clip : clips)
            wait(store.keepImportedClip(clip));
        for (int i = clipCount; i < clipCount + editCount; ++i)
            pool->writeSync([&](sql::Connection& db) { editDomain.applyRow(edits[i], db); });

        state.PauseTiming();
        pool->close();
        // The timer has to be running again when the iteration ends, because the next one starts
        // by pausing it.
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * (clipCount + editCount));
}
// Real time counts waits for the disk and work on other threads, which the main thread's processor
// time would miss. The fixed count makes this one import of 11,000 rows, not as many as fill the
// library's minimum time.
BENCHMARK(StoreImportEachInItsOwnTransaction)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void StoreImportInOneTransaction(benchmark::State& state)
{
    std::vector<Schemas::Clip> clips;
    for (int i = 0; i < clipCount; ++i)
        clips.push_back(clipValue(i));
    const auto edits = serviceRows();
    for (auto _ : state) {
        state.PauseTiming();
        bench::TemporaryFolder folder;
        auto pool = openLibrary(folder);
        PelloraVideoEditSyncDomain editDomain;
        state.ResumeTiming();

        // The block writes only through the connection it is given, with the row-level call in
        // place of the store's own, which would open a transaction for each clip.
        pool->writeSync([&](sql::Connection& db) {
            for (const auto& clip : clips)
                PelloraLibraryStore::keepImportedClipRow(clip, db);
            for (int i = clipCount; i < clipCount + editCount; ++i)
                editDomain.applyRow(edits[i], db);
        });

        state.PauseTiming();
        pool->close();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * (clipCount + editCount));
}
BENCHMARK(StoreImportInOneTransaction)->Unit(benchmark::kMillisecond)->UseRealTime();

void SyncPassPullsThem(benchmark::State& state)
{
    // Shared, so that the handler's copy is a pointer and not another 11,000 rows.
    const auto rows = std::make_shared<std::vector<SyncRow>>(serviceRows());
    const std::int64_t page = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        bench::TemporaryFolder folder;
        auto pool = openLibrary(folder);
        auto transport = std::make_shared<testing::FakeTransport>();
        // The cursor is the index of the next row to send. With pages of 2,000, the sixth request
        // comes with cursor 10,000, gets the last 1,000 rows and is told there are no more; pages
        // of 500 take 22 requests. A request at the end gets an empty page.
        transport->handler = [rows, page](const SyncRequest& request) {
            SyncResponse answer;
            answer.feed = QStringLiteral("feed-1");
            const auto begin = static_cast<std::size_t>(request.cursor);
            const auto end = std::min(rows->size(), begin + static_cast<std::size_t>(page));
            answer.rows.assign(rows->begin() + static_cast<std::ptrdiff_t>(begin),
                               rows->begin() + static_cast<std::ptrdiff_t>(end));
            answer.cursor = static_cast<std::int64_t>(end);
            answer.hasMore = end < rows->size();
            return answer;
        };
        SyncEngine::Dependencies dependencies;
        dependencies.database = pool;
        dependencies.transport = transport;
        dependencies.domains = libraryDomains(std::make_shared<PelloraSyncAnswers>());
        dependencies.reachability = std::make_shared<testing::FakeReachability>();
        dependencies.lifecycle = std::make_shared<testing::FakeLifecycle>();
        auto engine = SyncEngine::create(dependencies);
        state.ResumeTiming();

        // The timed part: starting the engine and its whole first pass, with pages answered from
        // memory and no network in the figure.
        testing::startAndAwaitFirstPass(*engine);

        state.PauseTiming();
        const auto stored = pool->readSync([](sql::Connection& db) {
            return *db.fetchValue<std::int64_t>("SELECT (SELECT COUNT(*) FROM clip) + (SELECT COUNT(*) FROM videoEdit)");
        });
        // A pass that ended early would otherwise show up as a fast one. The count always yields a
        // row, so reading its value above needs no check.
        if (stored != clipCount + editCount)
            state.SkipWithError("the pass did not pull every row");
        // The engine works on this pool, so it has to stop before the pool closes.
        testing::stopAndAwait(engine);
        pool->close();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * (clipCount + editCount));
}
// The argument is the page size, so the two runs show what more and smaller pages cost for the
// same rows.
BENCHMARK(SyncPassPullsThem)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

void RawInsertOfTheSameRows(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        bench::TemporaryFolder folder;
        auto pool = openLibrary(folder);
        state.ResumeTiming();

        pool->writeSync([](sql::Connection& db) {
            // Prepared once and run for each row, so the SQL is parsed a single time. The six
            // placeholders are id, name, contentType, size, durationSeconds and createdAt, in that
            // order; the other columns are constants.
            auto clip = db.prepare(QStringLiteral(
                "INSERT INTO clip (id, name, projectId, contentType, size, durationSeconds, uploadState, hasAudio, "
                "hasPoster, wordsState, createdAt, isDeleted, nameEdited, projectEdited, version, pendingMutationId) "
                "VALUES (?, ?, NULL, ?, ?, ?, 'ready', 1, 1, 'ready', ?, 0, 0, 0, 1, NULL)"));
            for (int i = 0; i < clipCount; ++i)
                clip.execute({clipId(i), QStringLiteral("Take %1").arg(i), QStringLiteral("video/quicktime"),
                              48'000'000 + i, 12.5, QStringLiteral("2025-06-01T10:00:00Z")});
            auto edit = db.prepare(QStringLiteral(
                "INSERT INTO videoEdit (id, name, projectId, clipIds, referenceId, cutState, cutFailure, options, "
                "durationSeconds, summary, cutNumber, alternateHookCount, documentVersion, createdAt, updatedAt, "
                "isDeleted, version, pendingMutationId, referenceParts) "
                "VALUES (?, ?, NULL, ?, NULL, 'ready', NULL, ?, 31.0, NULL, 1, NULL, 1, ?, ?, 0, 1, NULL, NULL)"));
            // The clip list and the options are stored as JSON text, built here by hand: edit 3
            // lists clips 30 and 31.
            for (int i = 0; i < editCount; ++i)
                edit.execute({editId(i), QStringLiteral("Edit %1").arg(i),
                              QStringLiteral("[\"%1\",\"%2\"]").arg(clipId(i * 10), clipId(i * 10 + 1)),
                              QStringLiteral(R"({"auto":true,"overlapAudio":false,"removeFillers":true,"reorder":false,"captions":true})"),
                              QStringLiteral("2025-06-01T10:00:00Z"), QStringLiteral("2025-06-01T10:05:00Z")});
        });

        state.PauseTiming();
        pool->close();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * (clipCount + editCount));
}
BENCHMARK(RawInsertOfTheSameRows)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Needed before any benchmark runs, since wait turns this application's event loop. Nothing
    // here draws, so no platform plugin is chosen.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
