#pragma once
// The overlay calls that are not about AI drafts: starting an overlay upload (the
// answer is the upload token of its two PUTs), signed links to overlay files or
// previews, and searching the user's overlays by meaning or by exact words.
//
//   std::shared_ptr<OverlaysAPIProtocol> overlays = std::make_shared<LiveOverlaysAPI>(client);
//   const QString token = co_await overlays->start(upload);
//
// Called on the main thread; every call fails with APIFailure only. Calls may overlap.

#include "PelloraCore/footage/OverlayUpload.h"
#include "platform/runtime/Task.h"
#include "service-contract/PelloraAPIContract/OverlaySchemas.h"

#include <map>
#include <vector>

#include <QString>
#include <QUrl>

namespace PelloraCore {

class OverlaysAPIProtocol {
public:
    using Purpose = PelloraAPIContract::Components::Schemas::OverlayLinksRequest::PurposePayload;
    using SearchMode = PelloraAPIContract::Components::Schemas::SearchOverlays::ModePayload;
    using Overlay = PelloraAPIContract::Components::Schemas::Overlay;

    virtual ~OverlaysAPIProtocol() = default;

    // The upload token for the record's id, name and sizes, sent as a PNG.
    virtual runtime::Task<QString> start(OverlayUpload upload) const = 0;
    // Overlay id to link; a link that is no URL is left out, as are ids not answered.
    virtual runtime::Task<std::map<QString, QUrl>> links(std::vector<QString> ids, Purpose purpose) const = 0;
    // The matches in the service's order; the query is sent as typed.
    virtual runtime::Task<std::vector<Overlay>> search(QString query, SearchMode mode) const = 0;
};

} // namespace PelloraCore
