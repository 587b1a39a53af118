#pragma once
// A client of the service's API over real HTTP on loopback, as the application makes it
// (bearer middleware with a fixed token, the transport with the contract's body limits),
// for tests that talk to a ServiceStandIn.

#include "RUZadedaDUR/pipeline/BearerMiddleware.h"
#include "RUZadedaDUR/pipeline/URLSessionTransport.h"
#include "RUZadedaDUR/testing/FixedTokens.h"
#include "service-contract/PelloraAPIContract/ContractLimits.h"
#include "service-contract/PelloraAPIContract/OperationGroups.h"
#include "service-contract/PelloraAPIContract/client/Client.h"

#include <memory>

namespace PelloraAPIContract::test {

inline std::shared_ptr<Client> makeLoopbackClient(const QUrl& origin)
{
    const RUZadedaDUR::RequestBodyLimits limits{ContractLimits::maxJSONBodyBytes, ContractLimits::maxPartBytes,
                                                OperationGroups::partUploads(), OperationGroups::largeBodies()};
    auto session = std::make_shared<http::NetworkSession>(http::SessionConfiguration::loopbackTesting());
    auto transport = std::make_shared<RUZadedaDUR::URLSessionTransport>(session, limits);
    auto tokens = std::make_shared<RUZadedaDUR::testing::FixedTokens>("session-token", "session-token");
    auto bearer = std::make_shared<RUZadedaDUR::BearerMiddleware>(tokens, OperationGroups::unauthenticated(), limits);
    return std::make_shared<Client>(origin, RUZadedaDUR::URLSessionTransport::compact(), transport,
                                    std::vector<std::shared_ptr<apiclient::ClientMiddleware>>{bearer});
}

} // namespace PelloraAPIContract::test
