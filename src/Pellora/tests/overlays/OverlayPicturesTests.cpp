// The overlay pictures over a links client and a download the test holds: previews from
// memory, disk, a queued upload and the network; batched links; shared full-image reads;
// and what outside ids, forgets and wipes may not leave behind.

#include "Pellora/overlays/OverlayPictures.h"
#include "PelloraCore/testing/FakeOverlayUploads.h"
#include "PelloraCore/testing/FakeOverlaysAPI.h"

#include "Pellora/editing/EditorAdapters.h"
#include "RUZadedaDUR/APIFailure.h"
#include "platform/runtime/Sleep.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/RunTask.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Pellora;
using namespace std::chrono_literals;
using Purpose = PelloraCore::OverlaysAPIProtocol::Purpose;

namespace {

// Encodes a one-colour picture into memory through a QBuffer, so the tests hand over bytes that
// really decode without needing a file. The small default size is enough where decoding alone
// matters; a test that checks pixel sizes passes its own.
QByteArray encodedPicture(QColor color, const char* format, QSize size = {8, 6})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Pads the index to twelve decimal digits, so 9 ends in 000000000009. With digits alone the id is
// already in lower-case form, and the zero padding makes text order equal number order, which the
// batching test relies on when it checks sorting.
QString overlayId(int index) { return QStringLiteral("00000000-0000-4000-8000-%1").arg(index, 12, 10, QLatin1Char('0')); }

// Sets just the id and the preview flag and leaves the other fields at their defaults. The flag
// tells the store whether asking the service for a preview is worth a call.
PelloraAPIContract::Components::Schemas::Overlay overlayRecord(const QString& id, bool hasPreview = true)
{
    PelloraAPIContract::Components::Schemas::Overlay made;
    made.id = id;
    made.hasPreview = hasPreview;
    return made;
}

// The download: answers at once, or holds every answer until released.
class HeldOverlayDownloads final : public RUZadedaDUR::SignedLinkSession {
public:
    // Records the address before it waits, so a test can see that a request has started while its
    // answer is still held back. The body and status are read after the hold ends, which lets a
    // test change them in mid-flight. The wait runs on the continuous clock, so it ends without
    // the fixture's manual clock being moved.
    runtime::Task<std::pair<QByteArray, RUZadedaDUR::SignedLinkResponse>> get(QUrl url) override
    {
        urls.push_back(url);
        while (holding)
            co_await runtime::sleepFor(1ms, runtime::continuousClock());
        // A status other than 200 comes back as an ordinary answer with a filler body; turning it
        // into a failure is left to the loader above.
        co_return std::pair{status == 200 ? body : QByteArray("nope"), RUZadedaDUR::SignedLinkResponse{status}};
    }

    std::vector<QUrl> urls;
    QByteArray body = encodedPicture(Qt::red, "JPEG");
    int status = 200;
    // Shared by all requests: clearing it releases every waiting one at its next wake-up.
    bool holding = false;
};

class OverlayPicturesTest : public ::testing::Test {
protected:
    // Runs the ask, moving the clock past the gathering window once it waits.
    template <class F>
    auto ask(F makeTask)
    {
        // The order matters. Draining first lets the task reach its wait on the manual clock; if
        // the clock moved before that, the window would start after the move and nothing would end
        // it. An ask answered without waiting is not disturbed by the extra advance.
        auto handle = runtime::spawnOnMain(std::move(makeTask));
        runtime::test::drainEvents();
        clock->advance(OverlayPictures::gatheringWindow);
        return runtime::test::runUntilDone(handle);
    }

    QString folder() const { return QDir(root.path()).filePath(QStringLiteral("Overlays")); }
    // Hidden files are listed too, so a leftover with a dotted name would show up in the exact
    // comparisons. A folder that does not exist yet gives an empty list.
    QStringList files() const { return QDir(folder()).entryList(QDir::Files | QDir::Hidden); }

