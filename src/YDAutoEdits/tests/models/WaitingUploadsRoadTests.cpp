// An auto edit asked while its take uploads, through the real upload queue, transfer
// service and live edits client, against a stand-in service whose take start is answered
// with a redirect every time: the take fails as one that goes again, the edit waits for
// it in "waiting-edits.json", and after a restart with the service well the take goes up
// once and the edit is asked for once. And a take that cannot be read (as the preparation
// says, or a damaged small take the real working-copy step refuses): its edit gives up at
// once and says so, in place of waiting for a retry that would fail the same way.

#include "YDAutoEdits/models/LiveEditsClient.h"
#include "YDAutoEdits/models/WaitingEdits.h"
#include "foundation/YDLifecycle/testing/FakeLifecycle.h"

#include "DAVuvuvoziz/stores/BackgroundTransfers.h"
#include "DAVuvuvoziz/stores/StoredJSON.h"
#include "DAVuvuvoziz/testing/FakeBackgroundTime.h"
#include "DAVuvuvoziz/uploads/UploadCenter.h"
#include "PelloraCore/edits/LiveEditsAPI.h"
#include "PelloraCore/footage/LiveFootageAPI.h"
#include "PelloraCore/footage/LiveUploadEndpoints.h"
#include "PelloraCore/footage/WorkingCopy.h"
#include "PelloraCore/testing/FakeClipsStore.h"
#include "app-sync/testing/LoopbackAPI.h"
#include "platform/defaults/Defaults.h"
#include "platform/http/testing/LoopbackServer.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/runtime/testing/EventLoop.h"
#include "service-contract/testing/EditsAndSyncStandIn.h"
#include "service-contract/testing/FootageStandIn.h"
#include "service-contract/testing/ServiceStandIn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace YDAutoEdits;
using namespace std::chrono_literals;
using DAVuvuvoziz::UploadRecord;

namespace waiting_uploads_road {

namespace {

// Gives the same text for any error. The message for a clip that didn't upload doesn't contain it,
// so the expected texts below stand without it.
QString describeStop(std::exception_ptr) { return QStringLiteral("It didn't go."); }

// The application's upload queue and waiting edits over one folder, made again at each
// start; the queue's back-off is over at once.
using Prepare = std::function<runtime::Task<std::optional<DAVuvuvoziz::PreparedUpload>>(DAVuvuvoziz::UploadPreparation)>;

// The take sent as it is.
runtime::Task<std::optional<DAVuvuvoziz::PreparedUpload>> sentAsItIs(DAVuvuvoziz::UploadPreparation)
{
    co_return std::nullopt;
}

// Builds all its parts anew over the same folder at a restart, so the new parts find what the old
// ones left on disk: the transfers, the upload records and files, and the waiting edits. The
// service address and the preparation step stay the same throughout.
class App {
public:
    App(const QString& folder, const QUrl& service, Prepare prepare = sentAsItIs)
        : folder_(folder), service_(service), prepare_(std::move(prepare))
    {
        open();
    }
    ~App() { close(); }

    // Replaces the four public pointers. A subscription made on the old waiting edits doesn't
    // carry over to the new ones, so the tests cancel theirs first.
    void restart()
    {
        close();
        open();
    }

    // Empty when the upload queue has no record of the clip, so tests check it before reading a
    // phase from it while they wait.
    std::optional<UploadRecord> record(const QString& clipId) const { return uploads->record(clipId); }

    std::shared_ptr<DAVuvuvoziz::BackgroundTransfers> transfers;
    std::shared_ptr<DAVuvuvoziz::UploadCenter> uploads;
    std::shared_ptr<LiveEditsClient> edits;
    std::shared_ptr<WaitingEdits> waiting;

private:
    QString path(const QString& name) const { return folder_ + QLatin1Char('/') + name; }

