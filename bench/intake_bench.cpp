// The folder walk over a warm tree of 20,000 entries, and planning a drop of 500 files
// again (what the drop target does as the pointer moves between targets).
#include "Pellora/DropPlan.h"
#include "Pellora/FolderListing.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// 100 folders of 199 files each, plus the folders: 20,000 entries.
const QTemporaryDir& tree()
{
    static QTemporaryDir dir;
    static const bool made = [] {
        for (int folder = 0; folder < 100; ++folder) {
            const QString path = dir.filePath(QStringLiteral("shoot %1").arg(folder));
            QDir().mkpath(path);
            for (int file = 0; file < 199; ++file) {
                QFile take(path + QStringLiteral("/clip %1.mov").arg(file));
                take.open(QIODevice::WriteOnly);
                take.write("x");
            }
        }
        return true;
    }();
    (void)made;
    return dir;
}

void walkTwentyThousand(benchmark::State& state)
{
    const QUrl folder = QUrl::fromLocalFile(tree().path());
    const Pellora::LiveFolderListing listing;
    for (auto _ : state) {
        const Pellora::FolderWalk walk = listing.files(folder);
        benchmark::DoNotOptimize(walk.files.data());
        if (walk.examined != 20'000)
            state.SkipWithError("the tree is not 20,000 entries");
    }
}
BENCHMARK(walkTwentyThousand)->Unit(benchmark::kMillisecond);

void replanFiveHundred(benchmark::State& state)
{
    std::vector<Pellora::DroppedListing> listings(1);
    listings[0].item = {.url = QUrl::fromLocalFile("/home/ana/Trip"), .kind = Pellora::DroppedItem::Kind::folder};
    for (int index = 500; index > 0; --index) {
        const QString relative = QStringLiteral("day %1/clip %2.mov").arg(index % 7).arg(index);
        listings[0].files.push_back({.url = QUrl::fromLocalFile("/home/ana/Trip/" + relative), .relativePath = relative});
    }
    const QSet<QString> taken{"Trip", "Trip (2)"};
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto naming = [](const QDateTime&, const QSet<QString>&) { return QStringLiteral("Video · Dec 16"); };
    for (auto _ : state) {
        const auto plan = Pellora::DropPlan::plan(listings, Pellora::DropTarget::library(std::nullopt), taken, now, naming);
        benchmark::DoNotOptimize(plan.videos.data());
    }
}
BENCHMARK(replanFiveHundred)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
