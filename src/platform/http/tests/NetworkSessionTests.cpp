#include "platform/http/NetworkSession.h"
#include "platform/http/testing/LoopbackServer.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using http::NetworkSession;
using http::Redirects;
using http::Request;
using http::testing::CannedAnswer;
using http::testing::LoopbackServer;
using Code = net::URLError::Code;

TEST(NetworkSessionPolicy, OnlyHttpsLeavesTheMachine)
{
    const auto testing = http::SessionConfiguration::loopbackTesting();
    struct Case {
        const char* url;
        bool loopbackTesting;
        std::optional<Code> refusal;
    };
    const Case cases[] = {
        {"https://api.example.com/v1/health", false, std::nullopt},
        {"http://api.example.com/v1/health", false, Code::appTransportSecurityRequiresSecureConnection},
        {"http://127.0.0.1:8080/v1/health", false, Code::appTransportSecurityRequiresSecureConnection},
        {"http://127.0.0.1:8080/v1/health", true, std::nullopt},
        {"http://localhost:8080/", true, std::nullopt},
        {"http://[::1]:8080/", true, std::nullopt},
        {"http://10.0.0.1/", true, Code::appTransportSecurityRequiresSecureConnection},
        {"ftp://example.com/file", true, Code::unsupportedURL},
        {"https:///nohost", false, Code::badURL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(http::refusal(QUrl(c.url), c.loopbackTesting ? testing : http::SessionConfiguration{}), c.refusal);
    }
}

TEST(NetworkSessionErrors, MapToURLErrorFamilies)
{
    using E = QNetworkReply::NetworkError;
    EXPECT_EQ(http::urlErrorCode(E::ConnectionRefusedError, false), Code::cannotConnectToHost);
    EXPECT_EQ(http::urlErrorCode(E::RemoteHostClosedError, false), Code::networkConnectionLost);
    EXPECT_EQ(http::urlErrorCode(E::HostNotFoundError, false), Code::cannotFindHost);
    EXPECT_EQ(http::urlErrorCode(E::OperationCanceledError, true), Code::timedOut);
    EXPECT_EQ(http::urlErrorCode(E::OperationCanceledError, false), Code::cancelled);
    EXPECT_EQ(http::urlErrorCode(E::SslHandshakeFailedError, false), Code::secureConnectionFailed);
}

class NetworkSessionOverLoopback : public ::testing::Test {
protected:
    LoopbackServer server;
    std::shared_ptr<NetworkSession> session =
        std::make_shared<NetworkSession>(http::SessionConfiguration::loopbackTesting());

    QUrl url(const QString& path) const { return server.origin().resolved(QUrl(path)); }

    http::Reply send(Request request)
    {
        auto session = this->session;
        return runtime::test::runTask([session, request] { return session->send(request); }, 10s);
    }

    Code failureOf(Request request)
    {
        try {
            send(std::move(request));
        } catch (const net::URLError& error) {
            return error.urlCode();
        }
        ADD_FAILURE() << "the request did not fail";
        return Code::unknown;
    }
};

TEST_F(NetworkSessionOverLoopback, EveryStatusIsAnAnswer)
{
    for (const int status : {200, 204, 400, 401, 404, 409, 429, 500, 503}) {
        SCOPED_TRACE(status);
        server.answer("POST", "/v1/x", CannedAnswer{.status = status, .body = status == 204 ? "" : R"({"a":1})", .headers = {{"Retry-After", "30"}}});
        Request request{.url = url("/v1/x"), .method = "POST", .headers = {{"X-One", "1"}}, .body = QByteArray("{}"), .redirects = Redirects::returnAsAnswer};
        const auto reply = send(request);
        EXPECT_EQ(reply.status, status);
        if (status != 204)
            EXPECT_EQ(reply.body, R"({"a":1})");
        const auto retryAfter = std::find_if(reply.headers.begin(), reply.headers.end(),
                                             [](const auto& h) { return h.first.toLower() == "retry-after"; });
        ASSERT_NE(retryAfter, reply.headers.end());
        EXPECT_EQ(retryAfter->second, "30");
    }
    const auto recorded = server.requests().back();
    EXPECT_EQ(recorded.body, "{}");
    EXPECT_EQ(recorded.header("X-One"), "1");
}

TEST_F(NetworkSessionOverLoopback, RedirectsComeBackOrAreFollowedAsAsked)
{
    server.answer("GET", "/old", CannedAnswer{.status = 302, .contentType = "", .headers = {{"Location", "/new"}}});
    server.answer("GET", "/new", CannedAnswer{.body = "moved", .contentType = "text/plain"});

    const auto answered = send(Request{.url = url("/old"), .redirects = Redirects::returnAsAnswer});
    EXPECT_EQ(answered.status, 302);
    EXPECT_EQ(server.requestCount(), 1u);

    const auto followed = send(Request{.url = url("/old"), .redirects = Redirects::follow});
    EXPECT_EQ(followed.status, 200);
    EXPECT_EQ(followed.body, "moved");
}

TEST_F(NetworkSessionOverLoopback, BodyOrNone)
{
    server.answer("PUT", "/v1/put", CannedAnswer{.status = 204, .contentType = ""});
    send(Request{.url = url("/v1/put"), .method = "PUT", .body = QByteArray()});
    EXPECT_EQ(server.requests().back().header("Content-Length"), "0");
    server.answer("GET", "/v1/get", CannedAnswer{.body = "{}"});
    send(Request{.url = url("/v1/get")});
    EXPECT_EQ(server.requests().back().body, "");
}

TEST_F(NetworkSessionOverLoopback, NetworkFailuresMapToTheirCodes)
{
    EXPECT_EQ(failureOf(Request{.url = QUrl(QStringLiteral("http://127.0.0.1:%1/v1/x").arg(LoopbackServer::closedPort()))}),
              Code::cannotConnectToHost);

    server.stall("GET", "/v1/stalled");
    EXPECT_EQ(failureOf(Request{.url = url("/v1/stalled"), .idleTimeout = 300ms}),
              Code::timedOut);

    server.dropMidAnswer("GET", "/v1/dropped", 1000, 10);
    EXPECT_EQ(failureOf(Request{.url = url("/v1/dropped")}), Code::networkConnectionLost);

    EXPECT_EQ(failureOf(Request{.url = QUrl("http://example.com/")}), Code::appTransportSecurityRequiresSecureConnection);
}

TEST_F(NetworkSessionOverLoopback, CancellingAbortsTheRequest)
{
    server.stall("GET", "/v1/stalled");
    auto session = this->session;
    const auto target = url("/v1/stalled");
    auto handle = runtime::spawnOnMain([session, target] { return session->send(Request{.url = target}); });
    ASSERT_TRUE(runtime::test::runUntil([&] { return server.requestCount() == 1; }));
    handle.cancel();
    try {
        runtime::test::runUntilDone(handle);
        FAIL() << "the request was not cancelled";
    } catch (const net::URLError& error) {
        EXPECT_EQ(error.urlCode(), Code::cancelled);
    }
}

} // namespace
