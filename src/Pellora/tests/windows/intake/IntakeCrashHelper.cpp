// A process that takes the movies of "<folder>/Takes" into one new video through the real
// take intake, upload center and store of originals (the queue paused, so nothing is
// sent), on the support folder "<folder>/Support", and is killed there with SIGKILL by
// the test that starts it.
//
//   intake_crash_helper <folder> <point> <fd>
//
// Points:
//   pause-<k>     stops before keeping the k-th take's original (its upload is queued)
//   reading-<k>   stops before reading the k-th file's facts
//   adopting      writes "adopting" before keeping each original and goes on
//   fulldisk-<n>  limits every file the process writes to <n> bytes, then as "complete"
//   complete      writes "kept=<takes> failed=<count>" and then "done", and exits 0
//   resume        takes no drop: finishes the intakes an earlier process left, then
//                 writes "resumed" and "done", and exits 0

#include "DAVuvuvoziz/uploads/BackgroundTimeHolds.h"
#include "DAVuvuvoziz/stores/BackgroundTransfers.h"
#include "DAVuvuvoziz/uploads/OriginalFileReader.h"
#include "DAVuvuvoziz/uploads/UploadCenter.h"
#include "DAVuvuvoziz/uploads/UploadFiles.h"
#include "DAVuvuvoziz/testing/FakeBackgroundTime.h"
#include "Pellora/windows/intake/TakeIntake.h"
#include "Pellora/tests/windows/intake/IntakeCrashFolder.h"
#include "Pellora/tests/LibraryFixture.h"
#include "Pellora/tests/ScreenFakes.h"
#include "platform/runtime/testing/CrashChild.h"
#include "platform/runtime/testing/RunTask.h"

#include <QCoreApplication>
#include <QDir>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

namespace {

using namespace DAVuvuvoziz;
using RUZadedaDUR::APIFailure;

;

// The queue stays paused, so the service is never asked.
class Unreachable final : public UploadEndpoints {
public:
    runtime::Task<UploadStart> start(UploadStartRequest) override { throw APIFailure::offline(); }
    transfers::UploadRequest partRequest(const QString&, std::int64_t) const override { return {}; }
    PartAnswer partAnswer(int, const QByteArray&) const override { return PartAnswer::failed(APIFailure::offline()); }
    transfers::UploadRequest audioRequest(const QString&) const override { return {}; }
    AudioAnswer audioAnswer(int, const QByteArray&) const override { return AudioAnswer::failed; }
    runtime::Task<void> sendPoster(QByteArray, QString) override { co_return; }
    runtime::Task<UploadEnd> complete(UploadCompletion) override { throw APIFailure::offline(); }
    runtime::Task<void> takeBack(QString) override { co_return; }
};

// The real store, with a word to the test before each original is kept.
class TellingBookmarks final : public Pellora::OriginalBookmarking {
public:
    TellingBookmarks(std::shared_ptr<Pellora::OriginalBookmarks> real, QString point)
        : real(std::move(real)), point(std::move(point))
    {
    }
    void adopt(const QUrl& file, const OriginalFacts& facts, const QString& clipId) override
    {
        ++adopts;
        if (point == QStringLiteral("pause-%1").arg(adopts))
            runtime::test::tellParentAndWait("reached");
        if (point == u"adopting")
            runtime::test::tellParent("adopting");
        real->adopt(file, facts, clipId);
    }
    Pellora::OriginalReach reach(const QString& clipId) override { return real->reach(clipId); }

