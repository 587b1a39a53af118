#include "platform/http/NetworkSession.h"
#include "platform/http/testing/LoopbackServer.h"
#include "platform/http/testing/RawServer.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using http::NetworkSession;
using http::Redirects;
using http::Request;
using http::testing::CannedAnswer;
using http::testing::EndlessHeadServer;
using http::testing::LoopbackServer;
using http::testing::RawServer;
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
        return runtime::test::runTask([session, request] { return session->send(request); });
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

// The stand-in answers the client's own "gzip, deflate, br" in gzip: brotli at the
// server library's quality took most of a large sync's time.
TEST_F(NetworkSessionOverLoopback, TheLoopbackAnswersInGzipAndRecordsTheFieldAsSent)
{
    std::string body = "[";
    for (int i = 0; i < 2000; ++i)
        body += std::string(i ? "," : "") + R"({"id":")" + std::to_string(i) + R"(","title":"A clip"})";
    body += "]";
    server.answer("GET", "/v1/sync", CannedAnswer{.body = body});
    const auto reply = send(Request{.url = url("/v1/sync")});
    EXPECT_EQ(reply.body, QByteArray::fromStdString(body));
    const auto coding = std::find_if(reply.headers.begin(), reply.headers.end(),
                                     [](const auto& h) { return h.first.toLower() == "content-encoding"; });
    ASSERT_NE(coding, reply.headers.end());
    EXPECT_EQ(coding->second, "gzip");
    EXPECT_EQ(server.requests().back().header("Accept-Encoding"), "gzip, deflate, br");

    // A client that takes only brotli is answered plainly.
    const auto only = send(Request{.url = url("/v1/sync"), .headers = {{"Accept-Encoding", "br"}}});
    EXPECT_EQ(only.body, QByteArray::fromStdString(body));
    EXPECT_EQ(std::count_if(only.headers.begin(), only.headers.end(),
                            [](const auto& h) { return h.first.toLower() == "content-encoding"; }),
              0);
}

// A compressed body that inflates a thousandfold (24 MiB of one letter in a few
// kilobytes, sent at once, the connection closed after it) comes whole, whether framed by
// its length or by the end of the connection; its ceiling still holds.
TEST(NetworkSessionTurns, ABodyThatInflatesComesWholeOverManyTurns)
{
    const QByteArray inflated(24 * 1024 * 1024, 'a');
    const QByteArray deflated = qCompress(inflated).sliced(4); // the zlib stream, as "deflate" sends it
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Encoding: deflate\r\n";
    http::testing::RawServer framed(head + "Content-Length: " + QByteArray::number(deflated.size()) + "\r\n\r\n" +
                                    deflated);
    http::testing::RawServer toTheEnd(head + "\r\n" + deflated);
    auto session = std::make_shared<NetworkSession>(http::SessionConfiguration::loopbackTesting());
    for (const auto* raw : {&framed, &toTheEnd}) {
        const auto whole =
            runtime::test::runTask([session, target = raw->url()] { return session->send(Request{.url = target}); });
        EXPECT_EQ(whole.body.size(), inflated.size());
        EXPECT_EQ(whole.body, inflated);
    }

    try {
        runtime::test::runTask([session, target = framed.url()] {
            return session->send(Request{.url = target, .maximumAnswerBytes = 16 * 1024 * 1024});
        });
        FAIL() << "the ceiling did not hold";
    } catch (const net::URLError& error) {
        EXPECT_EQ(error.urlCode(), Code::dataLengthExceedsMaximum);
    }
}

