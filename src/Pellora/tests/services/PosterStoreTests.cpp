// The poster store over a links source and a download the test holds: memory, disk and
// network in turn, gathered link calls, shared loads, and what outside ids, wipes and
// failed writes may not leave behind.

#include "Pellora/services/PosterStore.h"
#include "PelloraCore/testing/FakePosterLinks.h"

#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/Sleep.h"
#include "platform/runtime/testing/RunTask.h"

#include <QBuffer>
#include <QImage>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Pellora;
using namespace std::chrono_literals;

namespace {

QByteArray jpeg(QColor color)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

QString clip(int index) { return QStringLiteral("00000000-0000-4000-8000-%1").arg(index, 12, 10, QLatin1Char('0')); }

// The download: answers at once, or holds every answer until released.
class HeldDownloads final : public RUZadedaDUR::SignedLinkSession {
public:
    runtime::Task<std::pair<QByteArray, RUZadedaDUR::SignedLinkResponse>> get(QUrl url) override
    {
        urls.push_back(url);
        while (holding)
            co_await runtime::sleepFor(1ms, runtime::continuousClock());
        co_return std::pair{status == 200 ? body : QByteArray("nope"), RUZadedaDUR::SignedLinkResponse{status}};
    }

    std::vector<QUrl> urls;
    QByteArray body = jpeg(Qt::red);
    int status = 200;
    bool holding = false;
};

// Holds the reads and decodes given to it until the test runs them.
class HeldReaders final : public runtime::Executor {
public:
    void enqueue(runtime::Job job) override { jobs.push_back(std::move(job)); }
    bool isCurrent() const override { return false; }
    void runAll(bool lastFirst = false)
    {
        auto taken = std::exchange(jobs, {});
        if (lastFirst)
            std::reverse(taken.begin(), taken.end());
        for (auto& job : taken)
            job();
    }
    std::vector<runtime::Job> jobs;
};

QRgb shownColor(const std::optional<QImage>& image) { return image ? image->pixel(0, 0) & 0xF0F0F0 : 0; }

class PosterStoreTest : public ::testing::Test {
protected:
    // Keeps a poster and lets its decode land (the fixture's readers are the main thread).
    static void keep(PosterStore& into, const QByteArray& bytes, const QString& clipId)
    {
        into.keep(bytes, clipId);
        runtime::test::drainEvents(2);
    }

    // Runs the asks, moving the clock past the gathering window once they wait.
    template <class F>
    auto ask(F makeTask)
    {
        auto handle = runtime::spawnOnMain(std::move(makeTask));
        runtime::test::drainEvents();
        clock->advance(PosterStore::gatheringWindow);
        return runtime::test::runUntilDone(handle);
    }

    QTemporaryDir root;
    std::shared_ptr<runtime::ManualClock> clock = std::make_shared<runtime::ManualClock>();
    std::shared_ptr<PelloraCore::testing::FakePosterLinks> links =
        std::make_shared<PelloraCore::testing::FakePosterLinks>();
    std::shared_ptr<HeldDownloads> downloads = std::make_shared<HeldDownloads>();
    std::shared_ptr<PosterStore> store = PosterStore::create({
        .links = links,
        .directory = QDir(root.path()).filePath(QStringLiteral("Posters")),
        .loader = std::make_shared<RUZadedaDUR::SignedImageLoader>(downloads),
        .clock = clock,
        .readers = runtime::mainExecutor(),
    });
};

} // namespace

TEST_F(PosterStoreTest, ADownloadIsKeptOnDiskAndInMemoryAndTheRecordDecidesOnTheNetwork)
{
    PelloraAPIContract::Components::Schemas::Clip record;
    record.id = clip(1);
    record.hasPoster = false;
    EXPECT_FALSE(ask([&] { return store->poster(record); }));
    EXPECT_TRUE(links->calls.empty());

    const auto image = ask([&] { return store->poster(clip(1)); });
    ASSERT_TRUE(image);
    EXPECT_EQ(links->calls.size(), 1u);
    EXPECT_TRUE(store->cachedPoster(clip(1)));
    EXPECT_EQ(QFile(*store->fileOf(clip(1))).size(), downloads->body.size());

    // A fresh store finds the file: no link, no download.
    auto again = PosterStore::create({.links = links, .directory = store->directory(),
                                      .loader = std::make_shared<RUZadedaDUR::SignedImageLoader>(downloads), .clock = clock,
                                      .readers = runtime::mainExecutor()});
    EXPECT_TRUE(runtime::test::runTask([&] { return again->localPoster(clip(1)); }));
    EXPECT_EQ(downloads->urls.size(), 1u);
}

