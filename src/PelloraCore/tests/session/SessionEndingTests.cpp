// Ending one session over the real road of a call, against the stand-in of the service.
#include "PelloraCore/session/APIOperationGroups.h"
#include "PelloraCore/session/SessionEnding.h"
#include "RUZadedaDUR/APIFailure.h"
#include "RUZadedaDUR/pipeline/URLSessionTransport.h"
#include "platform/http/testing/LoopbackServer.h"
#include "platform/runtime/testing/RunTask.h"
#include "service-contract/testing/ServiceStandIn.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using PelloraAPIContract::Testing::CannedAnswer;
using PelloraAPIContract::Testing::ServiceStandIn;
using RUZadedaDUR::APIFailure;

class Ending : public ::testing::Test {
protected:
    ServiceStandIn service;
    std::shared_ptr<RUZadedaDUR::URLSessionTransport> transport = std::make_shared<RUZadedaDUR::URLSessionTransport>(
        std::make_shared<http::NetworkSession>(http::SessionConfiguration::loopbackTesting()),
        PelloraCore::APIOperationGroups::bodyLimits());

    std::optional<APIFailure> end(const QString& token, QUrl origin = {})
    {
        // The lambda holds this object by reference, which works because runTask gives back
        // control once the task is done.
        PelloraCore::LiveSessionEnding ending(origin.isEmpty() ? service.origin() : origin, transport);
        try {
            runtime::test::runTask([&ending, token] { return ending.end(token); });
        } catch (const APIFailure& failure) {
            return failure;
        }
        return std::nullopt;
    }
};

TEST_F(Ending, SendsExactlyTheGivenTokenAndTakes204AsDone)
{
    service.answer("signOut", CannedAnswer{204, "", "", {}});
    EXPECT_EQ(end("queued-token"), std::nullopt);
    const auto requests = service.requests("signOut");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer queued-token");
    EXPECT_EQ(requests[0].body, "{}");
}

TEST_F(Ending, AnswersOtherThan204FailWithTheirVerdict)
{
    // The same status gives two verdicts by its body. An error body that reads keeps its code
    // under server(200), while a bare {} isn't one and counts as an invalid response.
    service.answerError("signOut", 200, "unexpected");
    EXPECT_EQ(end("t"), APIFailure::server(200, QStringLiteral("unexpected"))) << "200 is not this operation's success";
    service.answer("signOut", CannedAnswer{200, "{}", "application/json", {}});
    EXPECT_EQ(end("t"), APIFailure::invalidResponse()) << "a body that does not read";

    service.answerError("signOut", 503, "api_unavailable");
    const auto unavailable = end("t");
    ASSERT_TRUE(unavailable);
    EXPECT_EQ(*unavailable, APIFailure::server(503, QStringLiteral("api_unavailable")));
    // The verdict tells a caller what to do with the token: a 503 is worth another try soon, while
    // a 404 is not.
    EXPECT_EQ(unavailable->verdict(), APIFailure::Verdict::retrySoon);

    service.answerError("signOut", 404, "not_found");
    EXPECT_NE(end("t")->verdict(), APIFailure::Verdict::retrySoon);
}

TEST_F(Ending, A401IsSignedOutAfterOneRequest)
{
    service.answerError("signOut", 401, "signed_out");
    // Counting from before the call shows that exactly one request was added: the 401 isn't
    // answered by sending the token again.
    const std::size_t before = service.requests("signOut").size();
    EXPECT_EQ(end("t"), APIFailure::signedOut());
    EXPECT_EQ(service.requests("signOut").size(), before + 1);
}

TEST_F(Ending, NoServiceIsOffline)
{
    // Nothing listens on this port, so the connection itself fails and no HTTP status exists to
    // judge by.
    const QUrl nowhere("http://127.0.0.1:" + QString::number(http::testing::LoopbackServer::closedPort()));
    EXPECT_EQ(end("t", nowhere), APIFailure::offline());
}

} // namespace
