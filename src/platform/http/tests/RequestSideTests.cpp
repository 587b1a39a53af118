// The request side of the session: HEAD without a body, header values that would break
// the framing, and form bodies as the loopback server reads them back.

#include "platform/http/NetworkSession.h"
#include "platform/http/testing/LoopbackServer.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using http::Request;
using http::testing::CannedAnswer;
using http::testing::LoopbackServer;
using Code = net::URLError::Code;

class RequestSide : public ::testing::Test {
protected:
    LoopbackServer server;
    std::shared_ptr<http::NetworkSession> session =
        std::make_shared<http::NetworkSession>(http::SessionConfiguration::loopbackTesting());

    http::Reply send(Request request)
    {
        request.url = server.origin().resolved(request.url);
        auto session = this->session;
        return runtime::test::runTask([session, request] { return session->send(request); });
    }
};

TEST_F(RequestSide, HeadReadsNoBodyWhateverLengthTheAnswerAnnounces)
{
    server.answer("HEAD", "/file", CannedAnswer{.status = 200, .body = std::string(5000, 'x'), .contentType = "video/mp4"});
    const auto reply = send(Request{.url = QUrl("/file"), .method = "HEAD", .idleTimeout = 5s});
    EXPECT_EQ(reply.status, 200);
    EXPECT_TRUE(reply.body.isEmpty());
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.requests()[0].method, "HEAD");
}

TEST_F(RequestSide, RefusesHeaderFieldsThatWouldBreakTheFraming)
{
    for (const auto& [name, value] : std::vector<std::pair<QByteArray, QByteArray>>{
             {"X-Upload-Token", "a\r\nX-Admin: 1"}, {"X-Note", "a\nb"}, {"X-Bad\r\nName", "v"}, {"", "v"},
             {"X-Nul", QByteArray("a\0b", 3)}}) {
        try {
            send(Request{.url = QUrl("/x"), .method = "PUT", .headers = {{name, value}}, .body = QByteArray("b")});
            ADD_FAILURE() << "sent " << name.toStdString();
        } catch (const net::URLError& error) {
            EXPECT_EQ(error.urlCode(), Code::badURL);
        }
    }
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(RequestSide, FormBodiesAreReadBackAsSent)
{
    server.answer("PUT", "/form", CannedAnswer{.status = 200, .body = "{}"});
    const QByteArray form = "--b\r\n"
                            "Content-Type: text/plain\r\n"
                            "Content-Disposition: form-data; filename=\"1.jpg\"; name=\"1\"\r\n"
                            "\r\n"
                            "one\r\n"
                            "--b\r\n"
                            "Content-Disposition: form-data; name=\"n\"\r\n"
                            "\r\n"
                            "\r\n"
                            "--b--\r\n";
    send(Request{.url = QUrl("/form"), .method = "PUT",
                 .headers = {{"Content-Type", "multipart/form-data; boundary=b"}}, .body = form});
    send(Request{.url = QUrl("/form"), .method = "PUT",
                 .headers = {{"Content-Type", "multipart/form-data; boundary=b"}}, .body = form.left(form.size() - 4)});
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].header("Content-Type"), "multipart/form-data; boundary=b");
    EXPECT_EQ(requests[0].body, form.toStdString());
    ASSERT_EQ(requests[0].formError, "");
    ASSERT_EQ(requests[0].formParts.size(), 2u);
    EXPECT_EQ(requests[0].formParts[0].name, "1");
    EXPECT_EQ(requests[0].formParts[0].filename, "1.jpg");
    EXPECT_EQ(requests[0].formParts[0].content, "one");
    EXPECT_FALSE(requests[0].formParts[1].filename);
    EXPECT_EQ(requests[0].formParts[1].content, "");
    EXPECT_NE(requests[1].formError, ""); // no closing delimiter
}

} // namespace
