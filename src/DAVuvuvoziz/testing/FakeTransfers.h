#pragma once
// The transfer service of a test: it records every upload (with the bytes its file held
// when it was handed over), download and cancel, answers the live keys the test sets (or,
// while `holdsActiveKeys`, keeps the read waiting in `heldActiveKeys` for the test to
// resume), counts the background work still open and sends the events the test sends;
// it never sends one by itself, and event handling completes at once.
//
//   auto transfers = std::make_shared<DAVuvuvoziz::test::FakeTransfers>();
//   ... the code under test uploads ...
//   transfers->answer(transfers->uploads[0].key, 200);
//
// Main thread only, as the interface.

#include "DAVuvuvoziz/stores/BackgroundTransfers.h"
#include "platform/runtime/Continuation.h"
#include "platform/runtime/Subject.h"

#include <QByteArray>
#include <QSet>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace DAVuvuvoziz::test {

class FakeTransfers final : public BackgroundTransfersProtocol {
public:
    runtime::Publisher<TransferEvent> events() const override { return subject.publisher(); }
    void start() override {}
    runtime::Task<QSet<TransferKey>> activeKeys() override;
    void upload(const QUrl& file, const transfers::UploadRequest& request, const TransferKey& key) override;
    void download(const QUrl& url, const TransferKey& key) override;
    runtime::Task<void> cancel(QString id) override;
    void handleEvents(const QString& identifier, std::function<void()> completion) override;
    QUuid begin() override;
    void end(const QUuid& token) override;

    // Sends the key's upload answer, or its failure.
    void answer(const TransferKey& key, int status, QByteArray body = {});
    void fail(const TransferKey& key, bool wasCancelled);

    // Set by the test.
    QSet<TransferKey> live;
    // Called with each upload once it is noted, while the sender is still handing it over.
    std::function<void(const TransferKey&)> onUpload;
    bool holdsActiveKeys = false;
    runtime::PassthroughSubject<TransferEvent> subject;

    // What the calls left.
    struct Upload {
        QUrl file;
        transfers::UploadRequest request;
        TransferKey key;
        QByteArray bytes;
    };
    std::vector<Upload> uploads;
    QStringList unreadable; // the files of uploads that could not be read when handed over
    std::vector<std::pair<QUrl, TransferKey>> downloads;
    std::vector<QString> cancelled;
    std::optional<runtime::Continuation<QSet<TransferKey>>> heldActiveKeys;
    int openWork = 0;
};

} // namespace DAVuvuvoziz::test
