// The real upload center, transfer service and live endpoints against a service that
// misbehaves: parts refused while others are still being sent (401, 403, and 500 until
// the retries run out) end the upload as the queue's stop rules say and leave the
// process standing; a part answered with a redirect to another address sends nothing
// there and fails as a refusal; a start answer with a part size the queue cannot use
// backs off like any unreadable answer and then fails the record.

#include "DAVuvuvoziz/BackgroundTransfers.h"
#include "DAVuvuvoziz/UploadCenter.h"
#include "PelloraCore/tests/UploadRigParts.h"
#include "platform/http/testing/LoopbackServer.h"
#include "platform/http/testing/TricklingServer.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/RunTask.h"
#include "service-contract/SchemaCoding/SchemaCoding.h"
#include "service-contract/testing/FootageStandIn.h"
#include "service-contract/testing/ServiceStandIn.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <chrono>
#include <vector>

namespace {

using namespace DAVuvuvoziz;
using namespace std::chrono_literals;
using http::testing::TricklingServer;
using RUZadedaDUR::APIFailure;

QString describeStop(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const APIFailure& failure) {
        if (failure.kind() == APIFailure::Kind::server)
            return QStringLiteral("refused %1").arg(failure.status());
        return failure.kind() == APIFailure::Kind::invalidResponse ? QStringLiteral("unreadable answer")
                                                                    : QStringLiteral("other failure");
    } catch (...) {
        return QStringLiteral("not a service failure");
    }
}

// One take in the real queue, its parts sent to `partOrigin`; every wait of the queue's
// back-off is noted and over at once.
class UploadRig {
public:
    UploadRig(const QUrl& service, const QUrl& partOrigin, std::int64_t takeBytes)
    {
        take = dir.filePath("take.mp4");
        QFile out(take);
        out.open(QIODevice::WriteOnly);
        QByteArray bytes(takeBytes, Qt::Uninitialized);
        QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        out.write(bytes);
        out.close();

        BackgroundTransfers::Options options;
        options.allowsPlainHTTPToLoopback = true;
        transfers = BackgroundTransfers::make(TransferSessionKind::whileOpen(), dir.filePath("Transfers"), describeStop, options);
        transfers->start();
        center = UploadCenter::make({
            .endpoints = PelloraCore::testing::liveUploadEndpoints(service, partOrigin),
            .transfers = transfers,
            .keepPoster = [](QByteArray, QString) {},
            .describe = describeStop,
            .registry = nullptr,
            .store = UploadRecords::File(dir.filePath("uploads.json")),
            .directory = QUrl::fromLocalFile(dir.filePath("Uploads")),
            .audioTrack = [](QUrl, QUrl) -> runtime::Task<bool> { co_return false; },
            .prepare = [](UploadPreparation) -> runtime::Task<std::optional<PreparedUpload>> { co_return std::nullopt; },
            .now = [] { return QDateTime::currentDateTimeUtc(); },
            .wait = [this](std::chrono::milliseconds delay) -> runtime::Task<void> {
                waits.push_back(delay);
                co_return;
            },
            .freeSpace = []() -> runtime::Task<std::optional<std::int64_t>> { co_return std::int64_t(1) << 40; },
            .checksum = [](QUrl file) { return UploadFiles::crc32(file); },
            .backgroundTime = std::make_shared<PelloraCore::testing::NoBackgroundTime>(),
            .isInFront = [] { return true; },
            .inspect = [](QUrl) -> runtime::Task<UploadFiles::Inspection> { co_return UploadFiles::Inspection{}; },
        });
        // The record's message each time it starts to wait.
        subscription = center->statePublisher().sink([this](const UploadQueueState&) {
            const auto record = clipId.isEmpty() ? std::nullopt : center->record(clipId);
            const bool waiting = record && record->phase == UploadRecord::Phase::waiting;
            if (waiting && !wasWaiting)
                messages.push_back(record->message.value_or(QString()));
            wasWaiting = waiting;
        });
        center->start();
        center->resume();
        clipId = center->enqueueFile(QUrl::fromLocalFile(take), QStringLiteral("Take"), std::nullopt);
    }

    ~UploadRig()
    {
        subscription.cancel();
        center.reset();
        transfers.reset();
        runtime::test::drainEvents();
    }

    std::optional<UploadRecord> record() const { return center->record(clipId); }
    bool ended() const { return record() && !record()->isOpen(); }

