#pragma once
// What the tests that run the real upload center against the footage stand-in share: a
// clips store with no clips, and the live upload endpoints over a client of the stand-in
// with a fixed bearer token.

#include "PelloraCore/footage/LiveFootageAPI.h"
#include "PelloraCore/footage/LiveUploadEndpoints.h"
#include "PelloraCore/session/APIOperationGroups.h"
#include "PelloraCore/testing/FakeClipsStore.h"
#include "RUZadedaDUR/APIFailure.h"
#include "RUZadedaDUR/pipeline/BearerMiddleware.h"
#include "RUZadedaDUR/pipeline/URLSessionTransport.h"
#include "RUZadedaDUR/testing/FixedTokens.h"
#include "platform/runtime/Subject.h"
#include "service-contract/PelloraAPIContract/client/Client.h"

#include <memory>

namespace PelloraCore::testing {

// The live endpoints: starts and completions go to `service`, the part and audio
// requests to `partOrigin` (the service's own origin unless told otherwise).
inline std::shared_ptr<LiveUploadEndpoints> liveUploadEndpoints(const QUrl& service, const QUrl& partOrigin = {})
{
    auto session = std::make_shared<http::NetworkSession>(http::SessionConfiguration::loopbackTesting());
    const auto& limits = APIOperationGroups::bodyLimits();
    auto transport = std::make_shared<RUZadedaDUR::URLSessionTransport>(session, limits);
    auto bearer = std::make_shared<RUZadedaDUR::BearerMiddleware>(std::make_shared<RUZadedaDUR::testing::FixedTokens>(),
                                                                  APIOperationGroups::unauthenticated(), limits);
    auto client = std::make_shared<PelloraAPIContract::Client>(service, RUZadedaDUR::URLSessionTransport::compact(), transport,
                                                               std::vector<std::shared_ptr<apiclient::ClientMiddleware>>{bearer});
    return std::make_shared<LiveUploadEndpoints>(
        std::make_shared<LiveFootageAPI>(client), std::make_shared<FakeClipsStore>(), [] {},
        [](std::optional<QString>, std::vector<QString>) -> runtime::Task<bool> { co_return true; },
        partOrigin.isEmpty() ? service : partOrigin);
}

} // namespace PelloraCore::testing
