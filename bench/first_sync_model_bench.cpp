// The first sync of a large library as the application's stores meet it, in one process
// without the window: the library pass pulls V videos and C clips in the service's
// 500-row pages through the library's domains while the library's observations of every
// clip and every video deliver to a main thread that does with each value what the
// synced clips store does (an index by id and a copy per scope). Beside it, in the same
// run, the anchor: a raw SQLite insert of the same rows in one transaction.
//
//   first_sync_model_bench [--videos=10000] [--clips=100000] [--without-observers]
//                          [--sequential-ids]
//
// Prints the pass's wall time, the time until the observations have delivered the whole
// library, the values they delivered, the peak resident memory, the resident memory 5 s
// after the pass and the largest size the write-ahead log reached; then the processor
// time over the pass of the pool's writer (the pass's own writes), its readers (the
// observations' fetches) and the main thread (the deliveries). --without-observers syncs
// with no observation open: the pass's writes alone against the raw insert. Ids are random,
// as the service's are, unless --sequential-ids. One sync a
// process (the peak is the process's): run it several times, builds before and after a
// change taking turns.

#include "platform/runtime/FreedMemory.h"
#include "YDSync/SyncEngine.h"
#include "YDSync/testing/SyncTesting.h"
#include "app-sync/PelloraLibraryDomains.h"
#include "app-sync/PelloraLibraryStore.h"
#include "app-sync/testing/LibraryTesting.h"
#include "first_sync_library.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/runtime/testing/EventLoop.h"
#include "temporary_folder.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

constexpr std::size_t pageRows = 500;

using first_sync::createdAt;
using first_sync::uuid;

std::vector<YDSync::SyncRow> libraryRows(int videos, int clips)
{
    using J = YDSync::SyncJSON;
    std::vector<YDSync::SyncRow> rows;
    rows.reserve(std::size_t(videos + clips));
    for (int video = 0; video < videos; ++video)
        rows.push_back({.domain = "project",
                        .id = uuid('a', video),
                        .version = 1,
                        .fields = J::object({{"name", J::string(QStringLiteral("Video %1").arg(video))},
                                             {"script", J::null()},
                                             {"folderId", J::null()},
                                             {"createdAt", J::string(createdAt(video))}})});
    for (int clip = 0; clip < clips; ++clip)
        rows.push_back({.domain = "clip",
                        .id = uuid('b', clip),
                        .version = 1,
                        .fields = J::object({{"name", J::string(QStringLiteral("Take %1").arg(clip))},
                                             {"projectId", J::string(uuid('a', clip % videos))},
                                             {"contentType", J::string("video/mp4")},
                                             {"size", J::integer(50'000'000 + clip)},
                                             {"durationSeconds", J::number(30.5)},
                                             {"original", J::null()},
                                             {"uploadState", J::string("ready")},
                                             {"hasAudio", J::boolean(true)},
                                             {"hasPoster", J::boolean(false)},
                                             {"wordsState", J::string("ready")},
                                             {"createdAt", J::string(createdAt(clip % videos))}})});
    return rows;
}

double memoryMB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').front().toDouble() / 1024.0;
    return 0;
}

// Processor seconds of this process's threads so far, by thread name ("main" for the
// process's own thread).
std::map<std::string, double> threadSeconds()
{
    std::map<std::string, double> seconds;
    const QString self = QString::number(QCoreApplication::applicationPid());
    const double tick = double(sysconf(_SC_CLK_TCK));
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(task));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const qsizetype open = text.indexOf('(');
        const qsizetype close = text.lastIndexOf(')');
        const auto fields = text.mid(close + 2).split(' ');
        if (open < 0 || close < open || fields.size() <= 12)
            continue;
        const std::string name = task == self ? std::string("main") : text.mid(open + 1, close - open - 1).toStdString();
        seconds[name] += double(fields[11].toLongLong() + fields[12].toLongLong()) / tick;
    }
    return seconds;
}

double spent(const std::map<std::string, double>& before, const std::map<std::string, double>& after,
             const std::string& name)
{
    const auto was = before.find(name);
    const auto now = after.find(name);
    return (now == after.end() ? 0.0 : now->second) - (was == before.end() ? 0.0 : was->second);
}

} // namespace

