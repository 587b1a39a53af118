// The overlay upload queue over a scripted transfer service and overlays client: the
// order start call, image, preview; what survives a relaunch; holds, failures and drops
// by the failure's verdict; removal while files are written or a start call runs; and
// the pause, resume and wipe of a per-account store.

#include "DAVuvuvoziz/testing/FakeBackgroundTime.h"
#include "DAVuvuvoziz/testing/FakeTransfers.h"
#include "PelloraCore/tests/LoopbackAPI.h" // beside this file
#include "PelloraCore/footage/LiveOverlaysAPI.h"
#include "PelloraCore/footage/OverlayUploads.h"
#include "PelloraCore/testing/FakeOverlaysAPI.h"
#include "service-contract/testing/OverlayStandIn.h"
#include "platform/runtime/Continuation.h"
#include "platform/runtime/testing/EventLoop.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <map>

namespace {

using DAVuvuvoziz::TransferEvent;
using DAVuvuvoziz::TransferKey;
using PelloraCore::DeviceWords;
using PelloraCore::OverlayUpload;
using PelloraCore::OverlayUploads;
using PelloraCore::PreparedOverlay;
using RUZadedaDUR::APIFailure;

const QString idA = QStringLiteral("3f2c1b0a-9e8d-4c7b-a6f5-00000000000a");
const QString idB = QStringLiteral("3f2c1b0a-9e8d-4c7b-a6f5-00000000000b");

// The image is 9 bytes long, which is the size the start call is expected to announce.
PreparedOverlay picture(const char* name = "Logo")
{
    return PreparedOverlay{name, QByteArray("PNG-BYTES"), 640, 480, QByteArray("JPEG")};
}

// The queue is not built here but in make(), so a test can first lay out files as an earlier run
// would have left them.
class OverlayQueue : public ::testing::Test {
protected:
    QTemporaryDir support;
    std::shared_ptr<DAVuvuvoziz::test::FakeTransfers> transfers = std::make_shared<DAVuvuvoziz::test::FakeTransfers>();
    std::shared_ptr<PelloraCore::testing::FakeOverlaysAPI> api = [] {
        auto made = std::make_shared<PelloraCore::testing::FakeOverlaysAPI>();
        // Start calls stay open until a test answers or refuses them by their index in starts,
        // which lets it look at the queue while a call is running.
        made->holdsStarts = true;
        return made;
    }();
    std::shared_ptr<DAVuvuvoziz::test::FakeBackgroundTime> time = std::make_shared<DAVuvuvoziz::test::FakeBackgroundTime>();
    std::shared_ptr<OverlayUploads> queue;
    std::vector<std::vector<OverlayUpload>> published;
    std::vector<OverlayUpload> finished;
    runtime::AnyCancellable listening;
    runtime::AnyCancellable finishing;

    QString file() const { return support.filePath("overlay-uploads.json"); }
    QString folder() const { return support.filePath("OverlayUploads"); }
    QString folderOf(const QString& id) const { return folder() + "/" + id; }

