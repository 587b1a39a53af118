/*
 * Checks how OriginalsStore obtains, keeps, evicts and wipes original videos, using a real
 * BackgroundTransfers and a loopback server. A request goes from the store to the link provider,
 * from there as a download through the transfers, and ends as a file named after the clip in the
 * store's folder. The provider records each question it gets, so a test can tell a kept file from
 * one fetched again. Several tests replace the store, or write its index by hand, to see what a
 * new one makes of files already on disk.
 */
#include "DAVuvuvoziz/stores/OriginalsStore.h"
#include "RUZadedaDUR/APIFailure.h"
#include "platform/http/testing/LoopbackServer.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <condition_variable>
#include <mutex>
#include <set>

using namespace DAVuvuvoziz;
using http::testing::CannedAnswer;
using http::testing::LoopbackServer;
using RUZadedaDUR::APIFailure;

namespace {

// The ids are in the form the store accepts: lower case, hyphenated and without braces. Other
// spellings of the same id are refused further down.
const QString clipA = "6f1d2c3b-4a59-4e68-9d7c-0b1a2f3e4d5c";
const QString clipB = "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d";
const QString clipC = "11111111-2222-4333-8444-555555555555";
// The shift is done in 64 bits because the sizes built from it, such as 2 * GiB, do not fit in 32.
constexpr std::int64_t GiB = 1LL << 30;

// Links to the loopback server's "/<clip id>"; clips listed in `withoutLink` get none.
class LoopbackLinks final : public DownloadLinkProviding {
public:
    explicit LoopbackLinks(QUrl origin) : origin_(std::move(origin)) {}

    runtime::Task<QHash<QString, QUrl>> links(std::vector<QString> clipIds) override
    {
        // Recorded before the failure is thrown, so questions that end in an error are counted as
        // well.
        asked.push_back(clipIds);
        if (failure)
            throw *failure;
        QHash<QString, QUrl> answer;
        for (const auto& id : clipIds) {
            // A clip without a link is left out of the answer altogether, not given an empty
            // address.
            if (withoutLink.contains(id))
                continue;
            QUrl url = origin_;
            url.setPath(u'/' + id);
            answer.insert(id, url);
        }
        co_return answer;
    }

    std::vector<std::vector<QString>> asked;
    std::set<QString> withoutLink;
    std::optional<APIFailure> failure;

private:
    QUrl origin_;
};

// One switch for all gated clips. Once open it stays open, so a release before the request arrives
// still lets the request through.
struct DownloadGate {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    void wait()
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return open; });
    }
    void release()
    {
        {
            std::lock_guard lock(mutex);
            open = true;
        }
        changed.notify_all();
    }
};

// Turns a thrown APIFailure into a value that can be compared. No exception gives an empty result,
// which never equals an expected failure, and exceptions of other types pass through to fail the
// test.
std::optional<APIFailure> apiFailureOf(const std::function<void()>& body)
{
    try {
        body();
    } catch (const APIFailure& failure) {
        return failure;
    }
    return std::nullopt;
}

class OriginalsStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BackgroundTransfers::Options options;
        options.allowsPlainHTTPToLoopback = true;
        transfers = BackgroundTransfers::make(TransferSessionKind::whileOpen(), dir.filePath("Transfers"),
                                              [](std::exception_ptr) { return QStringLiteral("failed"); }, options);
        // The transfers run before the store is made, since the store starts using them at once.
        transfers->start();
        store = makeStore();
    }
    void TearDown() override
    {
        // Opens the gate first so blocked server handlers can return. The store then goes before
        // the transfers it was given, and the queue is drained while the fixture is still whole.
        gate.release();
        store.reset();
        transfers.reset();
        runtime::test::drainEvents();
    }

    std::shared_ptr<OriginalsStore> makeStore()
    {
        // Each reading of the clock is one second later than the last, so no two uses share a time
        // and the order of last use is never a tie. All of them fall after the 2020 dates written
        // into indexes by hand.
        auto made = OriginalsStore::make(links, transfers, originals(), [this] { return base.addSecs(++ticks); });
        made->start();
        // In "store = makeStore()" the new store has already started and read the folder when the
        // old one is released.
        return made;
    }

    QString originals() const { return dir.filePath("Originals"); }

    void serve(const QString& clipId, std::string body, int status = 200)
    {
        server.answer("GET", "/" + clipId.toStdString(), {status, std::move(body), "video/quicktime", {}});
    }
    void serveGated(const QString& clipId, std::string body)
    {
        server.answerWith("GET", "/" + clipId.toStdString(), [this, body](const auto&) {
            gate.wait();
            return CannedAnswer{200, body, "video/quicktime", {}};
        });
    }

    runtime::TaskHandle<QHash<QString, QUrl>> request(std::vector<OriginalSpec> specs, std::vector<double>* seen = nullptr)
    {
        // The task holds its own reference, so a test may replace or wipe the store while a
        // request is running. The list behind seen is not owned and has to outlive the request.
        auto target = store;
        return runtime::spawnOnMain([target, specs, seen]() {
            return target->originals(specs, [seen](double value) {
                if (seen)
                    seen->push_back(value);
            });
        });
    }

    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile file(dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return file.fileName();
    }

    QTemporaryDir dir;
    DownloadGate gate;
    LoopbackServer server{16};
    // Needs the server's address, so it must stay declared after the server.
    std::shared_ptr<LoopbackLinks> links = std::make_shared<LoopbackLinks>(server.origin());
    std::shared_ptr<BackgroundTransfers> transfers;
    std::shared_ptr<OriginalsStore> store;
    QDateTime base = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    int ticks = 0;
};

// Two callers want overlapping clips while one of them is still downloading. The test then follows
// the same clip through a new store and through a deleted file.
TEST_F(OriginalsStoreTest, WaitersShareOneDownloadAndProgressIsCombined)
{
    serve(clipA, std::string(10, 'a'));
    serveGated(clipB, std::string(30, 'b'));
    std::vector<double> seen;
    auto first = request({{clipA, "A.MOV", 10}, {clipB, "b.mp4", 30}}, &seen);
    auto second = request({{clipB, "b.mp4", 30}});
    ASSERT_TRUE(runtime::test::runUntil([&] { return server.requestCount() == 2; }));
    // Progress is weighted by size: the 10 bytes of the first clip are in and the 30 of the second
    // are held, so 10 / 40 = 0.25.
    ASSERT_TRUE(runtime::test::runUntil([&] { return !seen.empty() && seen.back() == 0.25; }));
    gate.release();
    const auto files = runtime::test::runUntilDone(first);
    const auto alone = runtime::test::runUntilDone(second);

    // One question for both clips: the second caller joined the running download instead of asking
    // for its own link.
    EXPECT_EQ(links->asked, (std::vector<std::vector<QString>>{{clipA, clipB}}));
    EXPECT_EQ(server.requestCount(), 2u);
    EXPECT_EQ(alone.value(clipB), files.value(clipB));
    // The name comes from the clip id, and only the extension is taken from "A.MOV", in lower
    // case.
    EXPECT_EQ(files.value(clipA).toLocalFile(), QDir(originals()).filePath(clipA + ".mov"));
    EXPECT_EQ(files.value(clipB).toLocalFile(), QDir(originals()).filePath(clipB + ".mp4"));
    QFile kept(files.value(clipB).toLocalFile());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray(30, 'b'));
    EXPECT_EQ(seen.back(), 1.0);
    // The combined value may stand still but must never fall as single downloads finish.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // A download is held, but it is the service's copy, not an original from this machine.
    EXPECT_TRUE(store->storedOriginal(clipA));
    EXPECT_FALSE(store->adoptedOriginal(clipA));

    // Kept now: no link, progress once at 1.0, and kept across a new store.
    store = makeStore();
    seen.clear();
    runtime::test::runUntilDone(request({{clipA, "A.MOV", 10}}, &seen));
    EXPECT_EQ(seen, std::vector<double>{1.0});
    EXPECT_EQ(links->asked.size(), 1u);

    // A kept file deleted behind the store's back is fetched again.
    QFile::remove(files.value(clipA).toLocalFile());
    runtime::test::runUntilDone(request({{clipA, "A.MOV", 10}}));
    EXPECT_EQ(links->asked.size(), 2u);
}

