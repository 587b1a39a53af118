#pragma once
// The user's overlay pictures as one state merged from three sources: the library's
// overlay rows, the uploads in flight, and the overlays whose upload finished in this run
// but whose row does not show them ready yet ("landed"). New pictures go to the upload
// pipeline; renames and deletions are library writes that sync sends; a landed overlay
// is written into the library of the account that started its upload, never another's.
//
// Main thread only. While nobody is signed in the state is the initial one. Rename
// throws 404 "not_found" for an id the state does not hold, else the library's refusal.
//
//   auto overlays = Pellora::SyncedOverlaysClient::create({library, session, api, uploads, keep, forget});
//   overlays->start();
//   const auto id = overlays->upload(picture);

#include "Pellora/synced/LibraryRead.h"
#include "Pellora/synced/LibrarySync.h"
#include "Pellora/common/overlays-seam/OverlaysClientProtocol.h"
#include "PelloraCore/session/SessionClient.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/runtime/Subject.h"

#include <QDateTime>
#include <QHash>

#include <functional>
#include <memory>

namespace Pellora {

class SyncedOverlaysClient final : public OverlaysClientProtocol,
                                   public std::enable_shared_from_this<SyncedOverlaysClient> {
public:
    struct Dependencies {
        std::shared_ptr<LibrarySync> library;
        std::shared_ptr<PelloraCore::SessionClientProtocol> session;
        std::shared_ptr<OverlaysAPIProtocol> api;
        std::shared_ptr<OverlayUploadsProtocol> uploads;
        // Keeps a picture on this computer under an id, so it shows before the service has it.
        std::function<void(const PreparedOverlay&, const QString&)> keep;
        // Drops the picture kept under an id.
        std::function<void(const QString&)> forget;
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
    };

    static std::shared_ptr<SyncedOverlaysClient> create(Dependencies dependencies);

    OverlaysState state() const override;
    runtime::Publisher<OverlaysState> statePublisher() const override;
    void start() override;
    runtime::Task<void> refresh() override;
    std::optional<QString> upload(const PreparedOverlay& picture) override;
    bool upload(const PreparedOverlay& picture, const QString& id) override;
    void retryUpload(const QString& id) override;
    runtime::Task<void> rename(QString id, QString name) override;
    // An upload still sending is left alone; an id the state does not hold is no failure.
    runtime::Task<void> delete_(QString id) override;
    runtime::Task<std::vector<Overlay>> search(QString query, OverlaySearchMode mode) override;

    const Dependencies dependencies;

private:
    explicit SyncedOverlaysClient(Dependencies dependencies);

    bool isSignedIn() const;
    bool send(const PreparedOverlay& picture, const QString& id);
    void observeLibrary(const std::optional<AppSync::PelloraLibraryStore>& store);
    void readChanged(const LibraryRead& read);
    void rowsRead(const std::vector<Overlay>& rows);
    void uploadsChanged(const std::vector<OverlayUpload>& uploads);
    void assignSenders();
    void overlayLanded(const OverlayUpload& upload);
    void dropLanded(const QString& id);
    void publish();

    runtime::CurrentValueSubject<OverlaysState> subject_{OverlaysState::initial()};
    std::vector<Overlay> listed_;
    LibraryRead read_ = LibraryRead::loading();
    bool hasRead_ = false;
    std::vector<OverlayUpload> going_;
    QHash<QString, QUuid> senders_;
    std::vector<Overlay> landed_;
    runtime::AnyCancellable observation_;
    std::vector<runtime::AnyCancellable> subscriptions_;
};

} // namespace Pellora
