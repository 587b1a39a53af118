/*
 * Ends one session by sending a single SignOut call through a client built for that call alone.
 * The client's middleware asks a fixed holder for the token, so the call carries the one passed to
 * end(). A NoContent answer completes the task; a failed call or another answer leaves it as an
 * exception.
 */
#include "PelloraCore/session/SessionEnding.h"

#include "PelloraCore/answers/ServiceFailure.h"
#include "PelloraCore/session/APIOperationGroups.h"
#include "RUZadedaDUR/APIFailure.h"
#include "RUZadedaDUR/pipeline/BearerMiddleware.h"
#include "RUZadedaDUR/pipeline/URLSessionTransport.h"
#include "service-contract/PelloraAPIContract/Operations.h"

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
    // The token is taken by value, so it lives in the coroutine's frame across this hop; a
    // reference could dangle once the caller's argument is gone.
    co_await runtime::resumeOnMain();
    auto bearer = std::make_shared<RUZadedaDUR::BearerMiddleware>(std::make_shared<EndingToken>(std::move(token)),
                                                                  APIOperationGroups::unauthenticated(),
                                                                  APIOperationGroups::bodyLimits());
    // The one operation goes straight through the generic client: ending a session needs
    // none of the other families' calls.
    auto client = std::make_shared<const apiclient::UniversalClient>(apiclient::UniversalClient{
        serverURL, RUZadedaDUR::URLSessionTransport::compact(), transport, {std::move(bearer)}});
    using SignOut = PelloraAPIContract::Operations::SignOut;
    // Optional because it is assigned inside the try block and read after it; it is set by then,
    // since the handler throws.
    std::optional<SignOut::Output> output;
    try {
        output = co_await PelloraAPIContract::call<SignOut>(
            std::move(client), SignOut::Input{SignOut::Input::Headers{}, {PelloraAPIContract::Components::Schemas::Empty{}}});
    } catch (...) {
        // Turns whatever the call threw into an APIFailure, so callers have one type to catch. The
        // answer is read outside the try block, so serverFailure() does not pass through this
        // conversion.
        throw APIFailure::from(std::current_exception());
    }
    if (output->is<PelloraAPIContract::Operations::SignOut::Output::NoContent>())
        co_return;
    const auto& answer = output->default_();
    throw serverFailure(answer.statusCode, answer.payload.body.value);
}

} // namespace PelloraCore