TEST_F(OriginalsStoreTest, FailuresAreTheServicesWordsAndAreRemembered)
{
    serve(clipA, "denied", 403);
    serve(clipB, "gone", 500);
    links->withoutLink = {clipC};
    // Requests a single clip each time, so the failure can only belong to that clip.
    const auto failureOf = [&](const QString& clipId) {
        return apiFailureOf([&] { runtime::test::runUntilDone(request({{clipId, "x.mov", 5}})); });
    };
    // The status of the download decides the words: 403 becomes "link_invalid", 500 becomes
    // "storage_unavailable", and a clip without a link is reported as 409 "clip_not_ready".
    EXPECT_EQ(failureOf(clipA), APIFailure::server(403, QStringLiteral("link_invalid")));
    EXPECT_EQ(failureOf(clipB), APIFailure::server(500, QStringLiteral("storage_unavailable")));
    EXPECT_EQ(failureOf(clipC), APIFailure::server(409, QStringLiteral("clip_not_ready")));
    // The refused answers left no file behind.
    EXPECT_EQ(QDir(dir.filePath("Transfers")).entryList({"*.download"}, QDir::Files).size(), 0);
    EXPECT_FALSE(QFileInfo::exists(QDir(originals()).filePath(clipA + ".mov")));

    // Asked again, a failed clip asks for a link again.
    serve(clipA, "now it works");
    const auto asked = links->asked.size();
    // The body has 12 bytes although the request announced 5. The announced size does not decide
    // whether a download is accepted.
    EXPECT_EQ(runtime::test::runUntilDone(request({{clipA, "x.mov", 5}})).size(), 1);
    EXPECT_EQ(links->asked.size(), asked + 1);

    // The provider itself fails now, and its error has to reach the caller unchanged.
    links->failure = APIFailure::offline();
    EXPECT_EQ(failureOf(clipB), APIFailure::offline());
}

TEST_F(OriginalsStoreTest, HostileIdsNeverBecomePaths)
{
    QDir().mkpath(originals());
    // The canary lies next to the originals folder, so "../canary" would reach it if an id were
    // ever used as a path.
    const QString canary = writeFile("canary", "keep me");
    // Besides paths and an empty id, the list holds a valid id in upper case and one in braces.
    // Accepting those would allow several file names for one clip.
    for (const QString& hostile : {QStringLiteral("../x"), QStringLiteral("/etc/passwd"), QString(),
                                   clipA.toUpper(), u'{' + clipA + u'}', QStringLiteral("../canary")}) {
        EXPECT_EQ(apiFailureOf([&] { runtime::test::runUntilDone(request({{hostile, "a.mov", 1}})); }),
                  APIFailure::invalidResponse())
            << hostile.toStdString();
        const QString file = writeFile("adopted", "x");
        EXPECT_EQ(apiFailureOf([&] { store->adopt(QUrl::fromLocalFile(file), hostile); }), APIFailure::invalidResponse());
        // A refused adoption must leave the caller's file where it was.
        EXPECT_TRUE(QFileInfo::exists(file));
    }
    // The ids were refused before a link was asked for, so none of them left the store.
    EXPECT_TRUE(links->asked.empty());

    // An index that names other files is not followed, neither to read nor to delete.
    QFile index(QDir(originals()).filePath("index.json"));
    // Three kinds of bad entry: a key that is no clip id, a valid id with a name that climbs out,
    // and a name that begins with the right id but climbs out further along. Checking only the
    // start of the name would miss the third.
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write(QStringLiteral(R"({"../canary":{"fileName":"../canary","size":1,"lastUsed":"2020-01-01T00:00:00Z"},
        "%1":{"fileName":"../canary","size":1,"lastUsed":"2020-01-01T00:00:00Z"},
        "%2":{"fileName":"%2.mov/../../canary","size":1,"lastUsed":"2020-01-01T00:00:00Z"}})")
                    .arg(clipA, clipB)
                    .toUtf8());
    index.close();
    store = makeStore();
    serve(clipA, "a");
    const auto files = runtime::test::runUntilDone(request({{clipA, "a.mov", 1}}));
    EXPECT_EQ(files.value(clipA).toLocalFile(), QDir(originals()).filePath(clipA + ".mov"));
    QFile check(canary);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), "keep me");

    // A kept original swapped for a link out of the folder is not handed out: it is
    // fetched again, and the link replaced by the store's own file.
    const QString kept = files.value(clipA).toLocalFile();
    QFile::remove(kept);
    ASSERT_TRUE(QFile::link(canary, kept));
    const auto again = runtime::test::runUntilDone(request({{clipA, "a.mov", 1}}));
    EXPECT_FALSE(QFileInfo(again.value(clipA).toLocalFile()).isSymLink());
    // One question for the first download and one after the swap: the link on disk did not count
    // as a kept file.
    EXPECT_EQ(links->asked.size(), 2u);
    // The file is still open and was read to its end, so it has to be rewound before it is read
    // again.
    check.seek(0);
    EXPECT_EQ(check.readAll(), "keep me");
}

