#pragma once
// The application's road to the service for the live-client tests: the typed client,
// the bearer middleware over test tokens, the transport with the contract's body
// limits, over real HTTP to the stand-in on 127.0.0.1.

#include "PelloraCore/session/APIOperationGroups.h"
#include "RUZadedaDUR/APIFailure.h"
#include "RUZadedaDUR/pipeline/BearerMiddleware.h"
#include "RUZadedaDUR/pipeline/URLSessionTransport.h"
#include "RUZadedaDUR/testing/FixedTokens.h"
#include "platform/runtime/testing/RunTask.h"
#include "service-contract/PelloraAPIContract/client/Client.h"
#include "service-contract/testing/ServiceStandIn.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

namespace PelloraCore::testing {

class LoopbackAPI : public ::testing::Test {
protected:
    PelloraAPIContract::Testing::ServiceStandIn service;
    std::shared_ptr<RUZadedaDUR::testing::FixedTokens> tokens = std::make_shared<RUZadedaDUR::testing::FixedTokens>();
    std::shared_ptr<http::NetworkSession> session =
        std::make_shared<http::NetworkSession>(http::SessionConfiguration::loopbackTesting());

    std::shared_ptr<PelloraAPIContract::Client> client(QUrl origin = {})
    {
        const auto& limits = APIOperationGroups::bodyLimits();
        auto transport = std::make_shared<RUZadedaDUR::URLSessionTransport>(session, limits);
        auto bearer = std::make_shared<RUZadedaDUR::BearerMiddleware>(tokens, APIOperationGroups::unauthenticated(), limits);
        return std::make_shared<PelloraAPIContract::Client>(
            origin.isEmpty() ? service.origin() : origin, RUZadedaDUR::URLSessionTransport::compact(), transport,
            std::vector<std::shared_ptr<apiclient::ClientMiddleware>>{bearer});
    }

    // A client whose every call finds nobody listening.
    std::shared_ptr<PelloraAPIContract::Client> offlineClient()
    {
        return client(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(http::testing::LoopbackServer::closedPort())));
    }

    template <typename F>
    auto run(F makeTask, runtime::test::CalledFrom where = {})
    {
        return runtime::test::runTask(std::move(makeTask), std::chrono::seconds(10), where);
    }

    // The APIFailure a call ends with; a call that succeeds is a test failure.
    template <typename F>
    RUZadedaDUR::APIFailure failureOf(F makeTask)
    {
        try {
            run(std::move(makeTask));
        } catch (const RUZadedaDUR::APIFailure& failure) {
            return failure;
        } catch (const std::exception& other) {
            ADD_FAILURE() << "not an APIFailure: " << other.what();
            return RUZadedaDUR::APIFailure::invalidResponse();
        }
        ADD_FAILURE() << "the call did not fail";
        return RUZadedaDUR::APIFailure::invalidResponse();
    }

    // The JSON body the operation was last sent.
    json::Json lastBody(std::string_view operationID)
    {
        const auto requests = service.requests(operationID);
        if (requests.empty()) {
            ADD_FAILURE() << "nothing was sent to " << operationID;
            return {};
        }
        return json::parse(requests.back().body);
    }
};

} // namespace PelloraCore::testing
