#pragma once
// A real upload center for the screens' benches: its queue restored from a journal written
// into a temporary folder, the owner signed out so nothing is ever sent, and a transfer
// service whose part events the bench sends itself, as the real one sends a part's
// progress. What the screens ask of it per row (status lines, whether a take may be tried
// again) is then the center's own work, not a fake's.
//
//   RealUploadCenter uploads(records);            // needs a QCoreApplication
//   uploads.progress(records[1].id, 40'000);      // one progress step, delivered
//   use(uploads.center->state());
//
// Main thread only.

#include "DAVuvuvoziz/testing/FakeBackgroundTime.h"
#include "DAVuvuvoziz/testing/FakeTransfers.h"
#include "DAVuvuvoziz/uploads/UploadCenter.h"
#include "temporary_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QUuid>

#include <memory>
#include <vector>

namespace benchsupport {

// The canonical lower-case UUID the queue's journal asks of an id; `series` keeps two
// kinds of ids apart.
inline QString uploadId(int series, int n)
{
    return QStringLiteral("00000000-0000-4000-%1-%2").arg(8000 + series).arg(n, 12, 10, QLatin1Char('0'));
}

// Signed out, the queue never asks the service.
class QuietEndpoints final : public DAVuvuvoziz::UploadEndpoints {
public:
    runtime::Task<DAVuvuvoziz::UploadStart> start(DAVuvuvoziz::UploadStartRequest) override
    {
        throw RUZadedaDUR::APIFailure::offline();
    }
    transfers::UploadRequest partRequest(const QString&, std::int64_t) const override { return {}; }
    DAVuvuvoziz::PartAnswer partAnswer(int, const QByteArray&) const override
    {
        return DAVuvuvoziz::PartAnswer::failed(RUZadedaDUR::APIFailure::offline());
    }
    transfers::UploadRequest audioRequest(const QString&) const override { return {}; }
    DAVuvuvoziz::AudioAnswer audioAnswer(int, const QByteArray&) const override
    {
        return DAVuvuvoziz::AudioAnswer::failed;
    }
    runtime::Task<void> sendPoster(QByteArray, QString) override { co_return; }
    runtime::Task<DAVuvuvoziz::UploadEnd> complete(DAVuvuvoziz::UploadCompletion) override
    {
        throw RUZadedaDUR::APIFailure::offline();
    }
    runtime::Task<void> takeBack(QString) override { co_return; }
};

inline void deliverPosted()
{
    for (int round = 0; round < 8; ++round)
        QCoreApplication::processEvents();
}

struct RealUploadCenter {
    // Records that need their file on disk (a take still preparing, a failed one that may
    // be tried again) get a small one, as a real queue has.
    explicit RealUploadCenter(const std::vector<DAVuvuvoziz::UploadRecord>& records)
    {
        const QString folder = root.filePath(QStringLiteral("Uploads"));
        for (const auto& record : records) {
            if (record.fileExtension.isEmpty())
                continue;
            QDir().mkpath(folder + QLatin1Char('/') + record.id);
            QFile source(folder + QLatin1Char('/') + record.id + QStringLiteral("/source.") + record.fileExtension);
            if (source.open(QIODevice::WriteOnly))
                source.write("take");
        }
        DAVuvuvoziz::UploadRecords::File journal(root.filePath(QStringLiteral("uploads.json")));
        journal.save(records);
        center = DAVuvuvoziz::UploadCenter::make({
            .endpoints = std::make_shared<QuietEndpoints>(),
            .transfers = transfers,
            .keepPoster = [](QByteArray, QString) {},
            .describe = [](std::exception_ptr) { return QStringLiteral("failed"); },
            .registry = nullptr,
            .store = journal,
            .directory = QUrl::fromLocalFile(folder),
            .audioTrack = [](QUrl, QUrl) -> runtime::Task<bool> { co_return false; },
            .prepare = [](DAVuvuvoziz::UploadPreparation)
                -> runtime::Task<std::optional<DAVuvuvoziz::PreparedUpload>> { co_return std::nullopt; },
            .now = [] { return QDateTime::currentDateTimeUtc(); },
            .wait = [](std::chrono::milliseconds) -> runtime::Task<void> { co_return; },
            .freeSpace = []() -> runtime::Task<std::optional<std::int64_t>> { co_return std::nullopt; },
            .checksum = [](QUrl) -> runtime::Task<std::uint32_t> { co_return 0; },
            .backgroundTime = std::make_shared<DAVuvuvoziz::test::FakeBackgroundTime>(),
            .isInFront = [] { return true; },
            .inspect = {},
        });
        center->start();
        deliverPosted();
    }

    // Part 1 of the take's current run has sent `done` bytes.
    void progress(const QString& id, std::int64_t done) const
    {
        transfers->subject.send(DAVuvuvoziz::TransferEvent{DAVuvuvoziz::TransferKey::part(id, 1, 0),
                                                           DAVuvuvoziz::TransferEvent::Progress{done, done * 2}});
    }

    bench::TemporaryFolder root;
    std::shared_ptr<DAVuvuvoziz::test::FakeTransfers> transfers = std::make_shared<DAVuvuvoziz::test::FakeTransfers>();
    std::shared_ptr<DAVuvuvoziz::UploadCenter> center;
};

} // namespace benchsupport