    void make()
    {
        queue = OverlayUploads::make(api, transfers, time, QUrl("https://api.example.com"), file(), folder(),
                                     DeviceWords::mac);
        // Listening begins before start(), so the list restored from the file is recorded too. On
        // a second make() the assignment replaces the old subscription.
        listening = queue->uploads().sink([this](const auto& list) { published.push_back(list); });
        finishing = queue->finishedUploads().sink([this](const auto& upload) { finished.push_back(upload); });
    }
    void startAndResume()
    {
        make();
        queue->start();
        // Gives work that start() has posted, such as asking for the live transfers, a chance to
        // run before sending is allowed.
        runtime::test::drainEvents();
        queue->resume();
    }
    // Needs at least one published list, since back() on an empty vector is undefined; so call it
    // only after make().
    std::vector<OverlayUpload> current() const { return published.back(); }
    std::vector<OverlayUpload> saved() const
    {
        // Reads the file anew on each call, so it shows what a relaunch would find and not what
        // the queue holds in memory. A missing file counts as an empty list.
        return DAVuvuvoziz::StoredJSON<std::vector<OverlayUpload>>(file()).load().value_or(std::vector<OverlayUpload>{});
    }
    // Returns with the record on disk and the end of the write handled. A failed ASSERT in here
    // leaves only this helper; the calling test goes on.
    void addWritten(const QString& id)
    {
        queue->add(picture(), id, "2025-03-01T09:30:00Z");
        // Written and saved: the end of the write has been handled.
        ASSERT_TRUE(runtime::test::runUntil([&] {
            const auto list = saved();
            return std::any_of(list.begin(), list.end(), [&](const OverlayUpload& upload) { return upload.id == id; });
        }));
        runtime::test::drainEvents();
    }
};

TEST_F(OverlayQueue, StartCallThenImageThenPreviewThenFinished)
{
    startAndResume();
    addWritten(idA);
    ASSERT_EQ(api->starts.size(), 1u);
    EXPECT_EQ(api->starts[0].size, 9);
    // Background time is held for as long as the start call is open, and given back once the
    // answer has been dealt with.
    EXPECT_EQ(time->open.size(), 1u);
    EXPECT_EQ(time->open.begin()->second, "Overlay " + idA);
    api->answer(0, "tok-1");
    runtime::test::runUntil([&] { return transfers->uploads.size() == 1; });
    EXPECT_TRUE(time->open.empty());
    // The token is on disk by the time the image is handed over, so a process that ends during the
    // upload can go on without a second start call.
    EXPECT_EQ(saved().at(0).token, "tok-1");

    const auto& image = transfers->uploads[0];
    EXPECT_EQ(image.key, TransferKey::overlayImage(idA));
    EXPECT_EQ(image.request.url, QUrl("https://api.example.com/v1/overlays/file"));
    EXPECT_EQ(image.request.method, "PUT");
    EXPECT_EQ(image.request.headers,
              (http::HeaderList{{"X-Upload-Token", "tok-1"}, {"Content-Type", "image/png"}}));
    EXPECT_EQ(image.file, queue->files(idA)->image);
    // Qt reports the current user's rights as the User flags beside the Owner flags, so 0600 shows
    // up as these four; any group or other right would break the equality.
    EXPECT_EQ(QFile::permissions(image.file.toLocalFile()),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    EXPECT_FALSE(QFile::permissions(folderOf(idA)) & (QFileDevice::ReadGroup | QFileDevice::ReadOther));

    // The fake hands the answer over directly, so the next lines need no event loop.
    transfers->answer(TransferKey::overlayImage(idA), 204);
    ASSERT_EQ(transfers->uploads.size(), 2u);
    // Saved together with the step to the preview: a relaunch from here sends the preview alone
    // and not the image again.
    EXPECT_TRUE(saved().at(0).isImageUp);
    EXPECT_EQ(transfers->uploads[1].key, TransferKey::overlayPreview(idA));
    EXPECT_EQ(transfers->uploads[1].request.url, QUrl("https://api.example.com/v1/overlays/preview"));
    EXPECT_EQ(transfers->uploads[1].request.headers[1].second, "image/jpeg");

    transfers->answer(TransferKey::overlayPreview(idA), 204);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].id, idA);
    EXPECT_TRUE(finished[0].isImageUp);
    EXPECT_TRUE(current().empty());
    EXPECT_TRUE(saved().empty());
    // The pictures are deleted only now, after both uploads were accepted, because the transfers
    // read them from this folder.
    EXPECT_FALSE(QFileInfo::exists(folderOf(idA)));
    // A second 204 for the same preview finds no record.
    transfers->answer(TransferKey::overlayPreview(idA), 204);
    EXPECT_EQ(finished.size(), 1u);
    EXPECT_EQ(api->starts.size(), 1u);
    EXPECT_EQ(transfers->openWork, 0);
}

