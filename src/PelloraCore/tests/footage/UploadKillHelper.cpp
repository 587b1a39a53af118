// A process that runs the real upload center, transfer service, working copies and live
// upload endpoints against the footage stand-in of the test that starts it, and is
// killed there with SIGKILL at a chosen point; a fresh run on the same folder finishes.
//
//   upload_kill_helper <folder> <point>:<port> <fd>
//
// The folder holds "take.mp4" (the user's file) and the application's support folder
// "Support". Points, each after adding the take with enqueueFile ("picked" with a picked
// video instead):
//   copy       the working copy has reported progress
//   etags-<k>  k parts are stored
//   inflight   six parts are handed to the transfer service and none of them has ended
//   completed  the service answered the completion, before "done" is saved
//   done       "done" is saved
//   picked     half of the picked video is copied into the queue
// and "finish": no new take; the queue goes on until nothing is underway, then the
// helper writes "ended" and exits.
//
// A full disk: "fulldisk:<port>:<bytes>" limits every file the process writes to
// <bytes>, adds the take where it lies, and writes the record's phase and message once it
// waits or fails; "retry" then retries every failed record and goes on as "finish".

#include "DAVuvuvoziz/stores/BackgroundTransfers.h"
#include "DAVuvuvoziz/testing/FakeBackgroundTime.h"
#include "DAVuvuvoziz/uploads/AudioTrackFile.h"
#include "DAVuvuvoziz/uploads/OriginalFileReader.h"
#include "DAVuvuvoziz/uploads/UploadCenter.h"
#include "DAVuvuvoziz/uploads/UploadFiles.h"
#include "PelloraCore/footage/LiveFootageAPI.h"
#include "PelloraCore/footage/LiveUploadEndpoints.h"
#include "PelloraCore/footage/WorkingCopies.h"
#include "PelloraCore/session/APIOperationGroups.h"
#include "PelloraCore/testing/FakeContinuedProcessing.h"
#include "PelloraCore/tests/UploadRigParts.h"
#include "PelloraCore/values/ContinuedProcessing.h"
#include "RUZadedaDUR/pipeline/BearerMiddleware.h"
#include "RUZadedaDUR/pipeline/URLSessionTransport.h"
#include "platform/runtime/Sleep.h"
#include "platform/runtime/testing/CrashChild.h"
#include "service-contract/PelloraAPIContract/client/Client.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <csignal>
#include <tuple>
#include <cstdlib>
#include <sys/resource.h>

using namespace DAVuvuvoziz;
using namespace PelloraCore;

namespace {

// The real endpoints; the completion's answer can be held before the center sees it.
class Endpoints final : public UploadEndpoints {
public:
    explicit Endpoints(std::shared_ptr<LiveUploadEndpoints> live) : live(std::move(live)) {}
    runtime::Task<UploadStart> start(UploadStartRequest request) override { return live->start(std::move(request)); }
    transfers::UploadRequest partRequest(const QString& token, std::int64_t n) const override { return live->partRequest(token, n); }
    PartAnswer partAnswer(int status, const QByteArray& body) const override { return live->partAnswer(status, body); }
    transfers::UploadRequest audioRequest(const QString& token) const override { return live->audioRequest(token); }
    AudioAnswer audioAnswer(int status, const QByteArray& body) const override { return live->audioAnswer(status, body); }
    runtime::Task<void> sendPoster(QByteArray jpeg, QString token) override { return live->sendPoster(jpeg, token); }
    runtime::Task<UploadEnd> complete(UploadCompletion completion) override
    {
        UploadEnd end = co_await live->complete(std::move(completion));
        if (onCompleted)
            onCompleted();
        co_return end;
    }
    runtime::Task<void> takeBack(QString clipId) override { return live->takeBack(clipId); }

