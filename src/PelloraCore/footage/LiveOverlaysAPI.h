#pragma once
// The application's client of the overlay operations it sends itself (the two picture
// uploads go as background transfers, the library comes from sync): the upload start,
// links, search, image models and the recent AI drafts. The start call's 403 carries
// the body's code and no reset time (that refusal has none). Holds the API client as its overlay family (OverlayAPI); every
// documented refusal and the default answer become APIFailure::server with the status,
// the envelope's code and its reset time; anything thrown becomes APIFailure::from. An
// answer with a text past its limit (AnswerTexts.h) is APIFailure::invalidResponse.
// Keeps no state and retries nothing.

#include "PelloraCore/footage/OverlayDrafts.h"
#include "PelloraCore/footage/OverlaysAPIProtocol.h"
#include "RUZadedaDUR/APIFailure.h"
#include "platform/runtime/Task.h"
#include "service-contract/PelloraAPIContract/OverlayAPI.h"

#include <map>
#include <memory>
#include <vector>

#include <QString>
#include <QUrl>

namespace PelloraCore {

class LiveOverlaysAPI final : public OverlaysAPIProtocol {
public:
    using Model = PelloraAPIContract::Components::Schemas::OverlayModels::ModelsPayloadPayload;
    using Draft = PelloraAPIContract::Components::Schemas::OverlayDraft;

    // Ids asked for in one request at most; longer lists go in consecutive slices.
    static constexpr std::size_t kLinksPerRequest = 200;

    explicit LiveOverlaysAPI(std::shared_ptr<PelloraAPIContract::OverlayAPI> api);

    runtime::Task<QString> start(OverlayUpload upload) const override;
    // Overlay id to link, the answers of every slice merged. A link that is no absolute
    // URL is left out; ids the service leaves out are missing.
    runtime::Task<std::map<QString, QUrl>> links(std::vector<QString> ids, Purpose purpose) const override;
    // The matches in the service's order; the query is sent as typed.
    runtime::Task<std::vector<Overlay>> search(QString query, SearchMode mode) const override;
    // The offered image models, in the service's order.
    runtime::Task<std::vector<Model>> models() const;
    // The recent drafts worth showing (OverlayDrafts::recent); one draft whose id or date
    // does not read makes the whole answer unreadable.
    runtime::Task<std::vector<Draft>> recentDrafts() const;

private:
    std::shared_ptr<PelloraAPIContract::OverlayAPI> api_;
};

} // namespace PelloraCore