// A body in two layers of deflate whose inner layer inflates past the ceiling from a
// piece of a few hundred bytes: it is read, inflated and dropped at the ceiling away from
// the main thread, so a small answer asked for once the large one is on its way comes
// first.
TEST(NetworkSessionTurns, AnAnswerComesWhileAnotherInflatesInLayers)
{
    const QByteArray inner = qCompress(QByteArray(65 * 1024 * 1024, 'a')).sliced(4);
    const QByteArray outer = qCompress(inner).sliced(4);
    http::testing::RawServer layered("HTTP/1.1 200 OK\r\nContent-Encoding: deflate, deflate\r\nContent-Length: " +
                                     QByteArray::number(outer.size()) + "\r\n\r\n" + outer);
    http::testing::RawServer small("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    auto session = std::make_shared<NetworkSession>(http::SessionConfiguration::loopbackTesting());
    std::vector<std::string> ended;
    const auto request = [&](QUrl target, std::string name) {
        return runtime::spawnOnMain([&, target, name]() -> runtime::Task<void> {
            try {
                co_await session->send(Request{.url = target});
            } catch (const net::URLError& error) {
                EXPECT_EQ(error.urlCode(), Code::dataLengthExceedsMaximum) << name;
            }
            ended.push_back(name);
        });
    };
    auto large = request(layered.url(), "layered");
    ASSERT_TRUE(runtime::test::runUntil([&] { return layered.requestCount > 0; }));
    auto quick = request(small.url(), "small");
    ASSERT_TRUE(runtime::test::runUntil([&] { return ended.size() == 2; }, 60s));
    EXPECT_EQ(ended, (std::vector<std::string>{"small", "layered"}));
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

// An answer dripped a byte at a time never lets the idle timeout fire: the request's
// deadline, on the session's clock, ends it as timed out; without a deadline, or with one
// it meets, the same answer comes whole and nothing is left waiting on the clock.
TEST(NetworkSessionDeadline, EndsAnAnswerThatDripsPastIt)
{
    LoopbackServer server;
    const auto clock = std::make_shared<runtime::ManualClock>();
    auto session = std::make_shared<NetworkSession>(http::SessionConfiguration::loopbackTesting(clock));
    const std::string body = R"({"ok":true})";
    server.drip("GET", "/v1/drip", body, 5ms);
    const auto target = server.origin().resolved(QUrl("/v1/drip"));
    const auto sendOf = [&](Request request) {
        return runtime::spawnOnMain([session, request] { return session->send(request); });
    };

    auto dripped = sendOf(Request{.url = target, .idleTimeout = 60s, .deadline = 60s});
    ASSERT_TRUE(runtime::test::runUntil([&] { return server.requestCount() == 1; }));
    clock->advance(59s);
    runtime::test::drainEvents(5);
    EXPECT_FALSE(dripped.isFinished());
    clock->advance(1s);
    try {
        runtime::test::runUntilDone(dripped);
        FAIL() << "the request did not time out";
    } catch (const net::URLError& error) {
        EXPECT_EQ(error.urlCode(), Code::timedOut);
        EXPECT_EQ(error.failingURL(), target);
    }

    for (const std::optional<std::chrono::milliseconds> deadline :
         {std::optional<std::chrono::milliseconds>(60s), std::optional<std::chrono::milliseconds>()}) {
        auto whole = sendOf(Request{.url = target, .deadline = deadline});
        EXPECT_EQ(runtime::test::runUntilDone(whole).body, QByteArray::fromStdString(body));
        EXPECT_EQ(clock->pendingCount(), 0u);
    }
}

// A deadline on progress ends an answer that drips too little in a window, at the
// window's end on the session's clock; an answer that comes whole in time leaves nothing
// waiting on the clock.
TEST(NetworkSessionDeadline, OnProgressEndsAnAnswerThatDripsTooLittle)
{
    LoopbackServer server;
    const auto clock = std::make_shared<runtime::ManualClock>();
    auto session = std::make_shared<NetworkSession>(http::SessionConfiguration::loopbackTesting(clock));
    const std::string body(2000, 'a');
    server.drip("GET", "/v1/drip", '"' + body + '"', 5ms);
    const std::string large(64 * 1024, 'b');
    server.answer("GET", "/v1/whole", CannedAnswer{.body = large});
    const http::ProgressDeadline progress{60s, 16 * 1024};

    auto dripped = runtime::spawnOnMain([session, target = server.origin().resolved(QUrl("/v1/drip")), progress] {
        return session->send(Request{.url = target, .progress = progress});
    });
    ASSERT_TRUE(runtime::test::runUntil([&] { return server.requestCount() == 1; }));
    clock->advance(59s);
    runtime::test::drainEvents(5);
    EXPECT_FALSE(dripped.isFinished());
    clock->advance(1s);
    try {
        runtime::test::runUntilDone(dripped);
        FAIL() << "the request did not time out";
    } catch (const net::URLError& error) {
        EXPECT_EQ(error.urlCode(), Code::timedOut);
    }

    const auto whole = runtime::test::runTask([session, target = server.origin().resolved(QUrl("/v1/whole")), progress] {
        return session->send(Request{.url = target, .progress = progress});
    });
    EXPECT_EQ(whole.body.size(), qsizetype(large.size()));
    EXPECT_EQ(clock->pendingCount(), 0u);
}

// Each window that brings enough bytes starts the next one where it did: an answer that
// keeps coming slowly lives past any one window, and falls one whole window after it
// stopped moving.
TEST(NetworkSessionDeadline, OnProgressMovesWithEachWindowThatKeepsUp)
{
    const QByteArray piece(20 * 1024, 'c');
    http::testing::RawServer raw("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(piece.size() * 4)
                                     + "\r\n\r\n" + piece,
                                 false);
    const auto clock = std::make_shared<runtime::ManualClock>();
    auto session = std::make_shared<NetworkSession>(http::SessionConfiguration::loopbackTesting(clock));
    auto slow = runtime::spawnOnMain([session, target = raw.url()] {
        return session->send(Request{.url = target, .progress = http::ProgressDeadline{60s, 16 * 1024}});
    });
    ASSERT_TRUE(runtime::test::runUntil([&] { return raw.requestCount == 1; }));
    runtime::test::drainEvents(20);
    for (int window = 0; window < 2; ++window) {
        clock->advance(50s);
        raw.sendMore(piece);
        runtime::test::drainEvents(20);
    }
    clock->advance(50s); // 150 s in, 50 s after the last piece
    runtime::test::drainEvents(5);
    EXPECT_FALSE(slow.isFinished());
    clock->advance(10s);
    try {
        runtime::test::runUntilDone(slow);
        FAIL() << "the request did not time out";
    } catch (const net::URLError& error) {
        EXPECT_EQ(error.urlCode(), Code::timedOut);
    }
}

// Redirect hops share the first request's deadline: once it has passed during a hop, no
// further hop goes out.
TEST(NetworkSessionDeadline, IsSharedByTheHopsOfARedirect)
{
    LoopbackServer server;
    const auto clock = std::make_shared<runtime::ManualClock>();
    auto session = std::make_shared<NetworkSession>(http::SessionConfiguration::loopbackTesting(clock));
    server.answerWith("GET", "/old", [clock](const auto&) {
        clock->advance(31s);
        return CannedAnswer{.status = 302, .contentType = "", .headers = {{"Location", "/new"}}};
    });
    server.answer("GET", "/new", CannedAnswer{.body = "{}"});
    const auto target = server.origin().resolved(QUrl("/old"));
    try {
        runtime::test::runTask([session, target] { return session->send(Request{.url = target, .deadline = 30s}); });
        FAIL() << "the request did not time out";
    } catch (const net::URLError& error) {
        EXPECT_EQ(error.urlCode(), Code::timedOut);
    }
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(NetworkSessionOverLoopback, AnAnswerThatBreaksAfterItsStatusLineIsAFailure)
{
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n";
    const auto encoded = [&](const char* encoding, const QByteArray& body) {
        return head + "Content-Encoding: " + encoding + "\r\nContent-Length: " + QByteArray::number(body.size())
             + "\r\n\r\n" + body;
    };
    struct Case {
        const char* name;
        QByteArray answer;
        Code code;
    };
    const Case cases[] = {
        {"gzip that does not decode", encoded("gzip", QByteArray("\x1f\x8b\x08\x00not gzip after all", 22)),
         Code::cannotDecodeContentData},
        {"deflate that does not decode", encoded("deflate", "not deflate at all"), Code::cannotDecodeContentData},
        {"br that does not decode", encoded("br", "not brotli at all"), Code::cannotDecodeContentData},
        {"chunks cut short", head + "Transfer-Encoding: chunked\r\n\r\n5\r\nhel", Code::networkConnectionLost},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawServer raw(c.answer);
        EXPECT_EQ(failureOf(Request{.url = raw.url()}), c.code);
    }
}

TEST_F(NetworkSessionOverLoopback, AnAnswerLargerThanTheCeilingFailsAsSoonAsItPassesIt)
{
    constexpr std::int64_t kCeiling = 1024 * 1024;
    // Exactly the ceiling is fine.
    server.answer("GET", "/v1/full", CannedAnswer{.body = std::string(kCeiling, 'x'), .contentType = "text/plain"});
    EXPECT_EQ(send(Request{.url = url("/v1/full"), .maximumAnswerBytes = kCeiling}).body.size(), kCeiling);
    // The answer to HEAD names the length of a body it does not send.
    RawServer head("HTTP/1.1 200 OK\r\nContent-Length: 104857600\r\n\r\n", false);
    EXPECT_EQ(send(Request{.url = head.url(), .method = "HEAD", .maximumAnswerBytes = kCeiling}).status, 200);

    const QByteArray start = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n";
    QByteArray chunked = start + "Transfer-Encoding: chunked\r\n\r\n";
    for (int i = 0; i < 32; ++i)
        chunked += "10000\r\n" + QByteArray(0x10000, 'x') + "\r\n";
    chunked += "0\r\n\r\n";
    // A megabyte of zeros that deflates to a kilobyte.
    const QByteArray bomb = qCompress(QByteArray(8 * kCeiling, '\0'), 9).mid(4);
    struct Case {
        const char* name;
        QByteArray answer;
        bool close;
    };
    const Case cases[] = {
        {"a declared length past the ceiling, never sent",
         start + "Content-Length: 104857600\r\n\r\n" + QByteArray(10, 'x'), false},
        {"chunks without a length", chunked, true},
        {"a body that inflates past the ceiling",
         start + "Content-Encoding: deflate\r\nContent-Length: " + QByteArray::number(bomb.size()) + "\r\n\r\n" + bomb,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawServer raw(c.answer, c.close);
        EXPECT_EQ(failureOf(Request{.url = raw.url(), .maximumAnswerBytes = kCeiling}), Code::dataLengthExceedsMaximum);
    }
    server.answer("GET", "/v1/over", CannedAnswer{.body = std::string(kCeiling + 1, 'x'), .contentType = "text/plain"});
    EXPECT_EQ(failureOf(Request{.url = url("/v1/over"), .maximumAnswerBytes = kCeiling}), Code::dataLengthExceedsMaximum);
}

} // namespace

TEST_F(NetworkSessionOverLoopback, OnlyRepeatableRequestsAreSentAgainWhenTheServerClosesWithoutAnswering)
{
    struct Case {
        const char* method;
        std::optional<QByteArray> body;
        int sent;
    };
    const Case cases[] = {
        // One retry, as before, for what may be sent twice.
        {"GET", std::nullopt, 2},
        {"HEAD", std::nullopt, 2},
        {"OPTIONS", std::nullopt, 2},
        {"PUT", QByteArray("{}"), 2},
        // Everything else goes once, with or without a body.
        {"POST", QByteArray(R"({"feedback":"once"})"), 1},
        {"POST", std::nullopt, 1},
        {"POST", QByteArray(), 1},
        {"PATCH", QByteArray("{}"), 1},
        {"DELETE", std::nullopt, 1},
        {"DELETE", QByteArray("{}"), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + (c.body ? " with a body" : ""));
        RawServer raw(""); // reads the request and closes
        EXPECT_EQ(failureOf(Request{.url = raw.url(), .method = c.method, .body = c.body}), Code::networkConnectionLost);
        EXPECT_EQ(raw.requestCount, c.sent);
    }
}

TEST_F(NetworkSessionOverLoopback, RequestsSentOnceCarryTheirBodyWhole)
{
    server.answer("POST", "/v1/post", CannedAnswer{.status = 201, .body = "{}"});
    server.answer("DELETE", "/v1/delete", CannedAnswer{.status = 204, .contentType = ""});
    const QByteArray large(300 * 1024, 'b'); // more than one socket write
    EXPECT_EQ(send(Request{.url = url("/v1/post"), .method = "POST", .body = large}).status, 201);
    EXPECT_EQ(server.requests().back().body, large.toStdString());
    EXPECT_EQ(server.requests().back().header("Content-Length"), std::to_string(large.size()));
    EXPECT_EQ(send(Request{.url = url("/v1/post"), .method = "POST"}).status, 201);
    EXPECT_EQ(server.requests().back().body, "");
    EXPECT_EQ(server.requests().back().header("Content-Length"), "0");
    EXPECT_EQ(send(Request{.url = url("/v1/delete"), .method = "DELETE"}).status, 204);
    EXPECT_EQ(server.requests().back().method, "DELETE");
    EXPECT_EQ(server.requestCount(), 3u);
}

// A redirect is an answer, not a lost connection: 307 and 308 carry the body on; 301,
// 302 and 303 turn a POST into a GET, as browsers do.
TEST_F(NetworkSessionOverLoopback, RedirectsOfRequestsSentOnceStillCarryTheirBody)
{
    server.answer("POST", "/v1/new", CannedAnswer{.status = 201, .body = "{}"});
    server.answer("GET", "/v1/new", CannedAnswer{.status = 200, .body = "{}"});
    server.answer("PATCH", "/v1/new", CannedAnswer{.status = 200, .body = "{}"});
    const struct {
        int status;
        const char* method;
        const char* followedAs;
        const char* body;
    } cases[] = {
        {307, "POST", "POST", "payload"}, {308, "POST", "POST", "payload"}, {303, "POST", "GET", ""},
        {302, "POST", "GET", ""},         {301, "POST", "GET", ""},         {308, "PATCH", "PATCH", "payload"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.method);
        server.answer(c.method, "/v1/moved", CannedAnswer{.status = c.status, .body = "", .headers = {{"Location", "/v1/new"}}});
        const auto before = server.requestCount();
        const auto reply = send(Request{.url = url("/v1/moved"), .method = c.method, .body = QByteArray("payload")});
        EXPECT_EQ(reply.url, url("/v1/new"));
        EXPECT_EQ(server.requestCount(), before + 2);
        EXPECT_EQ(server.requests().back().method, c.followedAs);
        EXPECT_EQ(server.requests().back().body, c.body);
    }

    server.answer("POST", "/v1/loop", CannedAnswer{.status = 307, .body = "", .headers = {{"Location", "/v1/loop"}}});
    EXPECT_EQ(failureOf(Request{.url = url("/v1/loop"), .method = "POST", .body = QByteArray("x")}),
              Code::httpTooManyRedirects);
    const auto asAnswer = send(Request{.url = url("/v1/loop"), .method = "POST", .body = QByteArray("x"),
                                       .redirects = Redirects::returnAsAnswer});
    EXPECT_EQ(asAnswer.status, 307);
}

TEST_F(NetworkSessionOverLoopback, AnAnswerThatIsNotHTTP1IsInvalidNotALostConnection)
{
    const struct {
        const char* name;
        QByteArray answer;
    } cases[] = {
        {"a garbage status line", "HTTP/1.1 2OO OK\r\nContent-Length: 2\r\n\r\n{}"},
        {"no reason's space", "HTTP/1.1 200\r\nContent-Length: 2\r\n\r\n{}"},
        {"HTTP/0.9, a body alone", R"({"items":[]})"},
        {"an HTML page alone", "<html><body>Gateway</body></html>\r\n"},
        {"another protocol", "SSH-2.0-OpenSSH_9.2\r\n"},
        {"a folded field", "HTTP/1.1 200 OK\r\nX-A: 1\r\n X-B: 2\r\nContent-Length: 2\r\n\r\n{}"},
        {"two lengths", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 20\r\n\r\n{}"},
        {"a chunk size that is not one", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n{}\r\n0\r\n\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* method : {"GET", "POST"}) {
            RawServer raw(c.answer);
            EXPECT_EQ(failureOf(Request{.url = raw.url(), .method = method}), Code::badServerResponse);
            // Something came back: even a GET is not sent again.
            EXPECT_EQ(raw.requestCount, 1);
        }
    }
}

TEST_F(NetworkSessionOverLoopback, AnEndlessHeadIsCutOffAt64KiB)
{
    EndlessHeadServer endless;
    // Well before the idle timeout: the head passes its limit in a moment.
    EXPECT_EQ(failureOf(Request{.url = endless.url(), .idleTimeout = 60s}), Code::badServerResponse);
    ASSERT_TRUE(runtime::test::runUntil([&] { return endless.closedByClient; }));
    EXPECT_GT(endless.sent, http::kMaximumHeadBytes);

    // A head of exactly the limit (status line, fields and the empty line) is read.
    const auto headOf = [](std::int64_t size) {
        const QByteArray start = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nX-Filler: ";
        const QByteArray end = "\r\n\r\n";
        return start + QByteArray(static_cast<qsizetype>(size) - start.size() - end.size(), 'f') + end;
    };
    RawServer atLimit(headOf(http::kMaximumHeadBytes) + "{}");
    const auto reply = send(Request{.url = atLimit.url()});
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, "{}");
    RawServer overLimit(headOf(http::kMaximumHeadBytes + 1) + "{}");
    EXPECT_EQ(failureOf(Request{.url = overLimit.url()}), Code::badServerResponse);
}

TEST_F(NetworkSessionOverLoopback, BodiesComeWholeHoweverTheyAreFramed)
{
    const QByteArray plain = R"({"items":[1,2,3]})";
    const QByteArray deflated = qCompress(plain).mid(4);
    const struct {
        const char* name;
        QByteArray answer;
        bool close;
    } cases[] = {
        {"a length, the connection kept", "HTTP/1.1 200 OK\r\nContent-Length: 17\r\n\r\n" + plain, false},
        {"chunks, the connection kept",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;part=1\r\n{\"ite\r\nc\r\nms\":[1,2,3]}\r\n0\r\nX-T: 1\r\n\r\n",
         false},
        {"to the end of the connection", "HTTP/1.0 200 OK\r\nContent-Type: application/json\r\n\r\n" + plain, true},
        {"deflated, after an interim answer",
         "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Encoding: deflate\r\nContent-Length: "
             + QByteArray::number(deflated.size()) + "\r\n\r\n" + deflated,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawServer raw(c.answer, c.close);
        const auto reply = send(Request{.url = raw.url(), .idleTimeout = 5s});
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.body, plain);
    }
}

TEST_F(NetworkSessionOverLoopback, AConnectionLostInTheMiddleOfAnAnswerIsLost)
{
    const struct {
        const char* name;
        QByteArray answer;
    } cases[] = {
        {"in the status line", "HTTP/1.1 20"},
        {"in the head", "HTTP/1.1 200 OK\r\nContent-Le"},
        {"in a body of known length", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"a\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* method : {"GET", "POST"}) {
            RawServer raw(c.answer);
            EXPECT_EQ(failureOf(Request{.url = raw.url(), .method = method}), Code::networkConnectionLost);
            EXPECT_EQ(raw.requestCount, 1);
        }
    }
}

TEST_F(NetworkSessionOverLoopback, TheRequestGoesOutAsHTTP11WithItsOwnFraming)
{
    RawServer raw("HTTP/1.1 204 No Content\r\n\r\n");
    QUrl target = raw.url();
    target.setQuery(QStringLiteral("q=a%20b"));
    target.setFragment(QStringLiteral("never-sent"));
    send(Request{.url = target, .method = "PUT",
                 .headers = {{"Content-Length", "999"}, {"Host", "elsewhere.example"}, {"Accept", "a"}, {"Accept", "b"}},
                 .body = QByteArray("{}")});
    const auto head = raw.lastRequest.left(raw.lastRequest.indexOf("\r\n\r\n") + 2);
    EXPECT_TRUE(head.startsWith("PUT /v1/x?q=a%20b HTTP/1.1\r\n")) << head.toStdString();
    EXPECT_TRUE(head.contains("\r\nHost: 127.0.0.1:" + QByteArray::number(raw.url().port()) + "\r\n"));
    EXPECT_EQ(head.count("Host:"), 1);
    EXPECT_TRUE(head.contains("\r\nContent-Length: 2\r\n"));
    EXPECT_EQ(head.count("Content-Length:"), 1);
    EXPECT_TRUE(head.contains("\r\nAccept: a, b\r\n"));
    EXPECT_TRUE(raw.lastRequest.endsWith("\r\n\r\n{}"));
}

TEST_F(NetworkSessionOverLoopback, AServerThatDoesNotSpeakTLSFailsTheSecureConnection)
{
    // It answers the TLS greeting with plain HTTP.
    EndlessHeadServer plain;
    QUrl secure = plain.url();
    secure.setScheme(QStringLiteral("https"));
    EXPECT_EQ(failureOf(Request{.url = secure, .idleTimeout = 5s}), Code::secureConnectionFailed);
}
