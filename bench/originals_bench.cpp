// The store of kept originals: keeping one more take's original in an account that
// already holds 10,000 (aim: 10 ms), and asking where 500 kept originals are, untouched
// since they were kept (aim: 2 ms for all 500).

#include "DAVuvuvoziz/uploads/OriginalFileReader.h"
#include "Pellora/relink/bookmarks/OriginalBookmarks.h"
#include "Pellora/tests/relink/OriginalsStoreSeeds.h"
#include "PelloraCore/testing/FakeSessionClient.h"
#include "temporary_folder.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <sys/stat.h>

namespace {

using DAVuvuvoziz::OriginalFacts;

const QString account = QStringLiteral("0f1e2d3c-4b5a-4978-8796-a5b4c3d2e1f0");

std::shared_ptr<PelloraCore::testing::FakeSessionClient> signedIn()
{
    return std::make_shared<PelloraCore::testing::FakeSessionClient>(PelloraCore::SessionState::signedIn(account));
}

struct Originals {
    bench::TemporaryFolder dir;
    QString store = dir.filePath(QStringLiteral("OriginalBookmarks"));
    Pellora::OriginalBookmarks bookmarks{{.directory = store,
                                          .session = signedIn(),
                                          .reader = std::make_shared<DAVuvuvoziz::OriginalFileReader>(),
                                          .volumes = std::make_shared<Pellora::LiveMountedVolumes>()}};

    // A small file standing for a take, and its facts.
    std::pair<QUrl, OriginalFacts> take(int index)
    {
        const QString path = dir.filePath(QStringLiteral("take-%1.mov").arg(index, 5, 10, QLatin1Char('0')));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray("take ") + QByteArray::number(index));
        file.close();
        struct stat status {};
        ::stat(QFile::encodeName(path).constData(), &status);
        const QUrl url = QUrl::fromLocalFile(path);
        return {url, OriginalFacts{.fileName = url.fileName(),
                                   .byteSize = status.st_size,
                                   .durationSeconds = 12.5,
                                   .modifiedAt = QDateTime::fromSecsSinceEpoch(status.st_mtim.tv_sec, Qt::UTC),
                                   .fingerprint = DAVuvuvoziz::OriginalFingerprint::make(url, status.st_size,
                                                                                          DAVuvuvoziz::OriginalFileReader{})}};
    }
};

void adoptAtTenThousand(benchmark::State& state)
{
    Originals originals;
    const auto first = originals.take(0);
    originals.bookmarks.adopt(first.first, first.second, QStringLiteral("first"));
    Pellora::testing::seedOriginalsStore(originals.store + QLatin1Char('/') + account + QStringLiteral(".json"), 10'000);
    // A fresh store reads the seeded file once, as a new run would.
    Pellora::OriginalBookmarks bookmarks{{.directory = originals.store,
                                          .session = signedIn(),
                                          .reader = std::make_shared<DAVuvuvoziz::OriginalFileReader>(),
                                          .volumes = std::make_shared<Pellora::LiveMountedVolumes>()}};
    // Two takes kept in turn for one clip, so every adopt writes the store.
    const std::pair<QUrl, OriginalFacts> takes[] = {originals.take(1), originals.take(2)};
    bookmarks.adopt(takes[1].first, takes[1].second, QStringLiteral("kept"));
    int turn = 0;
    for (auto _ : state) {
        const auto& [file, facts] = takes[turn++ % 2];
        bookmarks.adopt(file, facts, QStringLiteral("kept"));
    }
}
BENCHMARK(adoptAtTenThousand)->Unit(benchmark::kMillisecond);

void reachFiveHundred(benchmark::State& state)
{
    Originals originals;
    std::vector<QString> clips;
    for (int index = 0; index < 500; ++index) {
        const auto [file, facts] = originals.take(index);
        clips.push_back(QStringLiteral("clip-%1").arg(index));
        originals.bookmarks.adopt(file, facts, clips.back());
    }
    // The first answers resolve each bookmark once; the run's later answers are timed.
    for (const QString& clip : clips)
        originals.bookmarks.reach(clip);
    for (auto _ : state) {
        for (const QString& clip : clips)
            if (!std::holds_alternative<Pellora::OriginalReach::Here>(originals.bookmarks.reach(clip).value))
                state.SkipWithError("a kept original is not here");
    }
}
BENCHMARK(reachFiveHundred)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
