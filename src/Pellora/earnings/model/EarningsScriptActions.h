#pragma once
// EarningsScriptActions: copying and recording a promo script. Both fill the script with
// the creator's code, the friends' bonus and the kept city; a script that names the city
// while none is kept first asks for it (and does nothing else). Recording marks the script
// recorded and takes the router's record route. Every copy and every record is reported to
// the service once, in a task nobody waits for; its outcome changes nothing.
//
//   EarningsScriptActions actions{.affiliateClient = client, .router = router,
//                                 .cityStore = city, .recordedScripts = recorded};
//   if (auto request = actions.perform(Action::copy, scriptId, affiliate)) requests.send(*request);
//
// Main thread only.

#include "Pellora/earnings/model/EarningsPromoCity.h"
#include "Pellora/earnings/model/EarningsRecordedScripts.h"
#include "Pellora/earnings/model/EarningsRouting.h"
#include "Pellora/earnings/model/EarningsScriptRequest.h"
#include "PelloraCore/account/AffiliateClient.h"

#include <memory>
#include <optional>

namespace Pellora {

struct EarningsScriptActions {
    using Action = PelloraAPIContract::Components::Schemas::AffiliateScriptUseRequest::ActionPayload;

    std::shared_ptr<PelloraCore::AffiliateClientProtocol> affiliateClient;
    std::shared_ptr<EarningsRouting> router;
    std::shared_ptr<EarningsPromoCity> cityStore;
    std::shared_ptr<EarningsRecordedScripts> recordedScripts;

    // The first usable script with that id, or none.
    static std::optional<EarningsScripts::Script> usableScript(const QString& scriptId,
                                                               const PelloraCore::Affiliate& affiliate);

    // `askCity` when the script needs a city and none is kept; `copy` with the filled text
    // (no quotes, no marks) for a copy; none for a record, and none for a script that is
    // not usable (then nothing at all happens).
    std::optional<EarningsScriptRequest> perform(Action action, const QString& scriptId,
                                                 const PelloraCore::Affiliate& affiliate) const;
};

} // namespace Pellora
