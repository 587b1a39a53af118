// The clip pages a rename republishes: one clip of 10,000 in the account's real library
// file renamed, until every page read so far (all clips and five videos) shows the new
// name. The CPU column is the main thread's share; the library's query runs beside it.

#include "Pellora/synced/SyncedClipsStore.h"
#include "Pellora/tests/LibraryFixture.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

using namespace std::chrono_literals;

constexpr int clipCount = 10'000;

std::string clipRow(int index)
{
    const std::string id = "c" + std::to_string(index);
    return R"({"domain":"clip","id":")" + id + R"(","version":1,"deleted":false,"fields":{"name":"Take )" +
           std::to_string(index) + R"(","projectId":"p)" + std::to_string(index % 100) +
           R"(","contentType":"video/mp4","size":50000000,"durationSeconds":30.5,"uploadState":"ready",)"
           R"("hasAudio":true,"hasPoster":true,"wordsState":"ready","createdAt":"2025-01-01T00:00:00Z"}})";
}

class Library final : public Pellora::testing::LibraryFixture {
public:
    void TestBody() override {}
    using LibraryFixture::accountA;
    using LibraryFixture::library;
    using LibraryFixture::openAs;
    using LibraryFixture::standIn;
};

void ClipPagesAfterOneRename(benchmark::State& state)
{
    Library fixture;
    for (int i = 0; i < clipCount; ++i)
        fixture.standIn.putRow(clipRow(i));
    auto clips = Pellora::SyncedClipsStore::create(fixture.library, nullptr);
    fixture.library->start();
    clips->start();
    fixture.openAs(fixture.accountA); // the first pass of 10,000 rows may outlast its wait
    std::vector<PelloraCore::ClipScope> scopes{PelloraCore::ClipScope::all()};
    for (int v = 0; v < 5; ++v)
        scopes.push_back(PelloraCore::ClipScope{.projectId = QStringLiteral("p%1").arg(v)});
    for (const auto& scope : scopes)
        runtime::test::runTask([clips, scope] { return clips->read(scope); });
    if (!runtime::test::runUntil([&] { return clips->pages().at(scopes.front()).clips.size() == clipCount; }, 60s)) {
        state.SkipWithError("the library never listed the clips");
        return;
    }

    const QString renamed = QStringLiteral("c5000");
    int round = 0;
    for (auto _ : state) {
        const QString name = QStringLiteral("Renamed %1").arg(++round);
        bool shown = false;
        // A blocking loop, so the CPU column holds only what the main thread does.
        QEventLoop loop;
        auto watch = clips->pagesPublisher().sink([&](const PelloraCore::ClipPagesTable& table) {
            for (const auto& clip : table.at(scopes.front()).clips) {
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
BENCHMARK(ClipPagesAfterOneRename)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
