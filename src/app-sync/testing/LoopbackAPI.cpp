#include "app-sync/testing/LoopbackAPI.h"

#include "RUZadedaDUR/pipeline/BearerMiddleware.h"
#include "service-contract/PelloraAPIContract/APIProtocol.h"
#include "RUZadedaDUR/pipeline/URLSessionTransport.h"
#include "RUZadedaDUR/testing/FixedTokens.h"
#include "service-contract/PelloraAPIContract/client/Client.h"
#include "service-contract/PelloraAPIContract/ContractLimits.h"
#include "service-contract/PelloraAPIContract/OperationGroups.h"

namespace AppSync::testing {

LoopbackAPI::operator std::shared_ptr<PelloraAPIContract::AccountAPI>() const { return client_; }
LoopbackAPI::operator std::shared_ptr<PelloraAPIContract::AffiliateAPI>() const { return client_; }
LoopbackAPI::operator std::shared_ptr<PelloraAPIContract::EditsAPI>() const { return client_; }
LoopbackAPI::operator std::shared_ptr<PelloraAPIContract::FootageAPI>() const { return client_; }
LoopbackAPI::operator std::shared_ptr<PelloraAPIContract::OverlayAPI>() const { return client_; }
LoopbackAPI::operator std::shared_ptr<PelloraAPIContract::ReferenceAPI>() const { return client_; }
LoopbackAPI::operator std::shared_ptr<PelloraAPIContract::ScriptEndpointsAPI>() const { return client_; }
LoopbackAPI::operator std::shared_ptr<PelloraAPIContract::SyncAPI>() const { return client_; }

LoopbackAPI loopbackAPI(const QUrl& origin)
{
    using namespace PelloraAPIContract;
    const RUZadedaDUR::RequestBodyLimits limits{ContractLimits::maxJSONBodyBytes, ContractLimits::maxPartBytes,
                                                OperationGroups::partUploads(), OperationGroups::largeBodies()};
    auto session = std::make_shared<http::NetworkSession>(http::SessionConfiguration::loopbackTesting());
    auto transport = std::make_shared<RUZadedaDUR::URLSessionTransport>(session, limits);
    auto tokens = std::make_shared<RUZadedaDUR::testing::FixedTokens>("library-token", "library-token");
    auto bearer = std::make_shared<RUZadedaDUR::BearerMiddleware>(tokens, OperationGroups::unauthenticated(), limits);
    return LoopbackAPI(std::make_shared<Client>(origin, RUZadedaDUR::URLSessionTransport::compact(), transport,
                                                std::vector<std::shared_ptr<apiclient::ClientMiddleware>>{bearer}));
}

} // namespace AppSync::testing