    void open()
    {
        DAVuvuvoziz::BackgroundTransfers::Options options;
        options.allowsPlainHTTPToLoopback = true;
        transfers = DAVuvuvoziz::BackgroundTransfers::make(DAVuvuvoziz::TransferSessionKind::whileOpen(), path("Transfers"),
                                                           describeStop, options);
        // The parts that would depend on the machine are fixed: waits return at once, so retries
        // follow each other without delay, and free space is given as 2 to the power 40 bytes, so
        // the real disk doesn't decide the outcome. Records, files and checksums are the real
        // ones, in the folder.
        uploads = DAVuvuvoziz::UploadCenter::make({
            .endpoints = std::make_shared<PelloraCore::LiveUploadEndpoints>(
                std::make_shared<PelloraCore::LiveFootageAPI>(AppSync::testing::loopbackAPI(service_)),
                std::make_shared<PelloraCore::testing::FakeClipsStore>(), [] {},
                [](std::optional<QString>, std::vector<QString>) -> runtime::Task<bool> { co_return true; }, service_),
            .transfers = transfers,
            .keepPoster = [](QByteArray, QString) {},
            .describe = describeStop,
            .registry = nullptr,
            .store = DAVuvuvoziz::UploadRecords::File(path("uploads.json")),
            .directory = QUrl::fromLocalFile(path("Uploads")),
            .audioTrack = [](QUrl, QUrl) -> runtime::Task<bool> { co_return false; },
            .prepare = prepare_,
            .now = [] { return QDateTime::currentDateTimeUtc(); },
            .wait = [](std::chrono::milliseconds) -> runtime::Task<void> { co_return; },
            .freeSpace = []() -> runtime::Task<std::optional<std::int64_t>> { co_return std::int64_t(1) << 40; },
            .checksum = [](QUrl file) { return DAVuvuvoziz::UploadFiles::crc32(file); },
            .backgroundTime = std::make_shared<DAVuvuvoziz::test::FakeBackgroundTime>(),
            .isInFront = [] { return true; },
            .inspect = [](QUrl) -> runtime::Task<DAVuvuvoziz::UploadFiles::Inspection> {
                co_return DAVuvuvoziz::UploadFiles::Inspection{};
            },
        });
        // The defaults are a new store in memory at each start, so nothing reaches the next start
        // through them.
        edits = LiveEditsClient::create({.api = std::make_shared<PelloraCore::LiveEditsAPI>(AppSync::testing::loopbackAPI(service_)),
                                         .lifecycle = std::make_shared<YDLifecycle::testing::FakeLifecycle>(),
                                         .defaults = std::make_shared<defaults::InMemoryStore>()});
        // The same transfers object carries the uploads and serves as the background work of the
        // waiting edits.
        waiting = WaitingEdits::create({.edits = edits,
                                        .uploads = uploads,
                                        .background = transfers,
                                        .describe = describeStop,
                                        .file = path("waiting-edits.json")});
        // In the composition root's order: the queue, then the edits that wait on it.
        uploads->start();
        // The saved takes have to be known before the edits look for their clips, because a clip
        // that is gone from the upload queue costs its edit. The two resume() calls below keep the
        // same order.
        waiting->start();
        uploads->resume();
        waiting->resume();
        transfers->start();
    }

    // What uses another part goes before it: the waiting edits hold the other three, and the
    // upload queue holds the transfers. The drain lets work already queued run out before open()
    // builds new parts over the same files.
    void close()
    {
        waiting.reset();
        edits.reset();
        uploads.reset();
        transfers.reset();
        runtime::test::drainEvents();
    }