int main(int argc, char** argv)
{
    // The allocator as the application sets it up, so that the memory figures are its own.
    runtime::setUpAllocator();
    QCoreApplication app(argc, argv);
    int videos = 10'000;
    int clips = 100'000;
    bool observing = true;
    for (const QString& argument : app.arguments().mid(1)) {
        if (argument == "--without-observers")
            observing = false;
        else if (argument == "--sequential-ids")
            first_sync::sequentialIds() = true;
        else if (argument.startsWith("--videos="))
            videos = std::max(1, argument.mid(9).toInt());
        else if (argument.startsWith("--clips="))
            clips = std::max(0, argument.mid(8).toInt());
    }
    const auto rows = std::make_shared<std::vector<YDSync::SyncRow>>(libraryRows(videos, clips));
    const double raw = first_sync::rawInsertSeconds(videos, clips);

    bench::TemporaryFolder folder;
    const QString path = QDir(folder.path()).filePath("library.sqlite");
    auto pool = AppSync::testing::openLibrary(path);
    auto transport = std::make_shared<YDSync::testing::FakeTransport>();
    std::atomic<std::size_t> pages{0};
    transport->handler = [rows, &pages](const YDSync::SyncRequest& request) {
        YDSync::SyncResponse answer;
        const auto from = std::size_t(std::clamp<std::int64_t>(request.cursor, 0, std::int64_t(rows->size())));
        const auto to = std::min(rows->size(), from + pageRows);
        answer.rows.assign(rows->begin() + std::ptrdiff_t(from), rows->begin() + std::ptrdiff_t(to));
        answer.cursor = std::int64_t(to);
        answer.hasMore = to < rows->size();
        answer.feed = QStringLiteral("feed-1");
        ++pages;
        return answer;
    };
    YDSync::SyncEngine::Dependencies dependencies;
    dependencies.database = pool;
    dependencies.transport = transport;
    dependencies.domains = AppSync::libraryDomains(std::make_shared<AppSync::PelloraSyncAnswers>());
    dependencies.reachability = std::make_shared<YDSync::testing::FakeReachability>();
    dependencies.lifecycle = std::make_shared<YDSync::testing::FakeLifecycle>();
    auto engine = YDSync::SyncEngine::create(dependencies);

    // The stores' observations, each value handled as the synced clips store does.
    const AppSync::PelloraLibraryStore store(pool);
    std::size_t deliveries = 0;
    std::size_t clipsSeen = 0;
    std::size_t projectsSeen = 0;
    std::shared_ptr<const std::vector<AppSync::PelloraLibraryStore::Clip>> kept;
    QHash<QString, std::size_t> byId;
    std::vector<AppSync::PelloraLibraryStore::Clip> scoped;
    std::vector<runtime::AnyCancellable> observations;
    if (observing) {
        observations.push_back(store.observeClips(std::nullopt, std::nullopt).sink([&](const auto& list) {
            ++deliveries;
            clipsSeen = list->size();
            kept = list;
            byId.clear();
            byId.reserve(qsizetype(kept->size()));
            for (std::size_t i = 0; i < kept->size(); ++i)
                byId.insert((*kept)[i].id, i);
            scoped = *kept;
        }));
        observations.push_back(store.observeProjects().sink([&](const auto& list) {
            ++deliveries;
            projectsSeen = list->size();
        }));
    }

    std::atomic<bool> watching{true};
    std::atomic<std::int64_t> largestWal{0};
    std::thread watcher([&] {
        while (watching.load()) {
            largestWal = std::max<std::int64_t>(largestWal.load(), QFileInfo(path + "-wal").size());
            std::this_thread::sleep_for(5ms);
        }
    });

    const auto threadsBefore = threadSeconds();
    QElapsedTimer clock;
    clock.start();
    YDSync::testing::startAndAwaitFirstPass(*engine);
    const double passSeconds = double(clock.nsecsElapsed()) / 1e9;
    const auto threadsAfter = threadSeconds();
    if (!observing) {
        const auto counted = [&](const char* table) {
            return pool->readSync([table](sql::Connection& db) {
                return std::size_t(db.fetchValue<std::int64_t>(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).value_or(0));
            });
        };
        clipsSeen = counted("clip");
        projectsSeen = counted("project");
    }
    runtime::test::runUntil(
        [&] { return clipsSeen == std::size_t(clips) && projectsSeen == std::size_t(videos); }, 600s);
    const double deliveredSeconds = double(clock.nsecsElapsed()) / 1e9;
    const double peak = memoryMB("VmHWM:");
    const auto settle = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < settle) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(20ms);
    }
    const double after = memoryMB("VmRSS:");
    watching = false;
    watcher.join();
    std::printf("raw insert %.3f s | pass %.2f s (%zu pages), whole library delivered %.2f s, %zu values | "
                "peak %.0f MB, after %.0f MB | largest WAL %.1f MB | pass/raw %.2f\n",
                raw, passSeconds, pages.load(), deliveredSeconds, deliveries, peak, after,
                double(largestWal.load()) / (1024.0 * 1024.0), passSeconds / raw);
    std::printf("processor time over the pass: writer %.2f s, readers %.2f s, main %.2f s%s\n",
                spent(threadsBefore, threadsAfter, "tovo-sql-writer"), spent(threadsBefore, threadsAfter, "tovo-sql-reader"),
                spent(threadsBefore, threadsAfter, "main"), observing ? "" : " (without observers)");
    observations.clear();
    YDSync::testing::stopAndAwait(engine);
    pool->close();
    return clipsSeen == std::size_t(clips) ? 0 : 1;
}