TEST_F(PosterStoreTest, AsksWithinTheWindowShareOneSortedLinksCallAndLoadsAreShared)
{
    std::vector<runtime::TaskHandle<std::optional<QImage>>> asks;
    for (int index = 250; index >= 1; --index)
        asks.push_back(runtime::spawnOnMain([this, index] { return store->poster(clip(index)); }));
    // The same clip asked twice joins the running load.
    asks.push_back(runtime::spawnOnMain([this] { return store->poster(clip(7)); }));
    runtime::test::drainEvents();
    clock->advance(PosterStore::gatheringWindow);
    for (const auto& handle : asks)
        EXPECT_TRUE(runtime::test::runUntilDone(handle));

    ASSERT_EQ(links->calls.size(), 1u);
    EXPECT_EQ(links->calls[0].size(), 250u);
    EXPECT_TRUE(std::is_sorted(links->calls[0].begin(), links->calls[0].end()));
    EXPECT_EQ(downloads->urls.size(), 250u);

    // A later ask opens the next batch.
    EXPECT_TRUE(ask([&] { return store->poster(clip(300)); }));
    EXPECT_EQ(links->calls.size(), 2u);
}

TEST_F(PosterStoreTest, MissesAreNotRememberedAndFailuresLeaveNothing)
{
    links->unlisted.insert(clip(1));
    EXPECT_FALSE(ask([&] { return store->poster(clip(1)); }));
    downloads->status = 500;
    EXPECT_FALSE(ask([&] { return store->poster(clip(2)); }));
    EXPECT_FALSE(QDir(store->directory()).exists());
    EXPECT_FALSE(store->cachedPoster(clip(2)));

    // Links that are not https are never followed.
    const auto downloaded = downloads->urls.size();
    downloads->status = 200;
    links->scheme = QStringLiteral("http");
    EXPECT_FALSE(ask([&] { return store->poster(clip(3)); }));
    links->scheme = QStringLiteral("file");
    EXPECT_FALSE(ask([&] { return store->poster(clip(3)); }));
    EXPECT_EQ(downloads->urls.size(), downloaded);

    // The next ask goes the whole way again.
    links->scheme = QStringLiteral("https");
    links->unlisted.clear();
    EXPECT_TRUE(ask([&] { return store->poster(clip(1)); }));
}

TEST_F(PosterStoreTest, OnlyACanonicalIdNamesAFile)
{
    const QByteArray bytes = jpeg(Qt::blue);
    for (const QString& id : {QStringLiteral("../x"), QStringLiteral("a/b"),
                              QStringLiteral("3F2A9C1E-7B4D-4E8A-9F10-2C3D4E5F6A7B"), QStringLiteral(""),
                              QStringLiteral("{") + clip(1) + QStringLiteral("}")}) {
        keep(*store, bytes, id);
        EXPECT_FALSE(store->fileOf(id));
        EXPECT_FALSE(store->cachedPoster(id)) << id.toStdString();
    }
    EXPECT_FALSE(QFile::exists(QDir(root.path()).filePath(QStringLiteral("x.jpg"))));
    EXPECT_FALSE(QDir(store->directory()).exists());

    // Bytes that are no picture: the file is written, memory stays empty.
    keep(*store, QByteArray("not a jpeg"), clip(2));
    EXPECT_TRUE(QFile::exists(*store->fileOf(clip(2))));
    EXPECT_FALSE(store->cachedPoster(clip(2)));
    keep(*store, bytes, clip(3));
    EXPECT_TRUE(store->cachedPoster(clip(3)));
    // A bad file stays a miss for the local read.
    EXPECT_FALSE(runtime::test::runTask([&] { return store->localPoster(clip(2)); }));
}