    QString folder_;
    QUrl service_;
    Prepare prepare_;
};

} // namespace

TEST(WaitingUploadsRoad, AnEditWaitsForATakeRedirectedEveryTimeAndIsMadeOnceItGoesUpAfterARestart)
{
    PelloraAPIContract::Testing::ServiceStandIn service;
    PelloraAPIContract::Testing::EditsAndSyncStandIn library(service);
    // With parts of 256 KiB, the take of 600 KiB goes up in three: two full ones and a last one of
    // 88 KiB.
    PelloraAPIContract::Testing::FootageStandIn footage(service, {.partSize = 256 * 1024});
    // The place the redirect points to. Its request count must stay at zero, which shows that the
    // redirect was treated as a failure and not followed.
    http::testing::LoopbackServer elsewhere;
    // Status 307 asks a client to repeat the same request, method and body included, at the new
    // address. The failing goes on until stopFailing() below.
    service.failNext("startClip",
                     http::testing::CannedAnswer{.status = 307, .body = "", .contentType = "",
                                                 .headers = {{"Location", elsewhere.origin().toString().toStdString()}}},
                     1000);
    QTemporaryDir folder;
    const QString takeFile = folder.filePath("take.mp4");
    QByteArray bytes(600 * 1024, Qt::Uninitialized);
    // The fixed seed gives the same bytes in each run, and 614400 bytes are exactly 153600 numbers
    // of four bytes. Varied content lets the comparison at the end notice a part that is missing
    // or out of place.
    QRandomGenerator(3).fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    {
        QFile out(takeFile);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }

    auto app = std::make_unique<App>(folder.path(), service.origin());
    const QString clipId = app->uploads->enqueueFile(QUrl::fromLocalFile(takeFile), QStringLiteral("Take"), std::nullopt);
    const NewEdit edit{.id = QStringLiteral("5d0c7a3e-2b1f-4c6d-8e9a-0f1b2c3d4e5f"),
                       .name = QStringLiteral("Beach day"),
                       .clipIds = {clipId},
                       .options = EditOptions{._auto = true}};
    // Added straight after the take was put in the queue and before the event loop has run, so the
    // clip can't be up yet and the edit has to wait for it.
    app->waiting->add({edit});
    std::vector<QString> messages;
    auto listening = app->waiting->messages().sink([&](const QString& text) { messages.push_back(text); });

    // Every start redirected: the take fails, as one that goes again by itself.
    ASSERT_TRUE(runtime::test::runUntil(
        [&] { return app->record(clipId) && app->record(clipId)->phase == UploadRecord::Phase::failed; }, 60s));
    runtime::test::drainEvents();
    // The mark is optional, and a missing one counts as no. Together with canRetry() it is what
    // sets this failure apart from the final one in the next test.
    EXPECT_TRUE(app->record(clipId)->goesAgain.value_or(false));
    EXPECT_TRUE(app->uploads->canRetry(clipId));
    ASSERT_EQ(app->waiting->waiting().size(), 1u) << "the edit was given up while its take could still go up";
    EXPECT_EQ(app->waiting->waiting()[0].uploading, std::vector<QString>{clipId});
    EXPECT_TRUE(messages.empty());
    // The edit must not be asked for while its clip is missing from the service.
    EXPECT_TRUE(service.requests("createEdits").empty());
    EXPECT_EQ(elsewhere.requestCount(), 0u);
    listening.cancel();

    // The service is well again at the next start: the take goes up once, the edit is asked once.
    service.stopFailing("startClip");
    // The redirected attempts are in this count already. Taking it off afterwards leaves the
    // starts made since, which must be exactly one.
    const std::size_t startsBefore = service.requests("startClip").size();
    app->restart();
    // Read before the loop runs again after the restart, so this is the list the first run left
    // behind, still with the edit in it.
    const auto saved = DAVuvuvoziz::StoredJSON<std::vector<WaitingEdit>>(folder.filePath("waiting-edits.json")).load();
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->size(), 1u) << "waiting-edits.json lost the edit";
    ASSERT_TRUE(runtime::test::runUntil([&] { return !service.requests("createEdits").empty(); }, 60s))
        << "the take ended " << (app->record(clipId) ? toRaw(app->record(clipId)->phase).toStdString() : "gone");
    // The request has reached the service by now, but the edit stays listed until its answer is
    // handled.
    ASSERT_TRUE(runtime::test::runUntil([&] { return app->waiting->waiting().empty(); }, 30s));
    runtime::test::drainEvents();
    EXPECT_EQ(app->record(clipId)->phase, UploadRecord::Phase::done);
    // Compares the take as the service put it together with the bytes written at the start, over
    // all three parts.
    EXPECT_TRUE(footage.file(clipId.toStdString()) == bytes.toStdString()) << "the take arrived whole";
    EXPECT_EQ(service.requests("startClip").size() - startsBefore, 1u);
    EXPECT_EQ(service.requests("completeClip").size(), 1u);
    const auto asked = service.requests("createEdits");
    ASSERT_EQ(asked.size(), 1u);
    // The request carries the id chosen when the edit was added, before the restart, and not a new
    // one.
    EXPECT_NE(asked[0].body.find(edit.id.toStdString()), std::string::npos);
    EXPECT_TRUE(DAVuvuvoziz::StoredJSON<std::vector<WaitingEdit>>(folder.filePath("waiting-edits.json")).load()->empty());
    EXPECT_EQ(elsewhere.requestCount(), 0u);
}