TEST_F(OverlayQueue, AddedWhilePausedIsListedSavedAndSentOnlyAfterResume)
{
    make();
    queue->start();
    runtime::test::drainEvents();
    // resume() has not been called, so the queue writes and saves the overlay but makes no start
    // call for it.
    queue->add(picture(), idA, "2025-03-01T09:30:00Z");
    ASSERT_EQ(current().size(), 1u); // listed at once
    EXPECT_TRUE(saved().empty());    // saved once written
    ASSERT_TRUE(runtime::test::runUntil([&] { return !saved().empty(); }));
    EXPECT_EQ(queue->files(idA)->preview, QUrl::fromLocalFile(folderOf(idA) + "/preview.jpg"));
    runtime::test::drainEvents();
    EXPECT_TRUE(api->starts.empty());
    queue->resume();
    runtime::test::drainEvents();
    EXPECT_EQ(api->starts.size(), 1u);

    // Ids name folders: anything but a canonical lower-case UUID is not taken.
    for (const QString& bad : {QString("../x"), QString(""), idB.toUpper()})
        queue->add(picture(), bad, "t");
    // The three refused ids leave the list as it was. The upper-case form is refused although it
    // names a valid UUID, because on a case-sensitive disk it would be another folder.
    EXPECT_EQ(current().size(), 1u);
    EXPECT_FALSE(queue->files("nope"));
}

TEST_F(OverlayQueue, RelaunchKeepsCompleteRecordsAndSweepsTheRest)
{
    // A complete record with its token, one whose write never finished, and a stray folder.
    QDir().mkpath(folderOf(idA));
    // Opening a temporary QFile for writing creates the file, and its destructor closes it. Empty
    // files will do, although the record says 9 bytes.
    QFile(folderOf(idA) + "/image.png").open(QIODevice::WriteOnly);
    QFile(folderOf(idA) + "/preview.jpg").open(QIODevice::WriteOnly);
    // A folder without any picture stands for a write cut short, so this record goes although it
    // is in the queue file. The next test shows that a preview alone is enough for a record to be
    // kept.
    QDir().mkpath(folderOf(idB));
    QDir().mkpath(folder() + "/leftover");
    const OverlayUpload a{{}, idA, "A", 1, 1, 9, "t", QString("tok"), true, std::nullopt};
    const OverlayUpload b{{}, idB, "B", 1, 1, 9, "t", std::nullopt, false, std::nullopt};
    DAVuvuvoziz::StoredJSON<std::vector<OverlayUpload>>(file()).save({a, b});

    // Keeps the question about live transfers open until the test answers it, which opens the gap
    // in which a transfer can end.
    transfers->holdsActiveKeys = true;
    startAndResume();
    EXPECT_EQ(current(), std::vector<OverlayUpload>{a});
    EXPECT_EQ(saved(), std::vector<OverlayUpload>{a});
    EXPECT_FALSE(QFileInfo::exists(folderOf(idB)));
    EXPECT_FALSE(QFileInfo::exists(folder() + "/leftover"));
    EXPECT_TRUE(transfers->uploads.empty()); // nothing goes out while reconnecting

    // The preview's transfer ends while the live transfers are read: not in flight then.
    transfers->answer(TransferKey::overlayPreview(idA), 503);
    ASSERT_TRUE(transfers->heldActiveKeys);
    // The answer is out of date: it still names the preview whose 503 has just come in. Taken at
    // its word, the overlay would count as in flight with no event left to come, and retryHeld
    // would send nothing.
    transfers->heldActiveKeys->resume(QSet<TransferKey>{TransferKey::overlayPreview(idA)});
    runtime::test::drainEvents();
    // Held by the 503 (retry soon), then sent on retryHeld with the preview, as the image is up.
    EXPECT_TRUE(transfers->uploads.empty());
    queue->retryHeld();
    ASSERT_EQ(transfers->uploads.size(), 1u);
    EXPECT_EQ(transfers->uploads[0].key, TransferKey::overlayPreview(idA));
}

TEST_F(OverlayQueue, ALiveTransferCountsAsInFlightAfterRelaunch)
{
    QDir().mkpath(folderOf(idA));
    QFile(folderOf(idA) + "/preview.jpg").open(QIODevice::WriteOnly);
    DAVuvuvoziz::StoredJSON<std::vector<OverlayUpload>>(file()).save(
        {OverlayUpload{{}, idA, "A", 1, 1, 9, "t", QString("tok"), false, std::nullopt}});
    // The second key belongs to another kind of transfer and must not disturb the queue.
    transfers->live = {TransferKey::overlayImage(idA), TransferKey::part("other", 1)};
    startAndResume();
    EXPECT_TRUE(transfers->uploads.empty());
    // The answer to a transfer begun by an earlier process moves the record on like one begun
    // here. Had the image been sent again at the start, the list of uploads would not be empty
    // above.
    transfers->answer(TransferKey::overlayImage(idA), 204);
    ASSERT_EQ(transfers->uploads.size(), 1u);
    EXPECT_EQ(transfers->uploads[0].key, TransferKey::overlayPreview(idA));
}