TEST_F(PosterStoreTest, AWipeMidLoadLeavesNoFileAndNoMemoryEntry)
{
    downloads->holding = true;
    auto load = runtime::spawnOnMain([this] { return store->poster(clip(1)); });
    runtime::test::drainEvents();
    clock->advance(PosterStore::gatheringWindow);
    ASSERT_TRUE(runtime::test::runUntil([&] { return downloads->urls.size() == 1; }));
    // The local read does not join the load.
    EXPECT_FALSE(runtime::test::runTask([&] { return store->localPoster(clip(1)); }));

    store->wipe(); // another account signed in
    downloads->holding = false;
    EXPECT_FALSE(runtime::test::runUntilDone(load));
    EXPECT_FALSE(store->cachedPoster(clip(1)));
    EXPECT_FALSE(QFile::exists(*store->fileOf(clip(1))));

    // The next download makes the folder again.
    EXPECT_TRUE(ask([&] { return store->poster(clip(1)); }));
    EXPECT_TRUE(QFile::exists(*store->fileOf(clip(1))));
}

TEST_F(PosterStoreTest, AFailedWriteStillShowsThePoster)
{
    // A plain file where the folder should be: nothing can be written.
    QFile blocker(store->directory());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_TRUE(ask([&] { return store->poster(clip(1)); }));
    EXPECT_TRUE(store->cachedPoster(clip(1)));
}

// What stays decoded follows what is shown, not how many posters came in: a poster a card
// holds stays however many takes were kept since, and of the rest only the few used last
// stay, the others coming back from their files.
TEST_F(PosterStoreTest, MemoryKeepsWhatCardsShowAndOnlyAFewOfTheRestWhateverTheCount)
{
    QImage frame(360, 640, QImage::Format_RGB32);
    frame.fill(Qt::darkCyan);
    QByteArray take;
    QBuffer buffer(&take);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(frame.save(&buffer, "JPEG"));

    keep(*store, take, clip(0));
    std::optional<QImage> card = store->cachedPoster(clip(0));
    ASSERT_TRUE(card);
    // More takes than the old whole-session memory held: 150 posters of 0.9 MB.
    constexpr int takes = 150;
    for (int i = 1; i <= takes; ++i)
        keep(*store, take, clip(i));

    EXPECT_TRUE(store->cachedPoster(clip(0))) << "the card on screen lost its poster";
    EXPECT_TRUE(store->cachedPoster(clip(takes)));
    int kept = 0;
    for (int i = takes; i >= 1; --i)
        kept += store->cachedPoster(clip(i)) ? 1 : 0;
    const auto budget = PosterStore::Dependencies{}.memoryBytes;
    EXPECT_LE(qsizetype(kept) * card->sizeInBytes(), budget) << kept << " posters nothing shows stay decoded";
    EXPECT_GE(kept, 8) << "a screen of cards scrolled away comes back at once";

    // The card let go: its poster leaves like any other, and comes back from its file.
    card.reset();
    for (int i = 1; i <= takes; ++i)
        keep(*store, take, clip(i));
    EXPECT_FALSE(store->cachedPoster(clip(0)));
    EXPECT_TRUE(runtime::test::runTask([&] { return store->localPoster(clip(0)); }));
    EXPECT_TRUE(links->calls.empty());
}

