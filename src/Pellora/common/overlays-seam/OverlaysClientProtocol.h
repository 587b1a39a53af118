#pragma once
// The user's overlay pictures as the screens use them: one published state of overlays,
// their uploads in flight and how the reading goes, with the operations on them. The
// values, the upload queue and the service's overlay calls are the media upload
// module's; the synced overlays client implements this over the account's library.
//
// Main thread only.

#include "PelloraCore/footage/OverlayUploads.h"
#include "PelloraCore/footage/OverlaysAPIProtocol.h"
#include "PelloraCore/footage/OverlaysState.h"
#include "PelloraCore/pictures/PreparedOverlay.h"
#include "platform/runtime/Publisher.h"
#include "platform/runtime/Task.h"
#include "service-contract/PelloraAPIContract/OverlaySchemas.h"

#include <QString>

#include <optional>
#include <vector>

namespace Pellora {

using Overlay = PelloraAPIContract::Components::Schemas::Overlay;
using OverlaySearchMode = PelloraCore::OverlaysAPIProtocol::SearchMode;
using PelloraCore::OverlaysAPIProtocol;
using PelloraCore::OverlaysState;
using PelloraCore::OverlayUpload;
using PelloraCore::OverlayUploadsProtocol;
using PelloraCore::PreparedOverlay;

class OverlaysClientProtocol {
public:
    virtual ~OverlaysClientProtocol() = default;
    virtual OverlaysState state() const = 0;
    virtual runtime::Publisher<OverlaysState> statePublisher() const = 0;
    virtual void start() = 0;
    // Throws the APIFailure of a failed library read.
    virtual runtime::Task<void> refresh() = 0;
    // The new overlay's id; none when nobody is signed in.
    virtual std::optional<QString> upload(const PreparedOverlay& picture) = 0;
    // False when nobody is signed in.
    virtual bool upload(const PreparedOverlay& picture, const QString& id) = 0;
    virtual void retryUpload(const QString& id) = 0;
    virtual runtime::Task<void> rename(QString id, QString name) = 0;
    virtual runtime::Task<void> delete_(QString id) = 0;
    virtual runtime::Task<std::vector<Overlay>> search(QString query, OverlaySearchMode mode) = 0;
};

} // namespace Pellora