TEST_F(OverlayQueue, UnreadableFilesStartEmptyAndLoseEveryFolder)
{
    // The first text lacks the size, the second has a path where an id belongs and the third is no
    // JSON. One bad record makes the whole file unreadable, so the folder of idA goes as well.
    for (const char* text :
         {R"([{"id":"3f2c1b0a-9e8d-4c7b-a6f5-00000000000a","name":"A","width":1,"height":1,"createdAt":"t","isImageUp":false}])",
          R"([{"id":"../../etc","name":"A","width":1,"height":1,"size":1,"createdAt":"t","isImageUp":false}])",
          "not json"}) {
        SCOPED_TRACE(text);
        QFile out(file());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
        out.close();
        QDir().mkpath(folderOf(idA));
        QFile(folderOf(idA) + "/preview.jpg").open(QIODevice::WriteOnly);
        make();
        queue->start();
        EXPECT_TRUE(current().empty());
        EXPECT_FALSE(QFileInfo::exists(folderOf(idA)));
        // The old queue and its posted work must be gone before the next round writes the same
        // file and folder.
        queue.reset();
        runtime::test::drainEvents();
    }
}

// A queue file that cannot be read now (an I/O error: the path leads to this process's
// memory, whose first page is not mapped) is neither set aside nor replaced, and the
// folders it names stay; the next start with it readable goes on from it.
TEST_F(OverlayQueue, AQueueFileThatCannotBeReadNowIsLeftWithItsFolders)
{
    QDir().mkpath(folderOf(idA));
    QFile(folderOf(idA) + "/preview.jpg").open(QIODevice::WriteOnly);
    const OverlayUpload a{{}, idA, "A", 1, 1, 9, "t", QString("tok"), true, std::nullopt};
    DAVuvuvoziz::StoredJSON<std::vector<OverlayUpload>>(file()).save({a});
    // The real file is moved aside and a link takes its place: it opens, but reading from it
    // fails, which differs from a file with bad contents.
    ASSERT_TRUE(QFile::rename(file(), file() + ".real"));
    ASSERT_EQ(::symlink("/proc/self/mem", QFile::encodeName(file()).constData()), 0);
    make();
    queue->start();
    EXPECT_TRUE(current().empty());
    EXPECT_TRUE(QFileInfo::exists(folderOf(idA) + "/preview.jpg"));
    // The link is still in place, so the queue neither wrote its empty list over the file nor
    // moved it away. Otherwise one passing read error would cost the whole queue.
    EXPECT_EQ(QFileInfo(file()).symLinkTarget(), "/proc/self/mem");
    queue.reset();
    runtime::test::drainEvents();

    // Removes the link itself and not what it points to; then the untouched file goes back under
    // its name.
    ASSERT_TRUE(QFile::remove(file()));
    ASSERT_TRUE(QFile::rename(file() + ".real", file()));
    make();
    queue->start();
    EXPECT_EQ(current(), std::vector<OverlayUpload>{a});
}