// Memory keeps the posters used last within its budget; one evicted comes back from its
// file, not from the network.
TEST_F(PosterStoreTest, MemoryKeepsTheLatestPostersWithinItsBudgetAndTheRestComeFromTheirFiles)
{
    // Budget for three 8 × 6 pictures.
    const qsizetype onePicture = QImage(8, 6, QImage::Format_RGB32).sizeInBytes();
    auto small = PosterStore::create({.links = links, .directory = store->directory(),
                                      .loader = std::make_shared<RUZadedaDUR::SignedImageLoader>(downloads), .clock = clock,
                                      .readers = runtime::mainExecutor(), .memoryBytes = 3 * onePicture});
    for (int i = 1; i <= 4; ++i)
        keep(*small, jpeg(Qt::blue), clip(i));
    EXPECT_FALSE(small->cachedPoster(clip(1))) << "the first kept is the first out";
    for (int i = 2; i <= 4; ++i)
        EXPECT_TRUE(small->cachedPoster(clip(i))) << i;

    // Using one keeps it: the next in is the least recently used out.
    EXPECT_TRUE(small->cachedPoster(clip(2)));
    keep(*small, jpeg(Qt::blue), clip(5));
    EXPECT_TRUE(small->cachedPoster(clip(2)));
    EXPECT_FALSE(small->cachedPoster(clip(3)));

    EXPECT_TRUE(runtime::test::runTask([&] { return small->localPoster(clip(1)); }));
    EXPECT_TRUE(small->cachedPoster(clip(1)));
    EXPECT_TRUE(links->calls.empty());
    EXPECT_TRUE(downloads->urls.empty());
}

// A kept poster is decoded where files are read, not in the caller's turn. Until it lands
// the poster before is not shown and an ask for the clip, local or not, joins that decode
// (no file read, no link); of two keeps the later wins whichever lands first; one begun
// before a wipe lands nowhere.
TEST_F(PosterStoreTest, AKeptPosterIsDecodedOffTheCallersTurn)
{
    auto readers = std::make_shared<HeldReaders>();
    auto held = PosterStore::create({.links = links, .directory = store->directory(),
                                     .loader = std::make_shared<RUZadedaDUR::SignedImageLoader>(downloads), .clock = clock,
                                     .readers = readers});
    const auto land = [&](bool lastFirst = false) {
        runtime::test::drainEvents(2);
        readers->runAll(lastFirst);
        runtime::test::drainEvents(2);
    };
    held->keep(jpeg(Qt::blue), clip(1));
    land();
    ASSERT_TRUE(held->cachedPoster(clip(1)));
    EXPECT_GT(qBlue(shownColor(held->cachedPoster(clip(1)))), 0xc0);

    held->keep(jpeg(Qt::red), clip(1));
    EXPECT_TRUE(QFile::exists(*held->fileOf(clip(1)))) << "the file is written at once";
    EXPECT_FALSE(held->cachedPoster(clip(1))) << "the poster before still showed";
    auto asked = runtime::spawnOnMain([&] { return held->poster(clip(1)); });
    runtime::test::drainEvents(2);
    EXPECT_EQ(readers->jobs.size(), 1u) << "the ask read the file instead of joining the decode";
    readers->runAll();
    const auto answer = runtime::test::runUntilDone(asked);
    EXPECT_EQ(shownColor(answer), shownColor(held->cachedPoster(clip(1))));
    EXPECT_GT(qRed(shownColor(answer)), 0xc0);
    EXPECT_LT(qBlue(shownColor(answer)), 0x40);
    EXPECT_TRUE(links->calls.empty());

    held->keep(jpeg(Qt::green), clip(2));
    held->keep(jpeg(Qt::blue), clip(2));
    land(true); // the later keep's decode lands first
    ASSERT_TRUE(held->cachedPoster(clip(2)));
    EXPECT_GT(qBlue(shownColor(held->cachedPoster(clip(2)))), 0xc0) << "the earlier keep landed over the later";

    // The upload's rows ask for the take's poster as soon as it is kept.
    held->keep(jpeg(Qt::green), clip(4));
    auto local = runtime::spawnOnMain([&] { return held->localPoster(clip(4)); });
    runtime::test::drainEvents(2);
    EXPECT_EQ(readers->jobs.size(), 1u) << "the local ask decoded the file a second time";
    readers->runAll();
    EXPECT_GT(qGreen(shownColor(runtime::test::runUntilDone(local))), 0xc0);

    held->keep(jpeg(Qt::red), clip(3));
    runtime::test::drainEvents(2);
    held->wipe();
    land();
    EXPECT_FALSE(held->cachedPoster(clip(3)));
}