TEST_F(OriginalsStoreTest, AdoptedFilesTakeTheirNamesExtension)
{
    const auto adopted = store->adopt(QUrl::fromLocalFile(writeFile("Take.MP4", "m")), clipA);
    EXPECT_EQ(adopted.toLocalFile(), QDir(originals()).filePath(clipA + ".mp4"));
    // Without a usable extension the store falls back to "mov". That covers a name with no dot,
    // one with a space in the extension and, below, one that is too long.
    EXPECT_EQ(store->adopt(QUrl::fromLocalFile(writeFile("noextension", "m")), clipB).fileName(), clipB + ".mov");
    EXPECT_EQ(store->adopt(QUrl::fromLocalFile(writeFile("odd.m p4", "m")), clipC).fileName(), clipC + ".mov");
    // Adoption moves the file and does not copy it.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("Take.MP4")));
    EXPECT_EQ(OriginalsStore::storedExtension("a.toolongext"), "mov");
    EXPECT_EQ(OriginalsStore::storedExtension("a.H264"), "h264");
    // Handed out: kept without asking.
    EXPECT_EQ(runtime::test::runUntilDone(request({{clipA, "Take.MP4", 1}})).value(clipA), adopted);
    EXPECT_TRUE(links->asked.empty());
    // Adopted stays adopted in the index a new store reads.
    store = makeStore();
    EXPECT_EQ(store->adoptedOriginal(clipA), adopted);
}