TEST_F(OverlayQueue, AnswersActByVerdict)
{
    struct Case {
        const char* what;
        int status;
        const char* code;
        // held waits for retryHeld, failed waits for the user's retry, dropped forgets the
        // overlay, and renewed asks for a new token.
        enum { held, failed, dropped, renewed } outcome;
    };
    for (const Case c : {Case{"server trouble", 503, "unavailable", Case::held},
                         Case{"too many", 429, "rate_limited", Case::held},
                         Case{"signed out", 401, "unauthorized", Case::held},
                         Case{"unknown upload", 404, "not_found", Case::dropped},
                         Case{"refused", 400, "invalid_request", Case::failed},
                         Case{"daily limit", 403, "daily_limit", Case::failed},
                         Case{"token expired", 403, "link_invalid", Case::renewed}}) {
        SCOPED_TRACE(c.what);
        published.clear();
        finished.clear();
        *transfers = DAVuvuvoziz::test::FakeTransfers{};
        // Emptied so that index 0 in answer() below means this round's start call.
        api->starts.clear();
        startAndResume();
        addWritten(idA);
        api->answer(0, "tok");
        runtime::test::runUntil([&] { return transfers->uploads.size() == 1; });
        // The code in the body takes part in the verdict, not the status alone: 403 with
        // daily_limit fails the overlay, while 403 with link_invalid only costs it its token.
        transfers->answer(TransferKey::overlayImage(idA),
                          c.status, QByteArray::fromStdString(R"({"error":{"code":")" + std::string(c.code) + "\"}}"));
        switch (c.outcome) {
        // Nothing is sent again unasked and no failure is shown. Being signed out belongs here
        // too, so the overlay outlives it.
        case Case::held:
            EXPECT_EQ(transfers->uploads.size(), 1u);
            EXPECT_FALSE(current().at(0).failure);
            queue->retryHeld();
            EXPECT_EQ(transfers->uploads.size(), 2u);
            EXPECT_EQ(transfers->uploads[1].key, TransferKey::overlayImage(idA));
            break;
        case Case::failed:
            ASSERT_EQ(current().size(), 1u);
            ASSERT_TRUE(current()[0].failure);
            EXPECT_EQ(saved().at(0).failure, current()[0].failure);
            queue->retryHeld(); // not held
            EXPECT_EQ(transfers->uploads.size(), 1u);
            // The image goes out at once although start calls are held open by the fake, so the
            // token from before the failure is used again.
            queue->retry(idA);
            EXPECT_FALSE(current()[0].failure);
            EXPECT_EQ(transfers->uploads.size(), 2u);
            break;
        case Case::dropped:
            EXPECT_TRUE(current().empty());
            EXPECT_FALSE(QFileInfo::exists(folderOf(idA)));
            // A dropped overlay is not reported as finished, so a listener does not take it for
            // one that arrived.
            EXPECT_TRUE(finished.empty());
            break;
        case Case::renewed:
            // The refused token is taken out of the file too, or a relaunch would try it again.
            EXPECT_FALSE(saved().at(0).token);
            runtime::test::drainEvents();
            EXPECT_EQ(api->starts.size(), 2u); // a new start call
            break;
        }
        // The rounds share one temporary folder, so the record and pictures must go before the
        // next one adds the same id.
        queue->wipe();
        queue.reset();
        runtime::test::drainEvents();
    }
}

TEST_F(OverlayQueue, StartCallFailuresAndTransferFailures)
{
    startAndResume();
    addWritten(idA);
    addWritten(idB);
    ASSERT_EQ(api->starts.size(), 2u);
    // Two verdicts side by side: being offline holds idA, while the refusal by the server fails
    // idB. Both give back their background time.
    api->refuse(0, APIFailure::offline());
    api->refuse(1, APIFailure::server(403, QString("spending_paused")));
    runtime::test::drainEvents();
    EXPECT_FALSE(current()[0].failure); // held
    ASSERT_TRUE(current()[1].failure);  // refused, with its user text
    EXPECT_FALSE(current()[1].failure->isEmpty());
    EXPECT_TRUE(time->open.empty());
    queue->retryHeld();
    runtime::test::drainEvents();
    // Only the held overlay starts again; idB keeps its failure until retry() is called for it.
    ASSERT_EQ(api->starts.size(), 3u);
    EXPECT_EQ(api->starts[2].id, idA);
    api->answer(2, "tok");
    runtime::test::runUntil([&] { return transfers->uploads.size() == 1; });

    // A transfer that failed without being cancelled is held; a cancelled one goes again
    // at once, unless the queue is paused.
    transfers->fail(TransferKey::overlayImage(idA), false);
    EXPECT_EQ(transfers->uploads.size(), 1u);
    queue->retryHeld();
    EXPECT_EQ(transfers->uploads.size(), 2u);
    transfers->fail(TransferKey::overlayImage(idA), true);
    EXPECT_EQ(transfers->uploads.size(), 3u);
    queue->pause();
    runtime::test::drainEvents();
    // Both ids are cancelled although idB has nothing on its way: pausing goes by the overlays in
    // the queue, not by what is in flight.
    EXPECT_EQ(transfers->cancelled, (std::vector<QString>{idA, idB}));
    // The end of the cancelled transfer arrives while paused. Sending again at once, as above,
    // would undo the pause, so the overlay waits for resume().
    transfers->fail(TransferKey::overlayImage(idA), true);
    EXPECT_EQ(transfers->uploads.size(), 3u);
    queue->resume();
    EXPECT_EQ(transfers->uploads.size(), 4u);
}