    void write(const QString& path, const QByteArray& bytes)
    {
        // The parent folders do not exist in a fresh temporary directory, and opening a file for
        // writing does not create them.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Declared first because the store's initializer calls folder(), which reads it, and members
    // are built in declaration order. Destruction runs the other way, so the store is gone before
    // the directory is removed.
    QTemporaryDir root;
    std::shared_ptr<runtime::ManualClock> clock = std::make_shared<runtime::ManualClock>();
    // The links are given the https scheme here because the store refuses plain http, as the test
    // that switches the scheme shows.
    std::shared_ptr<PelloraCore::testing::FakeOverlaysAPI> links = [] {
        auto made = std::make_shared<PelloraCore::testing::FakeOverlaysAPI>();
        made->linkScheme = QStringLiteral("https");
        return made;
    }();
    std::shared_ptr<HeldOverlayDownloads> downloads = std::make_shared<HeldOverlayDownloads>();
    std::shared_ptr<PelloraCore::testing::FakeOverlayUploads> uploads =
        std::make_shared<PelloraCore::testing::FakeOverlayUploads>();
    // The readers run on the main executor, so file work handed to them goes through the same
    // event loop that the tests drain, and gathering follows the manual clock.
    std::shared_ptr<OverlayPictures> store = OverlayPictures::create({
        .api = links,
        .uploads = uploads,
        .directory = folder(),
        .loader = std::make_shared<RUZadedaDUR::SignedImageLoader>(downloads),
        .clock = clock,
        .readers = runtime::mainExecutor(),
    });
};

} // namespace

// The steps build on each other: the link and download counts carry over from one to the next, so
// moving a step changes the numbers expected after it.
TEST_F(OverlayPicturesTest, APreviewComesFromMemoryDiskQueuedUploadOrNetworkAndTheRecordDecidesOnTheNetwork)
{
    // No file, no upload, no preview on the service: no picture and no call.
    EXPECT_FALSE(ask([&] { return store->preview(overlayRecord(overlayId(1), false)); }));
    EXPECT_TRUE(links->linkCalls.empty());

    // The network: written, held in memory, and a fresh store finds the file.
    ASSERT_TRUE(ask([&] { return store->preview(overlayRecord(overlayId(1))); }));
    ASSERT_EQ(links->linkCalls.size(), 1u);
    EXPECT_EQ(links->linkCalls[0].second, Purpose::preview);
    EXPECT_TRUE(store->cachedPreview(overlayId(1)));
    EXPECT_EQ(files(), QStringList{overlayId(1) + ".preview.jpg"});
    // The second store shares the folder but starts with empty memory. The download count staying
    // at one shows that its picture came from the file.
    auto again = OverlayPictures::create({.api = links, .uploads = uploads, .directory = folder(),
                                          .loader = std::make_shared<RUZadedaDUR::SignedImageLoader>(downloads),
                                          .clock = clock, .readers = runtime::mainExecutor()});
    EXPECT_TRUE(ask([&] { return again->preview(overlayRecord(overlayId(1))); }));
    EXPECT_EQ(downloads->urls.size(), 1u);

    // A queued upload's own files stand in for missing ones, preview and full image.
    const QString queued = QDir(root.path()).filePath("OverlayUploads/" + overlayId(2));
    write(queued + "/preview.jpg", encodedPicture(Qt::blue, "JPEG"));
    write(queued + "/image.png", "png bytes");
    // These files lie outside the store's own folder. The record for this id says there is no
    // preview, yet one is shown, so the queue is asked before the record can end the search.
    uploads->queued[overlayId(2)] = {QUrl::fromLocalFile(queued + "/image.png"), QUrl::fromLocalFile(queued + "/preview.jpg")};
    EXPECT_TRUE(ask([&] { return store->preview(overlayRecord(overlayId(2), false)); }));
    EXPECT_EQ(ask([&] { return store->imageData(overlayId(2)); }), QByteArray("png bytes"));
    EXPECT_EQ(links->linkCalls.size(), 1u);
    // Once the upload has left the queue, a missing full image is fetched.
    uploads->queued.clear();
    // The same id answered with the upload's bytes a moment ago. Getting the new body now shows
    // that the store had not kept those bytes as its own full image.
    downloads->body = "service png";
    EXPECT_EQ(ask([&] { return store->imageData(overlayId(2)); }), QByteArray("service png"));
    EXPECT_EQ(links->linkCalls.back().second, Purpose::file);
}

TEST_F(OverlayPicturesTest, PreviewMissesInOneWindowAskSortedLinksTwoHundredAtATime)
{
    // Makes the second link call fail, which is the batch holding ids 201 to 400.
    links->failingLinks = 2;
    std::vector<runtime::TaskHandle<std::optional<QImage>>> asks;
    // Asks from the highest id down, so sorted link calls can come only from the store's sorting
    // and not from the order of arrival.
    for (int index = 450; index >= 1; --index)
        asks.push_back(runtime::spawnOnMain([this, index] { return store->preview(overlayRecord(overlayId(index))); }));
    runtime::test::drainEvents();
    // One advance serves all 450 waiting asks, which puts them in a single window: 200, 200 and 50
    // ids.
    clock->advance(OverlayPictures::gatheringWindow);
    int shown = 0;
    // An ask whose link call failed ends with no picture instead of throwing, so the results can
    // simply be counted: 450 less the 200 of the failed call leaves 250.
    for (const auto& handle : asks)
        shown += runtime::test::runUntilDone(handle) ? 1 : 0;

    ASSERT_EQ(links->linkCalls.size(), 3u);
    std::vector<QString> all;
    for (const auto& [ids, purpose] : links->linkCalls) {
        EXPECT_EQ(purpose, Purpose::preview);
        // Joined in call order, so the check below covers the borders between batches as well. It
        // would fail if ids were split first and sorted within each batch.
        all.insert(all.end(), ids.begin(), ids.end());
    }
    EXPECT_EQ(links->linkCalls[0].first.size(), 200u);
    EXPECT_EQ(links->linkCalls[1].first.size(), 200u);
    EXPECT_EQ(links->linkCalls[2].first.size(), 50u);
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
    // The failed second call costs only its own previews.
    EXPECT_EQ(shown, 250);
    EXPECT_FALSE(store->cachedPreview(overlayId(201)));
    // The first id of the third call: a failed batch does not stop the one after it.
    EXPECT_TRUE(store->cachedPreview(overlayId(401)));
}

TEST_F(OverlayPicturesTest, FullImagesShareOneFetchAndAnUnlistedIdIsNotFound)
{
    downloads->holding = true;
    downloads->body = "full png";
    // Both asks start while the download is held, so the second one finds the first still under
    // way.
    auto first = runtime::spawnOnMain([this] { return store->imageData(overlayId(3)); });
    auto second = runtime::spawnOnMain([this] { return store->imageData(overlayId(3)); });
    ASSERT_TRUE(runtime::test::runUntil([&] { return downloads->urls.size() == 1; }));
    downloads->holding = false;
    EXPECT_EQ(runtime::test::runUntilDone(first), QByteArray("full png"));
    EXPECT_EQ(runtime::test::runUntilDone(second), QByteArray("full png"));
    // Counted after both have finished, since a second request could still have begun after the
    // wait above.
    EXPECT_EQ(downloads->urls.size(), 1u);
    EXPECT_TRUE(files().contains(overlayId(3) + ".image"));
    // The full image is never held in memory.
    EXPECT_FALSE(store->cachedPreview(overlayId(3)));

    // The service answers the link call but leaves this id out, which the store has to turn into a
    // not-found failure itself.
    links->unlisted.insert(overlayId(4));
    try {
        // Caught by hand because the kind, status and code of the failure are checked too, which
        // EXPECT_THROW alone does not allow.
        runtime::test::runTask([&] { return store->imageData(overlayId(4)); });
        ADD_FAILURE() << "an unlisted overlay gave bytes";
    } catch (const RUZadedaDUR::APIFailure& failure) {
        EXPECT_EQ(failure.kind(), RUZadedaDUR::APIFailure::Kind::server);
        EXPECT_EQ(failure.status(), 404);
        EXPECT_EQ(failure.code(), QStringLiteral("not_found"));
    }
    // A plain http link from the service is never followed.
    links->linkScheme = QStringLiteral("http");
    EXPECT_THROW(runtime::test::runTask([&] { return store->imageData(overlayId(5)); }), RUZadedaDUR::APIFailure);
    EXPECT_FALSE(ask([&] { return store->preview(overlayRecord(overlayId(5))); }));
    // Still the one request from the shared fetch: the unlisted id and both http links were turned
    // down before the download session was asked. The full image reports this by throwing, the
    // preview by giving no picture.
    EXPECT_EQ(downloads->urls.size(), 1u);
}

TEST_F(OverlayPicturesTest, KeptPicturesAnswerAtOnceWithoutTheDiskOrTheNetwork)
{
    PelloraCore::PreparedOverlay prepared;
    prepared.png = encodedPicture(Qt::green, "PNG", {40, 30});
    prepared.preview = encodedPicture(Qt::green, "JPEG");
    store->keep(prepared, overlayId(6));
    // Checked before any events run, so keeping must fill the memory in the call itself.
    ASSERT_TRUE(store->cachedPreview(overlayId(6)));
    EXPECT_EQ(runtime::test::runTask([&] { return store->imageData(overlayId(6)); }), prepared.png);
    // Lets the writes finish before the folder is listed.
    runtime::test::drainEvents();
    EXPECT_TRUE(links->linkCalls.empty());
    EXPECT_EQ(files(), (QStringList{overlayId(6) + ".image", overlayId(6) + ".preview.jpg"}));

    // The editor reads the kept image through the library adapter, at its pixel size.
    LibraryOverlayImages images(nullptr, store);
    // The adapter has no client here, so reading the image must work through the store alone. The
    // kept image is 40 by 30 and the preview 8 by 6, so the size tells which of the two was
    // decoded.
    const QImage image = runtime::test::runTask([&] { return images.image(QUuid(overlayId(6))); });
    EXPECT_EQ(image.size(), QSize(40, 30));
    // A name would have to come from the client; without one the answer is none, not a failure.
    EXPECT_FALSE(runtime::test::runTask([&] { return images.name(QUuid(overlayId(6))); }));

    store->forget(overlayId(6));
    // The removal of the files is seen after the loop has run, while the memory entry is dropped
    // along with them.
    runtime::test::drainEvents();
    EXPECT_FALSE(store->cachedPreview(overlayId(6)));
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(OverlayPicturesTest, BytesThatAreNoPictureAreACorruptFileForTheEditor)
{
    // The download succeeds with status 200, so the failure has to come from decoding.
    downloads->body = "just text";
    LibraryOverlayImages images(nullptr, store);
    EXPECT_THROW(runtime::test::runTask([&] { return images.image(QUuid(overlayId(7))); }), FileError);
    // A failed download is the store's failure, not a corrupt file.
    downloads->status = 500;
    // Uses a new id on purpose. A fetched full image is written to disk as it came, so reading the
    // first id again could be answered from its file and would not meet the 500.
    EXPECT_THROW(runtime::test::runTask([&] { return images.image(QUuid(overlayId(8))); }), RUZadedaDUR::APIFailure);
}

TEST_F(OverlayPicturesTest, ForgetOrWipeMidFetchGivesTheBytesButWritesNothing)
{
    struct Case {
        const char* name;
        std::function<void(OverlayPictures&)> interrupt;
    };
    const std::vector<Case> cases{
        {"forget", [](OverlayPictures& pictures) { pictures.forget(overlayId(9)); }},
        {"wipe", [](OverlayPictures& pictures) { pictures.wipe(); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The downloads object lives through both cases, and the waits below count requests from
        // zero.
        downloads->urls.clear();
        downloads->holding = true;
        downloads->body = "late png";
        auto waiting = runtime::spawnOnMain([this] { return store->imageData(overlayId(9)); });
        ASSERT_TRUE(runtime::test::runUntil([&] { return downloads->urls.size() == 1; }));
        test.interrupt(*store);
        downloads->holding = false;
        // The caller asked before the interruption and still gets its bytes; what the interruption
        // cancels is the write.
        EXPECT_EQ(runtime::test::runUntilDone(waiting), QByteArray("late png"));
        EXPECT_FALSE(QFile::exists(QDir(folder()).filePath(overlayId(9) + ".image")));
        // The next read fetches again.
        downloads->body = "again";
        // With the body changed, an answer of "late png" here would mean that the interrupted
        // fetch had been remembered somewhere.
        EXPECT_EQ(runtime::test::runTask([&] { return store->imageData(overlayId(9)); }), QByteArray("again"));
        EXPECT_EQ(downloads->urls.size(), 2u);
        // This second read did write its file. Without forgetting it, the next case would be
        // answered from disk and no request would start.
        store->forget(overlayId(9));
    }
}

// Previews differ from full images here: after a wipe the waiting caller gets no picture, whereas
// an interrupted full-image read still returns its bytes.
TEST_F(OverlayPicturesTest, AWipeOrACancelledCallerMidPreviewLeavesNoFileOrMemoryEntry)
{
    struct Case {
        const char* name;
        // Takes the caller's handle as well, because the second case stops the asking task and
        // leaves the store alone.
        std::function<void(OverlayPictures&, const runtime::TaskHandle<std::optional<QImage>>&)> interrupt;
    };
    const std::vector<Case> cases{
        {"wipe", [](OverlayPictures& pictures, const auto&) { pictures.wipe(); }},
        {"caller", [](OverlayPictures&, const auto& caller) { caller.cancel(); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        downloads->urls.clear();
        downloads->holding = true;
        auto waiting = runtime::spawnOnMain([this] { return store->preview(overlayRecord(overlayId(10))); });
        runtime::test::drainEvents();
        // The link call waits for the gathering window, so without this advance no download would
        // start and there would be nothing to interrupt.
        clock->advance(OverlayPictures::gatheringWindow);
        ASSERT_TRUE(runtime::test::runUntil([&] { return downloads->urls.size() == 1; }));
        test.interrupt(*store, waiting);
        downloads->holding = false;
        EXPECT_FALSE(runtime::test::runUntilDone(waiting));
        // Gives a late write the chance to happen before its absence is checked.
        runtime::test::drainEvents();
        EXPECT_FALSE(store->cachedPreview(overlayId(10)));
        EXPECT_FALSE(QFile::exists(QDir(folder()).filePath(overlayId(10) + ".preview.jpg")));
    }
}

TEST_F(OverlayPicturesTest, OnlyACanonicalLowerCaseIdNamesAFile)
{
    PelloraCore::PreparedOverlay prepared;
    prepared.png = "png";
    prepared.preview = encodedPicture(Qt::green, "JPEG");
    // A path that climbs out of the folder, one that goes down into a subfolder, an upper-case
    // UUID and a null string. The upper-case one is well formed otherwise, so case alone is enough
    // to refuse it a file.
    for (const QString& id : {QStringLiteral("../x"), QStringLiteral("a/b"),
                              QStringLiteral("6C1F3A52-8D0E-4B7A-9E21-5F4C3B2A1D09"), QString()}) {
        SCOPED_TRACE(id.toStdString());
        store->keep(prepared, id);
        // Held in memory for this run, never on disk.
        EXPECT_TRUE(store->cachedPreview(id));
        runtime::test::drainEvents();
        EXPECT_FALSE(store->fileOf(id, OverlayPictures::imageSuffix));
        EXPECT_FALSE(store->fileOf(id, OverlayPictures::previewSuffix));
        // Fetched from the service, and still written nowhere.
        EXPECT_FALSE(runtime::test::runTask([&] { return store->imageData(id); }).isEmpty());
        // Drops the memory entry, so the ids do not pile up in the store from round to round.
        store->forget(id);
    }
    // Searches from the root and not from the store's folder, since "../x" would land beside that
    // folder and "a/b" in a directory below it.
    QDirIterator anywhere(root.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    // The name of the stray file is read just when the check fails, as gtest evaluates the
    // streamed message only then.
    EXPECT_FALSE(anywhere.hasNext()) << anywhere.next().toStdString();
}