    // Once the record has ended, every transfer of the take has ended too and whatever the
    // network still had queued for them has run.
    void settle()
    {
        for (int turn = 0; turn < 600; ++turn) {
            const auto keys = runtime::test::runTask([transfers = transfers]() { return transfers->activeKeys(); });
            if (keys.isEmpty())
                break;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        QElapsedTimer settling;
        settling.start();
        while (settling.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    QTemporaryDir dir;
    QString take;
    std::shared_ptr<BackgroundTransfers> transfers;
    std::shared_ptr<UploadCenter> center;
    runtime::AnyCancellable subscription;
    QString clipId;
    std::vector<std::chrono::milliseconds> waits;
    std::vector<QString> messages;
    bool wasWaiting = false;
};

class UploadFaults : public ::testing::Test {
protected:
    PelloraAPIContract::Testing::ServiceStandIn service;
};

// The service takes the parts' heads and reads their bodies slowly; whenever six parts
// are on their way it refuses the oldest without reading the rest of it, so the other
// five are mid-body when the queue gives the upload up and cancels them.
TEST_F(UploadFaults, PartsRefusedWhileSixAreInFlightEndTheUploadAndNotTheProcess)
{
    PelloraAPIContract::Testing::FootageStandIn footage{service, {.partSize = 4 * 1024 * 1024}};
    struct Case {
        int status;
        QByteArray code;
        int startsBeforeFailing; // refusals counted before the record fails
    };
    const Case cases[] = {
        {401, "unauthorized", 1},
        {403, "forbidden", 1},
        {500, "internal_error", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        TricklingServer parts(8 * 1024);
        int refused = 0;
        parts.onHead = [&](int) {
            int open = 0;
            int oldest = -1;
            for (int index = parts.heads() - 1; index >= 0; --index)
                if (!parts.answered(index)) {
                    ++open;
                    oldest = index;
                }
            if (open >= 6) {
                parts.answer(oldest, TricklingServer::refusal(c.status, c.code));
                ++refused;
            }
        };
        UploadRig rig(service.origin(), parts.url("/"), 40 * 1024 * 1024);
        ASSERT_TRUE(runtime::test::runUntil([&] { return rig.ended(); }, 120s));
        rig.settle();

        const UploadRecord record = *rig.record();
        EXPECT_EQ(record.phase, UploadRecord::Phase::failed);
        EXPECT_EQ(record.message, QStringLiteral("refused %1").arg(c.status));
        EXPECT_GE(refused, c.startsBeforeFailing);
        if (c.status == 500) {
            // Five retries with the queue's back-off, then the sixth counted failure.
            EXPECT_EQ(rig.waits, (std::vector<std::chrono::milliseconds>{2s, 4s, 8s, 16s, 30s}));
            EXPECT_EQ(std::count(rig.messages.begin(), rig.messages.end(), UploadCenterWords::serverNotAnswering()), 5);
        } else {
            EXPECT_TRUE(rig.waits.empty());
        }
        EXPECT_TRUE(QDir(rig.dir.filePath("Uploads/" + rig.clipId)).entryList({"part-*"}, QDir::Files).isEmpty())
            << "a slice was left";
    }
}

// The part endpoint answers every part with a redirect to another address: the token
// and the footage never go there, and the part is refused as the redirect's status.
TEST_F(UploadFaults, APartRedirectedToAnotherAddressSendsNothingThereAndFails)
{
    PelloraAPIContract::Testing::FootageStandIn footage{service, {.partSize = 256 * 1024}};
    http::testing::LoopbackServer elsewhere;
    for (const int status : {307, 308}) {
        SCOPED_TRACE(status);
        const std::string target = elsewhere.origin().toString().toStdString() + "/v1/footage/part";
        service.answerWith("uploadClipPart", [status, target](const http::testing::RecordedRequest&) {
            return http::testing::CannedAnswer{.status = status, .body = "", .contentType = "", .headers = {{"Location", target}}};
        });
        UploadRig rig(service.origin(), {}, 1024 * 1024);
        ASSERT_TRUE(runtime::test::runUntil([&] { return rig.ended(); }, 60s));
        rig.settle();
        EXPECT_EQ(elsewhere.requestCount(), 0u) << "parts followed the redirect";
        EXPECT_EQ(rig.record()->phase, UploadRecord::Phase::failed);
        EXPECT_EQ(rig.record()->message, QStringLiteral("refused %1").arg(status));
    }
}

// A start answer whose part size cannot make a plan: the start is asked again after
// 2, 4, 8, 16 and 30 s, as for any answer the queue cannot read, and the sixth failure
// fails the record; no part is sent.
TEST_F(UploadFaults, AStartAnswerWithAnUnusablePartSizeBacksOffAndFails)
{
    for (const char* partSize : {"1", "-5", "0", "\"big\""}) {
        SCOPED_TRACE(partSize);
        namespace Schemas = PelloraAPIContract::Components::Schemas;
        Schemas::UploadingClipStart uploading;
        uploading.clip.id = QStringLiteral("c");
        uploading.clip.name = QStringLiteral("Take");
        uploading.uploadId = QStringLiteral("u1");
        uploading.uploadToken = QStringLiteral("tok");
        uploading.partSize = 424242;
        std::string body = SchemaCoding::encodeBody(Schemas::ClipStart{{}, uploading}).toStdString();
        body.replace(body.find("424242"), 6, partSize);
        service.answer("startClip", http::testing::CannedAnswer{.status = 200, .body = body});
        const std::size_t startsBefore = service.requests("startClip").size();
        UploadRig rig(service.origin(), {}, 64 * 1024);
        runtime::test::runUntil([&] { return rig.ended() || service.requests("startClip").size() - startsBefore > 12; }, 60s);
        EXPECT_EQ(service.requests("startClip").size() - startsBefore, 6u);
        ASSERT_TRUE(rig.record());
        EXPECT_EQ(rig.record()->phase, UploadRecord::Phase::failed);
        EXPECT_EQ(rig.record()->message, QStringLiteral("unreadable answer"));
        EXPECT_EQ(rig.waits, (std::vector<std::chrono::milliseconds>{2s, 4s, 8s, 16s, 30s}));
        EXPECT_FALSE(rig.record()->uploadToken);
        EXPECT_TRUE(service.requests("uploadClipPart").empty());
    }
}

} // namespace