// Builds a folder of 7 GiB through a hand-written index and checks which files go when one more is
// adopted. Files handed out during this run are exempt, even when that leaves the folder too
// large.
TEST_F(OriginalsStoreTest, EvictionRemovesTheOldestNotHandedOutUntilWithinBudget)
{
    // Seven sparse 1 GiB originals from an earlier run, oldest first.
    QDir().mkpath(originals());
    const QString ids[] = {"00000000-0000-4000-8000-000000000001", "00000000-0000-4000-8000-000000000002",
                           "00000000-0000-4000-8000-000000000003", "00000000-0000-4000-8000-000000000004",
                           "00000000-0000-4000-8000-000000000005", "00000000-0000-4000-8000-000000000006",
                           "00000000-0000-4000-8000-000000000007"};
    QStringList members;
    for (int i = 0; i < 7; ++i) {
        QFile sparse(QDir(originals()).filePath(ids[i] + ".mov"));
        ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
        // Resizing an empty file normally makes it sparse, so it reports 1 GiB while taking hardly
        // any disk space.
        ASSERT_TRUE(sparse.resize(GiB));
        // Each arg() call fills the lowest placeholder left, and both places of %1 at once. The
        // day is i + 1 behind a fixed 0, so index 0 gets 2020-01-01 and is the oldest.
        members << QStringLiteral(R"("%1":{"fileName":"%1.mov","size":%2,"lastUsed":"2020-01-0%3T00:00:00Z"})")
                       .arg(ids[i])
                       .arg(GiB)
                       .arg(i + 1);
    }
    QFile index(QDir(originals()).filePath("index.json"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write(("{" + members.join(",") + "}").toUtf8());
    index.close();
    store = makeStore();

    // The oldest is handed out in this run, so the second and third go instead.
    runtime::test::runUntilDone(request({{ids[0], "a.mov", GiB}}));
    // Adopting triggers the eviction. The total of 7 GiB and 1000 bytes drops to 5 GiB and 1000
    // bytes once two files are gone, so the budget lies at or above that and below 6 GiB and 1000
    // bytes.
    store->adopt(QUrl::fromLocalFile(writeFile("new.mov", QByteArray(1000, 'n'))), clipA);
    // Index 0 stays although it is the oldest, so the files removed are those at 1 and 2.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(QFileInfo::exists(QDir(originals()).filePath(ids[i] + ".mov")), i != 1 && i != 2) << i;
    // Read from disk directly after the adoption: the index must already be saved then, without
    // the evicted clip and with the new one.
    const QByteArray saved = [&] {
        QFile file(index.fileName());
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    EXPECT_FALSE(saved.contains(ids[1].toUtf8()));
    EXPECT_TRUE(saved.contains(clipA.toUtf8()));

    // With everything else handed out, nothing goes and the folder stays over budget.
    for (int i = 3; i < 7; ++i)
        runtime::test::runUntilDone(request({{ids[i], "a.mov", GiB}}));
    QFile big(dir.filePath("big.mov"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(2 * GiB));
    big.close();
    // The folder now holds five originals of 1 GiB, the small file and 2 GiB more. That is over
    // the budget, but each file was handed out or adopted in this run.
    store->adopt(QUrl::fromLocalFile(big.fileName()), clipB);
    for (int i : {0, 3, 4, 5, 6})
        EXPECT_TRUE(QFileInfo::exists(QDir(originals()).filePath(ids[i] + ".mov"))) << i;
}

TEST_F(OriginalsStoreTest, WipingFailsTheWaitersDeletesTheFolderAndCancelsDownloads)
{
    store->adopt(QUrl::fromLocalFile(writeFile("kept.mov", "k")), clipC);
    serveGated(clipA, "a");
    auto first = request({{clipA, "a.mov", 1}});
    auto second = request({{clipA, "a.mov", 1}});
    // Two waiters, one request: they share the download that the wipe is about to cut off.
    ASSERT_TRUE(runtime::test::runUntil([&] { return server.requestCount() == 1; }));
    std::vector<TransferEvent> events;
    // Subscribed before the wipe so that the cancelled download's event cannot slip past.
    auto subscription = transfers->events().sink([&](const TransferEvent& event) { events.push_back(event); });
    store->wipe();
    // Both waiters end with a cancellation, not with an APIFailure, so a wipe does not look like a
    // fault of the service.
    EXPECT_THROW(runtime::test::runUntilDone(first), runtime::CancellationError);
    EXPECT_THROW(runtime::test::runUntilDone(second), runtime::CancellationError);
    EXPECT_FALSE(QFileInfo::exists(originals()));
    // The cancellation reaches the transfers through the event loop, so it is waited for and not
    // checked at once.
    ASSERT_TRUE(runtime::test::runUntil([&] {
        return std::any_of(events.begin(), events.end(), [](const TransferEvent& event) {
            const auto* failed = std::get_if<TransferEvent::Failed>(&event.payload);
            return failed && failed->wasCancelled;
        });
    }));
    // Back to empty: the wiped clip is fetched anew.
    serve(clipC, "c");
    runtime::test::runUntilDone(request({{clipC, "c.mov", 1}}));
    // The clip had been adopted earlier. Asking for its link shows that the wipe cleared the
    // store's record as well as the file.
    EXPECT_EQ(links->asked.back(), std::vector<QString>{clipC});
}

// Two callers wait for one gated download and the one that started it gives up. Its wait ends at
// once, but the download must carry on for the other.
TEST_F(OriginalsStoreTest, CancellingTheCallerEndsOnlyItsWait)
{
    serveGated(clipA, "a");
    auto cancelled = request({{clipA, "a.mov", 1}});
    auto staying = request({{clipA, "a.mov", 1}});
    ASSERT_TRUE(runtime::test::runUntil([&] { return server.requestCount() == 1; }));
    cancelled.cancel();
    EXPECT_THROW(runtime::test::runUntilDone(cancelled), runtime::CancellationError);
    gate.release();
    // Succeeds only if cancelling the first caller left the shared download alone.
    EXPECT_EQ(runtime::test::runUntilDone(staying).size(), 1);
}

} // namespace
