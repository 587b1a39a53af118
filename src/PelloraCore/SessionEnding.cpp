#include "PelloraCore/SessionEnding.h"

#include "PelloraCore/APIOperationGroups.h"
#include "PelloraCore/ServiceFailure.h"
#include "RUZadedaDUR/APIFailure.h"
#include "RUZadedaDUR/BearerMiddleware.h"
#include "RUZadedaDUR/URLSessionTransport.h"
#include "service-contract/PelloraAPIContract/Client.h"

namespace PelloraCore {

namespace {

using RUZadedaDUR::APIFailure;

// The one token a one-off client carries; a 401 never brings another.
class EndingToken final : public RUZadedaDUR::AccessTokenProviding {
public:
    explicit EndingToken(QString token) : token(std::move(token)) {}

    runtime::Task<QString> accessToken() override
    {
        co_await runtime::resumeOnMain();
        co_return token;
    }
    runtime::Task<QString> refreshedAccessToken() override
    {
        co_await runtime::resumeOnMain();
        throw APIFailure::signedOut();
    }

    const QString token;
};

} // namespace

LiveSessionEnding::LiveSessionEnding(QUrl serverURL, std::shared_ptr<apiclient::ClientTransport> transport)
    : serverURL(std::move(serverURL))
    , transport(std::move(transport))
{
}

runtime::Task<void> LiveSessionEnding::end(QString token)
{
    co_await runtime::resumeOnMain();
    auto bearer = std::make_shared<RUZadedaDUR::BearerMiddleware>(std::make_shared<EndingToken>(std::move(token)),
                                                                  APIOperationGroups::unauthenticated(),
                                                                  APIOperationGroups::bodyLimits());
    PelloraAPIContract::Client client(serverURL, RUZadedaDUR::URLSessionTransport::compact(), transport,
                                      {std::move(bearer)});
    std::optional<PelloraAPIContract::Operations::SignOut::Output> output;
    try {
        output = co_await client.signOut({PelloraAPIContract::Components::Schemas::Empty{}});
    } catch (...) {
        throw APIFailure::from(std::current_exception());
    }
    if (output->is<PelloraAPIContract::Operations::SignOut::Output::NoContent>())
        co_return;
    const auto& answer = output->default_();
    throw serverFailure(answer.statusCode, answer.payload.body.value);
}

} // namespace PelloraCore
