#pragma once
// Carries overlay pictures from this computer to the service. Each picture gets a
// record in "overlay-uploads.json" and a folder "OverlayUploads/<id>/" holding
// "image.png" and "preview.jpg"; the queue asks the service to start the overlay (the
// answer is an upload token), then PUTs the image and then the preview through the
// background transfer service. When the preview has arrived the record is dropped and
// announced on `finishedUploads`; the overlay comes back through library sync.
//
//   auto uploads = OverlayUploads::make(overlaysAPI, transfers, backgroundTime, origin,
//                                       support + "/overlay-uploads.json", support + "/OverlayUploads",
//                                       DeviceWords::mac);
//   uploads->start();                       // once: loads the file, reconnects
//   uploads->add(prepared, id, createdAt);  // id: a lower-case UUID
//   uploads->resume();                      // the owner check; created paused
//
// The queue survives relaunches: records whose preview file exists are kept with their
// token and progress, and transfers still in the journaled session count as in flight.
// Work stopped for a passing reason (offline, busy service, signed out, a transfer that
// failed uncancelled) is held until `retryHeld()` or `resume()`; a refusal marks the
// record failed with its user text until `retry`; an upload the service no longer knows
// is dropped. Ids that are no canonical lower-case UUID are refused by `add`, and a file
// holding one is unreadable as a whole, since ids name folders. Files are 0600 in
// folders 0700. Main thread only; nothing is logged and nothing is reported to callers.

#include "DAVuvuvoziz/stores/BackgroundTransfers.h"
#include "DAVuvuvoziz/stores/OwnedStore.h"
#include "DAVuvuvoziz/stores/StoredJSON.h"
#include "DAVuvuvoziz/uploads/BackgroundTimeHolds.h"
#include "PelloraCore/footage/OverlayUpload.h"
#include "PelloraCore/footage/OverlaysAPIProtocol.h"
#include "PelloraCore/pictures/PreparedOverlay.h"
#include "RUZadedaDUR/APIFailure.h"
#include "YDConcurrency/LatestTasks.h"
#include "foundation/YDPlatformInterface/DeviceWords.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/runtime/Publisher.h"
#include "platform/runtime/Subject.h"

#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include <QSet>
#include <QString>
#include <QUrl>

namespace PelloraCore {

using RUZadedaDUR::APIFailure;
using YDPlatformInterface::DeviceWords;

// The two local files of one upload.
struct OverlayFiles {
    QUrl image;   // "image.png": the PNG bytes
    QUrl preview; // "preview.jpg": the JPEG preview
    friend bool operator==(const OverlayFiles&, const OverlayFiles&) = default;
};

class OverlayUploadsProtocol : public DAVuvuvoziz::OwnedStore {
public:
    // The queue: the current list at once, then every change.
    virtual runtime::Publisher<std::vector<OverlayUpload>> uploads() const = 0;
    // The record as it stood when its preview arrived; no replay.
    virtual runtime::Publisher<OverlayUpload> finishedUploads() const = 0;
    virtual void start() = 0;
    virtual void add(const PreparedOverlay& prepared, const QString& id, const QString& createdAt) = 0;
    // Clears the failure of a failed upload and sends it again.
    virtual void retry(const QString& id) = 0;
    // Drops the upload, its transfers and its files.
    virtual void remove(const QString& id) = 0;
    // Sends every held upload again (on the network coming back, on return to the front).
    virtual void retryHeld() = 0;
    // The files of the listed upload with this id (they exist once its write ended).
    virtual std::optional<OverlayFiles> files(const QString& id) const = 0;
};

class OverlayUploads final : public OverlayUploadsProtocol, public std::enable_shared_from_this<OverlayUploads> {
    struct Private {};

public:
    static std::shared_ptr<OverlayUploads> make(std::shared_ptr<OverlaysAPIProtocol> api,
                                                std::shared_ptr<DAVuvuvoziz::BackgroundTransfersProtocol> transfers,
                                                std::shared_ptr<DAVuvuvoziz::BackgroundTimeProtocol> backgroundTime,
                                                QUrl origin, QString store, QString directory, DeviceWords deviceWords);
    OverlayUploads(Private, std::shared_ptr<OverlaysAPIProtocol> api,
                   std::shared_ptr<DAVuvuvoziz::BackgroundTransfersProtocol> transfers,
                   std::shared_ptr<DAVuvuvoziz::BackgroundTimeProtocol> backgroundTime, QUrl origin, QString store,
                   QString directory, DeviceWords deviceWords);

    runtime::Publisher<std::vector<OverlayUpload>> uploads() const override { return subject_.publisher(); }
    runtime::Publisher<OverlayUpload> finishedUploads() const override { return finished_.publisher(); }
    void start() override;
    void add(const PreparedOverlay& prepared, const QString& id, const QString& createdAt) override;
    void retry(const QString& id) override;
    void remove(const QString& id) override;
    void retryHeld() override;
    std::optional<OverlayFiles> files(const QString& id) const override;

    void pause() override;
    void resume() override;
    void wipe() override;

    // The text of an upload whose files are missing.
    QString noRoomText() const;

    const std::shared_ptr<OverlaysAPIProtocol> api;
    const std::shared_ptr<DAVuvuvoziz::BackgroundTransfersProtocol> transfers;
    const QUrl imageEndpoint;
    const QUrl previewEndpoint;
    const DAVuvuvoziz::StoredJSON<std::vector<OverlayUpload>> store;
    const QString directory;
    const DeviceWords deviceWords;

private:
    QString folderOf(const QString& id) const;
    OverlayUpload* record(const QString& id);
    void publish();
    void save() const;
    void finishWrite(const QString& id, bool success);
    void send(const QString& id);
    void sendAll();
    void startCall(const OverlayUpload& upload);
    void handleStart(const QString& id, std::optional<std::variant<QString, APIFailure>> answer);
    void handleEvent(const DAVuvuvoziz::TransferEvent& event);
    void handleUpload(const QString& id, bool isPreview, int status, const QByteArray& body);
    void markFailed(const QString& id, const QString& text);
    void drop(const QString& id);
    void stop();

    std::vector<OverlayUpload> list_;
    runtime::CurrentValueSubject<std::vector<OverlayUpload>> subject_{{}};
    runtime::PassthroughSubject<OverlayUpload> finished_;
    runtime::AnyCancellable subscription_;
    QSet<QString> inFlight_;
    QSet<QString> writing_;
    QSet<QString> held_;
    std::shared_ptr<DAVuvuvoziz::BackgroundTimeHolds> backgroundTimes_;
    bool isPaused_ = true;
    bool isReconnecting_ = true;
    QSet<QString> endedWhileReconnecting_;
    YDConcurrency::LatestTasks<QString> starts_;
};

} // namespace PelloraCore
