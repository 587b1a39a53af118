#pragma once
// A client over the whole road to the service's stand-in on loopback: the bearer
// middleware (which leaves the token-only uploads without "Authorization"), the request
// body limits and the transport over a real HTTP session.

#include "RUZadedaDUR/pipeline/BearerMiddleware.h"
#include "RUZadedaDUR/pipeline/URLSessionTransport.h"
#include "RUZadedaDUR/testing/FixedTokens.h"
#include "platform/runtime/testing/RunTask.h"
#include "service-contract/PelloraAPIContract/ContractLimits.h"
#include "service-contract/PelloraAPIContract/OperationGroups.h"
#include "service-contract/PelloraAPIContract/client/Client.h"
#include "service-contract/testing/ServiceStandIn.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace PelloraAPIContract::Testing {

// The request's header field names, in order.
inline std::vector<QString> fieldNames(const apiclient::HTTPRequest& request)
{
    std::vector<QString> names;
    for (const auto& field : request.headerFields.fields())
        names.push_back(field.name);
    return names;
}

// A body's bytes, or "<none>".
inline QByteArray collected(const std::optional<apiclient::HTTPBody>& body)
{
    if (!body)
        return "<none>";
    const apiclient::HTTPBody copy = *body;
    return runtime::test::runTask([copy] { return apiclient::collect(copy, 1 << 26); });
}

// A body that gives its bytes in one piece without saying its length first.
inline apiclient::HTTPBody ofUnknownLength(QByteArray bytes)
{
    auto once = std::make_shared<std::optional<QByteArray>>(std::move(bytes));
    return apiclient::HTTPBody::inPieces([once]() -> runtime::Task<std::optional<QByteArray>> {
        auto piece = std::move(*once);
        once->reset();
        co_return piece;
    });
}

class ContractOverHTTP : public ::testing::Test {
protected:
    ServiceStandIn service;
    std::shared_ptr<Client> api = makeClient();

    std::shared_ptr<Client> makeClient()
    {
        const RUZadedaDUR::RequestBodyLimits limits{ContractLimits::maxJSONBodyBytes, ContractLimits::maxPartBytes,
                                                    OperationGroups::partUploads(), OperationGroups::largeBodies()};
        auto session = std::make_shared<http::NetworkSession>(http::SessionConfiguration::loopbackTesting());
        auto transport = std::make_shared<RUZadedaDUR::URLSessionTransport>(session, limits);
        auto tokens = std::make_shared<RUZadedaDUR::testing::FixedTokens>("session-token", "session-token");
        auto bearer = std::make_shared<RUZadedaDUR::BearerMiddleware>(tokens, OperationGroups::unauthenticated(), limits);
        return std::make_shared<Client>(service.origin(), RUZadedaDUR::URLSessionTransport::compact(), transport,
                                        std::vector<std::shared_ptr<apiclient::ClientMiddleware>>{bearer});
    }

    template <typename F>
    auto run(F call, runtime::test::CalledFrom where = {})
    {
        return runtime::test::runTask(std::move(call), std::chrono::seconds(10), where);
    }

    // The client error a call throws; fails the test when it returns.
    template <typename F>
    apiclient::ClientError failure(F call)
    {
        try {
            (void)run(std::move(call));
        } catch (const apiclient::ClientError& error) {
            return error;
        }
        ADD_FAILURE() << "the call returned";
        return apiclient::ClientError({});
    }
};

} // namespace PelloraAPIContract::Testing