    const std::shared_ptr<Pellora::OriginalBookmarks> real;
    const QString point;
    int adopts = 0;
};

QString describe(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    const Pellora::testing::IntakeCrashFolder folder(QString::fromLocal8Bit(argv[1]));
    const QString point = QString::fromLocal8Bit(argv[2]);
    runtime::test::setParentFd(std::atoi(argv[3]));
    if (point.startsWith(u"fulldisk-")) {
        // Writes past the limit fail with EFBIG instead of stopping the process.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlim_t bytes = point.mid(9).toULongLong();
        const rlimit limit{bytes, bytes};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }

    auto session = std::make_shared<PelloraCore::testing::FakeSessionClient>(PelloraCore::SessionState::signedOut());
    session->set(PelloraCore::SessionState::signedIn(Pellora::testing::IntakeCrashFolder::account));
    BackgroundTransfers::Options options;
    auto transfers = BackgroundTransfers::make(TransferSessionKind::whileOpen(), folder.support() + "/Transfers", describe, options);
    const QUrl uploads = QUrl::fromLocalFile(folder.support() + "/Uploads");
    auto center = UploadCenter::make({
        .endpoints = std::make_shared<Unreachable>(),
        .transfers = transfers,
        .keepPoster = [](QByteArray, QString) {},
        .describe = describe,
        .registry = nullptr,
        .store = UploadRecords::File(folder.uploadsFile()),
        .directory = uploads,
        .audioTrack = [](QUrl, QUrl) -> runtime::Task<bool> { co_return false; },
        .prepare = [](UploadPreparation) -> runtime::Task<std::optional<PreparedUpload>> { co_return std::nullopt; },
        .now = [] { return QDateTime::currentDateTimeUtc(); },
        .wait = [](std::chrono::milliseconds) -> runtime::Task<void> { co_return; },
        .freeSpace = []() -> runtime::Task<std::optional<std::int64_t>> { co_return std::nullopt; },
        .checksum = [](QUrl file) { return UploadFiles::crc32(file); },
        .backgroundTime = std::make_shared<DAVuvuvoziz::test::FakeBackgroundTime>(),
        .isInFront = [] { return true; },
    });
    center->start();

    auto bookmarks = std::make_shared<TellingBookmarks>(
        std::make_shared<Pellora::OriginalBookmarks>(Pellora::OriginalBookmarks::Dependencies{
            .directory = folder.bookmarksFolder(),
            .session = session,
            .reader = std::make_shared<OriginalFileReader>(),
            .volumes = std::make_shared<Pellora::LiveMountedVolumes>()}),
        point);
    // Makes every video asked for, "video-1", "video-2", …, keeping the ids chosen.
    auto library = std::make_shared<Pellora::testing::FakeLibrary>();
    library->makesProjects = true;
    library->keepsIds = true;
    int reads = 0;
    auto intake = std::make_shared<Pellora::TakeIntake>(Pellora::TakeIntake::Dependencies{
        .library = library,
        .session = session,
        .uploads = center,
        .bookmarks = bookmarks,
        .clips = std::make_shared<PelloraCore::testing::FakeClipsStore>(),
        .listing = std::make_shared<Pellora::LiveFolderListing>(),
        .reader = [&reads, point](QUrl file) -> runtime::Task<OriginalFacts> {
            if (point == QStringLiteral("reading-%1").arg(++reads))
                runtime::test::tellParentAndWait("reached");
            co_return co_await Pellora::TakeIntake::liveReader()(std::move(file));
        },
        .now = [] { return QDateTime::currentDateTimeUtc(); },
        .defaultName = nullptr,
        .pending = std::make_shared<const Pellora::PendingIntakes>(folder.intakesFolder()),
    });
    if (point == u"resume") {
        runtime::test::runTask([&] { return intake->resumePending(); }, std::chrono::minutes(2));
        runtime::test::tellParent("resumed");
        runtime::test::tellParent("done");
        std::fflush(nullptr);
        std::_Exit(0);
    }

    const std::vector<Pellora::DroppedItem> items{{.url = QUrl::fromLocalFile(folder.takes()), .kind = Pellora::DroppedItem::Kind::folder}};
    const Pellora::IntakeReceipt receipt = runtime::test::runTask(
        [&] { return intake->intake(items, 0, Pellora::DropTarget::library(std::nullopt)); }, std::chrono::minutes(2));
    std::size_t kept = 0;
    for (const auto& video : receipt.videos)
        kept += video.clipIds.size();
    runtime::test::tellParent(QStringLiteral("kept=%1 failed=%2").arg(kept).arg(receipt.failed).toUtf8().constData());
    runtime::test::tellParent("done");
    // The center may still be cutting a poster on a pool thread; leaving without
    // tearing down Qt's statics keeps that work from reading freed plug-in state.
    std::fflush(nullptr);
    std::_Exit(0);
}