TEST_F(OverlayQueue, RemovingWhileWritingOrStartingLeavesNothingBehind)
{
    startAndResume();
    queue->add(picture(), idA, "t");
    // Removed right after add(), before the event loop could handle the end of the write, so the
    // record is gone while the worker may still be writing.
    queue->remove(idA);
    EXPECT_TRUE(current().empty());
    // The write ends after the removal: the folder it made is deleted again. The write
    // runs on a worker; its end is handled on this thread, so the folder stays until
    // events are processed.
    runtime::test::drainEvents(1);
    // Waited for without turning the event loop, which would handle the write's end.
    const runtime::test::WaitWatch watch;
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(folderOf(idA) + "/preview.jpg") && waited.elapsed() < runtime::test::defaultWait.count())
        QThread::msleep(1);
    ASSERT_TRUE(QFileInfo::exists(folderOf(idA) + "/preview.jpg"))
        << "the worker's write of the preview did not end: " << watch.saw();
    // Turning the loop handles the end of the write, which finds no record and must delete the
    // folder again; otherwise pictures of a removed overlay would stay on disk.
    EXPECT_TRUE(runtime::test::runUntil([&] { return !QFileInfo::exists(folderOf(idA)); }));
    EXPECT_TRUE(api->starts.empty());

    addWritten(idB);
    ASSERT_EQ(api->starts.size(), 1u);
    EXPECT_EQ(time->open.size(), 1u);
    queue->remove(idB);
    runtime::test::drainEvents();
    // The transfer service is told to cancel even though only the start call was running.
    EXPECT_EQ(transfers->cancelled, std::vector<QString>{idB});
    api->answer(0, "late");
    runtime::test::drainEvents();
    EXPECT_TRUE(transfers->uploads.empty()); // the late token is ignored
    EXPECT_TRUE(time->open.empty());         // and its background time released
    EXPECT_TRUE(saved().empty());

    // Unknown ids change nothing.
    const auto before = published.size();
    queue->remove("3f2c1b0a-9e8d-4c7b-a6f5-0000000000ff");
    queue->retry(idA);
    // A removal or retry that finds no record must not publish the unchanged list again.
    EXPECT_EQ(published.size(), before);
}

TEST_F(OverlayQueue, WipeEmptiesTheQueueAndTheFolder)
{
    startAndResume();
    addWritten(idA);
    queue->wipe();
    EXPECT_TRUE(current().empty());
    EXPECT_TRUE(saved().empty());
    // The folder itself stays, or is there again, so that the queue can take new overlays after a
    // wipe; only what it held is gone.
    EXPECT_TRUE(QFileInfo(folder()).isDir());
    EXPECT_FALSE(QFileInfo::exists(folderOf(idA)));
    api->answer(0, "late"); // the stopped start call's answer is dropped
    runtime::test::drainEvents();
    EXPECT_TRUE(transfers->uploads.empty());
    EXPECT_TRUE(time->open.empty());
}

} // namespace

// The whole road: the live overlays client and the journaled transfer service over the
// overlay stand-in.
namespace {

class OverlayQueueOverTheStandIn : public PelloraCore::testing::LoopbackAPI {
protected:
    QTemporaryDir support;
    std::unique_ptr<PelloraAPIContract::Testing::OverlayStandIn> standIn =
        std::make_unique<PelloraAPIContract::Testing::OverlayStandIn>(service);
    std::shared_ptr<DAVuvuvoziz::BackgroundTransfers> transfers;
    std::shared_ptr<OverlayUploads> queue;
    std::vector<OverlayUpload> finished;
    std::vector<std::vector<OverlayUpload>> published;
    runtime::AnyCancellable finishing;
    runtime::AnyCancellable listening;