// Whether the preparation says so itself or the real working-copy step finds a small
// take, sent as it is, whose pictures break off between those it samples.
TEST(WaitingUploadsRoad, AnEditWaitingOnATakeThatCannotBeReadGivesUpAndSaysSo)
{
    // Bytes that aren't a video are enough here, as the preparation used with them throws without
    // opening the file.
    const auto writeBytes = [](const QString& path) {
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(64 * 1024, 'm'));
    };
    // Eight seconds with a key picture a second, its bytes from 31 % to 45 % zeroed and its
    // index at the front left whole.
    const auto writeBrokenTake = [](const QString& path) {
        // The index has to be at the front, which faststart does, or zeroing could leave a file
        // that fails for another reason. ASSERT_EQ needs this lambda to return void, and on a
        // failure it leaves the lambda, not the test.
        ASSERT_EQ(media::testing::runFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=360x640:rate=30:duration=8", "-f",
                                             "lavfi", "-i", "sine=frequency=440:duration=8", "-c:v", "libx264", "-g",
                                             "30", "-pix_fmt", "yuv420p", "-c:a", "aac", "-movflags", "+faststart", path}),
                  QString());
        // Source and target are the same path, so the whole take is replaced by its broken copy.
        media::testing::writeZeroedCopy(path, path, 0.31, 0.45);
    };
    // Counted by both preparations through a reference, so it must outlive the App objects that
    // hold them.
    int preparations = 0;
    const Prepare unreadable = [&](DAVuvuvoziz::UploadPreparation) -> runtime::Task<std::optional<DAVuvuvoziz::PreparedUpload>> {
        ++preparations;
        throw DAVuvuvoziz::UnreadableTake("failed: the sound could not be read");
        // Not reached, but it makes the lambda a coroutine. Without it the exception would come
        // out of the call itself and not out of the task that is awaited.
        co_return std::nullopt;
    };
    const Prepare workingCopy = [&](DAVuvuvoziz::UploadPreparation preparation)
        -> runtime::Task<std::optional<DAVuvuvoziz::PreparedUpload>> {
        ++preparations;
        // The real step, run on the take in the upload's own folder, with its progress ignored.
        // What it throws reaches the upload queue through the awaited task.
        co_return co_await PelloraCore::WorkingCopy::make(preparation.source, preparation.folder, [](double) {});
    };
    const struct {
        const char* name;
        std::function<void(const QString&)> write;
        Prepare prepare;
    } cases[] = {{"the preparation says so", writeBytes, unreadable}, {"pictures broken off", writeBrokenTake, workingCopy}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set back so that the check for one preparation at the end holds for each case by itself.
        preparations = 0;
        // A new service and folder for each case, so the request counts start at zero and no
        // upload record is carried over.
        PelloraAPIContract::Testing::ServiceStandIn service;
        PelloraAPIContract::Testing::EditsAndSyncStandIn library(service);
        PelloraAPIContract::Testing::FootageStandIn footage(service, {.partSize = 256 * 1024});
        QTemporaryDir folder;
        const QString takeFile = folder.filePath("take.mp4");
        c.write(takeFile);
        auto app = std::make_unique<App>(folder.path(), service.origin(), c.prepare);
        const QString clipId = app->uploads->enqueueFile(QUrl::fromLocalFile(takeFile), QStringLiteral("Take"), std::nullopt);
        std::vector<QString> messages;
        auto listening = app->waiting->messages().sink([&](const QString& text) { messages.push_back(text); });
        app->waiting->add({NewEdit{.id = QStringLiteral("5d0c7a3e-2b1f-4c6d-8e9a-0f1b2c3d4e5f"),
                                   .name = QStringLiteral("Beach day"),
                                   .clipIds = {clipId},
                                   .options = EditOptions{._auto = true}}});

        // No restart, retry or change at the service helps here: the failure of the take alone has
        // to make the edit leave the list.
        ASSERT_TRUE(runtime::test::runUntil([&] { return app->waiting->waiting().empty(); }, 30s))
            << "the edit still waits on a take that ended "
            << (app->record(clipId) ? toRaw(app->record(clipId)->phase).toStdString() : "gone");
        runtime::test::drainEvents();
        EXPECT_EQ(app->record(clipId)->phase, UploadRecord::Phase::failed);
        // The mark is optional, so this also fails when it was never set.
        EXPECT_EQ(app->record(clipId)->unreadable, true);
        EXPECT_FALSE(app->uploads->canRetry(clipId));
        // Compares the whole list, so a second message, or one with the text of describeStop,
        // would fail as well.
        EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("A clip didn't upload, so \u201CBeach day\u201D wasn't made.")});
        EXPECT_TRUE(DAVuvuvoziz::StoredJSON<std::vector<WaitingEdit>>(folder.filePath("waiting-edits.json")).load()->empty());
        listening.cancel();

        // Nothing of it goes again at the next start.
        app->restart();
        // Gives the new start time to take up the failed take again, which the checks below rule
        // out.
        runtime::test::drainEvents(10);
        EXPECT_TRUE(app->waiting->waiting().empty());
        EXPECT_EQ(app->record(clipId)->phase, UploadRecord::Phase::failed);
        // Still one after the restart: neither a retry nor the new start prepared the take a
        // second time.
        EXPECT_EQ(preparations, 1);
        // The take failed in its preparation, before the service was asked to start a clip, and
        // the edit that needed it was never asked for.
        EXPECT_TRUE(service.requests("startClip").empty());
        EXPECT_TRUE(service.requests("createEdits").empty());
    }
}

} // namespace waiting_uploads_road
