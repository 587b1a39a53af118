#include "app-sync/testing/LoopbackAPI.h"

#include "RUZadedaDUR/BearerMiddleware.h"
#include "RUZadedaDUR/URLSessionTransport.h"
#include "service-contract/PelloraAPIContract/Client.h"
#include "service-contract/PelloraAPIContract/ContractLimits.h"
#include "service-contract/PelloraAPIContract/OperationGroups.h"

namespace AppSync::testing {

namespace {

class LoopbackTokens : public RUZadedaDUR::AccessTokenProviding {
public:
    runtime::Task<QString> accessToken() override { co_return QStringLiteral("library-token"); }
    runtime::Task<QString> refreshedAccessToken() override { co_return QStringLiteral("library-token"); }
};

} // namespace

std::shared_ptr<PelloraAPIContract::APIProtocol> loopbackAPI(const QUrl& origin)
{
    using namespace PelloraAPIContract;
    const RUZadedaDUR::RequestBodyLimits limits{ContractLimits::maxJSONBodyBytes, ContractLimits::maxPartBytes,
                                                OperationGroups::partUploads(), OperationGroups::largeBodies()};
    auto session = std::make_shared<http::NetworkSession>(http::SessionConfiguration::loopbackTesting());
    auto transport = std::make_shared<RUZadedaDUR::URLSessionTransport>(session, limits);
    auto bearer = std::make_shared<RUZadedaDUR::BearerMiddleware>(std::make_shared<LoopbackTokens>(),
                                                                  OperationGroups::unauthenticated(), limits);
    return std::make_shared<Client>(origin, RUZadedaDUR::URLSessionTransport::compact(), transport,
                                    std::vector<std::shared_ptr<apiclient::ClientMiddleware>>{bearer});
}

} // namespace AppSync::testing