    // Both sinks are in place before anything starts, and the transfer service starts before the
    // queue that depends on it.
    void SetUp() override
    {
        DAVuvuvoziz::BackgroundTransfers::Options options;
        options.allowsPlainHTTPToLoopback = true;
        transfers = DAVuvuvoziz::BackgroundTransfers::make(
            DAVuvuvoziz::TransferSessionKind::whileOpen(), support.filePath("Transfers"),
            [](std::exception_ptr) { return QStringLiteral("failed"); }, options);
        queue = OverlayUploads::make(std::make_shared<PelloraCore::LiveOverlaysAPI>(client()), transfers,
                                     std::make_shared<DAVuvuvoziz::BackgroundTime>(), service.origin(),
                                     support.filePath("overlay-uploads.json"), support.filePath("OverlayUploads"),
                                     DeviceWords::mac);
        finishing = queue->finishedUploads().sink([this](const auto& upload) { finished.push_back(upload); });
        listening = queue->uploads().sink([this](const auto& list) { published.push_back(list); });
        transfers->start();
        queue->start();
        queue->resume();
    }
    void TearDown() override
    {
        // The sinks write into members of this fixture, so they go first, then the queue, then the
        // transfers it uses. The last turn of the event loop lets posted work run while the
        // fixture still exists.
        finishing.cancel();
        listening.cancel();
        queue.reset();
        transfers.reset();
        runtime::test::drainEvents();
    }
};

TEST_F(OverlayQueueOverTheStandIn, StartImagePreviewThenFinishedOnce)
{
    queue->add(picture(), idA, "2025-03-01T09:30:00Z");
    ASSERT_TRUE(runtime::test::runUntil([&] { return finished.size() == 1; }));
    EXPECT_EQ(standIn->file(idA.toStdString()), "PNG-BYTES");
    EXPECT_EQ(standIn->fileContentType(idA.toStdString()), "image/png");
    EXPECT_EQ(standIn->preview(idA.toStdString()), "JPEG");
    EXPECT_TRUE(published.back().empty());
    EXPECT_FALSE(QFileInfo::exists(support.filePath("OverlayUploads/" + idA)));
    // The wait above stops at the first report; this turn gives a second one the chance to show
    // up.
    runtime::test::drainEvents();
    EXPECT_EQ(finished.size(), 1u);
    EXPECT_EQ(service.requests("startOverlay").size(), 1u);
}

TEST_F(OverlayQueueOverTheStandIn, HeldOnServerTroubleAndSentOnRetryHeld)
{
    // Only the image route fails: the start call still succeeds, so the held overlay already has a
    // token.
    service.answerError("uploadOverlayFile", 503, "unavailable");
    int answered = 0;
    auto watching = transfers->events().sink([&](const TransferEvent& event) {
        // Uploaded means that an answer came, whatever its status, so the 503 counts here.
        answered += std::holds_alternative<TransferEvent::Uploaded>(event.payload) ? 1 : 0;
    });
    queue->add(picture(), idA, "2025-03-01T09:30:00Z");
    ASSERT_TRUE(runtime::test::runUntil([&] { return answered == 1; }));
    // The test's own sink may run before the queue has handled the same event, so the loop is
    // turned before looking at the queue.
    runtime::test::drainEvents();
    EXPECT_TRUE(finished.empty());
    EXPECT_FALSE(published.back().at(0).failure); // held, not failed

    // The service is back, but it no longer knows the old token: a new start call.
    standIn = std::make_unique<PelloraAPIContract::Testing::OverlayStandIn>(service);
    queue->retryHeld();
    ASSERT_TRUE(runtime::test::runUntil([&] { return finished.size() == 1; }, std::chrono::seconds(10)))
        << service.requests("startOverlay").size() << " starts, " << service.requests("uploadOverlayFile").size()
        << " images, " << service.requests("uploadOverlayPreview").size() << " previews; failure "
        << published.back().at(0).failure.value_or("none").toStdString();
    // The image goes out with the old token and is refused, the queue drops that token and makes
    // the second start call, then sends image and preview with the new one. A single retryHeld
    // sets off the whole chain.
    EXPECT_EQ(service.requests("startOverlay").size(), 2u);
    EXPECT_EQ(standIn->preview(idA.toStdString()), "JPEG");
}

} // namespace