    const std::shared_ptr<LiveUploadEndpoints> live;
    std::function<void()> onCompleted;
};

// The real transfer service. For the kill with six parts in flight, part uploads are
// gathered until six are asked for and then handed over together, so that none of them
// can end before the kill.
class GatheringTransfers final : public BackgroundTransfersProtocol {
public:
    explicit GatheringTransfers(std::shared_ptr<BackgroundTransfers> real) : real(std::move(real)) {}
    QUuid begin() override { return real->begin(); }
    void end(const QUuid& token) override { real->end(token); }
    runtime::Publisher<TransferEvent> events() const override { return real->events(); }
    void start() override { real->start(); }
    runtime::Task<QSet<TransferKey>> activeKeys() override { return real->activeKeys(); }
    void upload(const QUrl& file, const transfers::UploadRequest& request, const TransferKey& key) override
    {
        if (!onSix || key.kind() != TransferKey::Kind::part) {
            real->upload(file, request, key);
            return;
        }
        gathered.push_back({file, request, key});
        if (gathered.size() < 6)
            return;
        for (const auto& [f, r, k] : gathered)
            real->upload(f, r, k);
        onSix();
    }
    void download(const QUrl& url, const TransferKey& key) override { real->download(url, key); }
    runtime::Task<void> cancel(QString id) override { return real->cancel(id); }
    void handleEvents(const QString& identifier, std::function<void()> completion) override
    {
        real->handleEvents(identifier, std::move(completion));
    }

