// The clip pages a rename republishes: one clip renamed in the account's real library file
// of 10,000 and of 1,000,000 clips (a hundred to a video, written straight into the file
// as synced rows before the clips store opens it, offline so that the service, which
// holds none of them, refuses no rename), until every page read so far (all clips
// and five videos, one of them the renamed clip's) shows the new name. The CPU column is
// the main thread's share; the library's query runs beside it.

#include "Pellora/synced/SyncedClipsStore.h"
#include "Pellora/tests/LibraryFixture.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimeZone>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

using namespace std::chrono_literals;

// Clip i is video i % videos', each a second older than the one before.
void writeLibrary(const AppSync::PelloraLibraryStore& store, int clips, int videos)
{
    store.database()->writeSync([clips, videos](sql::Connection& db) {
        auto project = db.prepare(QStringLiteral(
            "INSERT INTO project (id, name, createdAt, isDeleted, nameEdited, scriptEdited, folderEdited, version) "
            "VALUES (?, ?, '2025-01-01T00:00:00Z', 0, 0, 0, 0, 1)"));
        for (int video = 0; video < videos; ++video)
            project.execute({QStringLiteral("p%1").arg(video), QStringLiteral("Video %1").arg(video)});
        auto clip = db.prepare(QStringLiteral(
            "INSERT INTO clip (id, name, projectId, contentType, size, durationSeconds, uploadState, hasAudio, "
            "hasPoster, wordsState, createdAt, isDeleted, nameEdited, projectEdited, version) "
            "VALUES (?, ?, ?, 'video/mp4', 50000000, 30.5, 'ready', 1, 1, 'ready', ?, 0, 0, 0, 1)"));
        const QDateTime newest(QDate(2026, 1, 1), QTime(0, 0), QTimeZone::utc());
        for (int index = 0; index < clips; ++index)
            clip.execute({QStringLiteral("c%1").arg(index), QStringLiteral("Take %1").arg(index),
                          QStringLiteral("p%1").arg(index % videos), newest.addSecs(-index).toString(Qt::ISODate)});
    });
}

class Library final : public Pellora::testing::LibraryFixture {
public:
    void TestBody() override {}
    using LibraryFixture::accountA;
    using LibraryFixture::library;
    using LibraryFixture::openAs;
    using LibraryFixture::systemNetwork;
};

void ClipPagesAfterOneRename(benchmark::State& state)
{
    const int clipCount = int(state.range(0));
    Library fixture;
    fixture.library->start();
    writeLibrary(fixture.openAs(fixture.accountA), clipCount, clipCount / 100);
    fixture.systemNetwork->subject.send(YDPlatformInterface::NetworkReachabilityState::offline);
    auto clips = Pellora::SyncedClipsStore::create(fixture.library, nullptr);
    clips->start();
    std::vector<PelloraCore::ClipScope> scopes{PelloraCore::ClipScope::all()};
    for (int v = 0; v < 5; ++v)
        scopes.push_back(PelloraCore::ClipScope{.projectId = QStringLiteral("p%1").arg(v)});
    for (const auto& scope : scopes)
        runtime::spawnOnMain([clips, scope] { return clips->read(scope); });
    const auto listed = [&] {
        const auto table = clips->pages();
        const auto all = table.find(scopes.front());
        const auto video = table.find(scopes[1]);
        return all != table.end() && all->second.count() == clipCount && video != table.end() &&
               video->second.clips.size() == 100;
    };
    if (!runtime::test::runUntil(listed, 300s)) {
        state.SkipWithError("the library never listed the clips");
        return;
    }

    // Of the first video, so in its page; past the first page of every clip.
    const QString renamed = QStringLiteral("c%1").arg(clipCount / 2);
    int round = 0;
    for (auto _ : state) {
        const QString name = QStringLiteral("Renamed %1").arg(++round);
        bool shown = false;
        // A blocking loop, so the CPU column holds only what the main thread does.
        QEventLoop loop;
        auto watch = clips->pagesPublisher().sink([&](const PelloraCore::ClipPagesTable& table) {
            for (const auto& clip : table.at(scopes[1]).clips) {
                if (clip.id == renamed) {
                    shown = clip.name == name;
                    if (shown)
                        loop.quit();
                    return;
                }
            }
        });
        runtime::spawnOnMain([clips, renamed, name] { return clips->renameClip(renamed, name); });
        QTimer::singleShot(30s, &loop, &QEventLoop::quit);
        if (!shown)
            loop.exec();
        if (!shown) {
            state.SkipWithError("the rename never reached the pages");
            return;
        }
    }
    fixture.library->sync()->stop();
}
BENCHMARK(ClipPagesAfterOneRename)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
