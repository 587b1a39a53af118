#pragma once
// The application's client of the overlay operations it sends itself (the two picture
// uploads go as background transfers, the library comes from sync): links, search,
// image models and the recent AI drafts. Holds the API client as an APIProtocol; every
// documented refusal and the default answer become APIFailure::server with the status,
// the envelope's code and its reset time; anything thrown becomes APIFailure::from.
// Keeps no state and retries nothing.

#include "PelloraCore/OverlayDrafts.h"
#include "RUZadedaDUR/APIFailure.h"
#include "platform/runtime/Task.h"
#include "service-contract/PelloraAPIContract/APIProtocol.h"

#include <map>
#include <memory>
#include <vector>

#include <QString>
#include <QUrl>

namespace PelloraCore {

class LiveOverlaysAPI {
public:
    using Purpose = PelloraAPIContract::Components::Schemas::OverlayLinksRequest::PurposePayload;
    using SearchMode = PelloraAPIContract::Components::Schemas::SearchOverlays::ModePayload;
    using Overlay = PelloraAPIContract::Components::Schemas::Overlay;
    using Model = PelloraAPIContract::Components::Schemas::OverlayModels::ModelsPayloadPayload;
    using Draft = PelloraAPIContract::Components::Schemas::OverlayDraft;

    // Ids asked for in one request at most; longer lists go in consecutive slices.
    static constexpr std::size_t kLinksPerRequest = 200;

    explicit LiveOverlaysAPI(std::shared_ptr<PelloraAPIContract::APIProtocol> api);

    // Overlay id to link, the answers of every slice merged. A link that is no absolute
    // URL is left out; ids the service leaves out are missing.
    runtime::Task<std::map<QString, QUrl>> links(std::vector<QString> ids, Purpose purpose) const;
    // The matches in the service's order; the query is sent as typed.
    runtime::Task<std::vector<Overlay>> search(QString query, SearchMode mode) const;
    // The offered image models, in the service's order.
    runtime::Task<std::vector<Model>> models() const;
    // The recent drafts worth showing (OverlayDrafts::recent); one draft whose id or date
    // does not read makes the whole answer unreadable.
    runtime::Task<std::vector<Draft>> recentDrafts() const;

private:
    std::shared_ptr<PelloraAPIContract::APIProtocol> api_;
};

} // namespace PelloraCore