    const std::shared_ptr<BackgroundTransfers> real;
    std::function<void()> onSix;
    std::vector<std::tuple<QUrl, transfers::UploadRequest, TransferKey>> gathered;
};

// A picked video that copies the user's file in two halves and stops between them when
// told to.
class HalvesVideo final : public PickedVideo {
public:
    explicit HalvesVideo(QString file) : file_(std::move(file)) {}
    QString name() const override { return QStringLiteral("Picked take"); }
    std::optional<QString> assetIdentifier() const override { return QStringLiteral("photos/1"); }
    runtime::Task<QUrl> copyFile(QUrl toBase) override
    {
        QDir().mkpath(QFileInfo(toBase.toLocalFile()).path());
        QFile in(file_);
        QFile out(toBase.toLocalFile() + QStringLiteral(".mp4"));
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
            throw std::system_error(EIO, std::generic_category());
        out.write(in.read(in.size() / 2));
        out.flush();
        runtime::test::tellParentAndWait("reached");
        co_return QUrl();
    }

private:
    QString file_;
};

// Leaves the event loop once it runs (a state can already hold before it does).
void quitSoon()
{
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
}

void whenState(const std::shared_ptr<UploadCenter>& center, std::vector<runtime::AnyCancellable>& bag,
               std::function<bool(const UploadQueueState&)> test, std::function<void()> then)
{
    auto fired = std::make_shared<bool>(false);
    bag.push_back(center->statePublisher().sink([fired, test = std::move(test), then = std::move(then)](const UploadQueueState& state) {
        if (!*fired && test(state)) {
            *fired = true;
            then();
        }
    }));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const QStringList point = QString::fromLocal8Bit(argv[2]).split(u':');
    if (point.size() < 2)
        return 2;
    runtime::test::setParentFd(std::atoi(argv[3]));
    const QString name = point[0];
    if (name == u"fulldisk") {
        // Writes past the limit fail with EFBIG instead of stopping the process.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlim_t bytes = point.value(2).toULongLong();
        const rlimit limit{bytes, bytes};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    const QUrl origin(QStringLiteral("http://127.0.0.1:%1").arg(point[1]));
    const QString support = folder.filePath(QStringLiteral("Support"));

    auto live = PelloraCore::testing::liveUploadEndpoints(origin);
    auto endpoints = std::make_shared<Endpoints>(live);

    BackgroundTransfers::Options options;
    options.allowsPlainHTTPToLoopback = true;
    auto transfers = std::make_shared<GatheringTransfers>(BackgroundTransfers::make(
        TransferSessionKind::whileOpen(), QDir(support).filePath(QStringLiteral("Transfers")),
        [](std::exception_ptr) { return QStringLiteral("The transfer failed."); }, options));
    transfers->start();

    auto copies = WorkingCopies::create(std::make_shared<PelloraCore::testing::FakeContinuedProcessing>(), [] { return true; });
    copies->start();
    const QUrl uploads = QUrl::fromLocalFile(QDir(support).filePath(QStringLiteral("Uploads")));
    UploadCenter::Dependencies dependencies{
        .endpoints = endpoints,
        .transfers = transfers,
        .keepPoster = [](QByteArray, QString) {},
        .describe = [](std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                return QString::fromUtf8(e.what());
            }
        },
        .registry = nullptr,
        .store = UploadRecords::File(QDir(support).filePath(QStringLiteral("uploads.json"))),
        .directory = uploads,
        .audioTrack = [](QUrl movie, QUrl destination) -> runtime::Task<bool> {
            const DAVuvuvoziz::AudioTrackFile file{.maxBytes = 10 * 1024 * 1024, .maxSeconds = 1800};
            co_return (co_await file.make(movie, destination)).has_value();
        },
        .prepare = [copies](UploadPreparation preparation) -> runtime::Task<std::optional<PreparedUpload>> {
            co_return co_await copies->prepare(std::move(preparation));
        },
        .now = [] { return QDateTime::currentDateTimeUtc(); },
        .wait = [](std::chrono::milliseconds delay) { return runtime::sleepFor(delay); },
        .freeSpace = [uploads] { return UploadFiles::freeSpace(uploads); },
        .checksum = [](QUrl file) { return UploadFiles::crc32(file); },
        .backgroundTime = std::make_shared<DAVuvuvoziz::test::FakeBackgroundTime>(),
        .isInFront = [] { return true; },
    };
    auto center = UploadCenter::make(std::move(dependencies));
    std::vector<runtime::AnyCancellable> bag;
    bag.push_back(center->statePublisher().sink([copies](const UploadQueueState& state) { copies->refresh(state.jobs, state.isPaused); }));
    center->start();
    center->resume();

    const auto reached = [] { runtime::test::tellParentAndWait("reached"); };
    const QUrl take = QUrl::fromLocalFile(folder.filePath(QStringLiteral("take.mp4")));
    if (name == u"finish" || name == u"retry") {
        if (name == u"retry")
            for (const UploadRecord& record : std::vector<UploadRecord>(center->records()))
                center->retry(record.id);
        whenState(center, bag, [](const UploadQueueState& state) {
            return !state.jobs.empty() && std::all_of(state.jobs.begin(), state.jobs.end(), [](const UploadJob& job) { return job.hasEnded(); });
        }, [] {
            runtime::test::tellParent("ended");
            quitSoon();
        });
        return app.exec();
    }
    if (name == u"picked") {
        center->enqueue({std::make_shared<HalvesVideo>(take.toLocalFile())}, std::nullopt, {});
        return app.exec();
    }
    // A full disk stops no copy of a file read in place, only the slices.
    const OriginalFacts facts{.fileName = QStringLiteral("take.mp4"),
                              .byteSize = UploadFiles::fileSize(take).value_or(0),
                              .durationSeconds = 0,
                              .modifiedAt = QDateTime::currentDateTimeUtc(),
                              .fingerprint = OriginalFingerprint::make(
                                  take, UploadFiles::fileSize(take).value_or(0), OriginalFileReader{})};
    const QString id = name == u"fulldisk" ? center->enqueueOriginal(take, facts, QStringLiteral("Take"), std::nullopt)
                                           : center->enqueueFile(take, QStringLiteral("Take"), std::nullopt);
    if (name == u"copy") {
        whenState(center, bag, [](const UploadQueueState& state) { return !state.jobs.empty() && state.jobs[0].preparing > 0.0; }, reached);
    } else if (name.startsWith(u"etags-")) {
        const std::size_t k = name.mid(6).toULong();
        whenState(center, bag, [center, id, k](const UploadQueueState&) { return center->record(id) && center->record(id)->etags.size() >= k; }, reached);
    } else if (name == u"inflight") {
        transfers->onSix = reached;
    } else if (name == u"completed") {
        endpoints->onCompleted = reached;
    } else if (name == u"done") {
        whenState(center, bag, [](const UploadQueueState& state) { return !state.jobs.empty() && state.jobs[0].phase.kind == UploadPhase::Kind::done; }, reached);
    } else if (name == u"fulldisk") {
        whenState(center, bag, [center, id](const UploadQueueState&) {
            const auto record = center->record(id);
            return record && (record->phase == UploadRecord::Phase::waiting || !record->isOpen());
        }, [center, id] {
            const auto record = *center->record(id);
            const QString line = toRaw(record.phase) + QStringLiteral(": ") + record.message.value_or(QString());
            runtime::test::tellParent(line.toUtf8().constData());
            quitSoon();
        });
    } else {
        return 2;
    }
    return app.exec();
}
