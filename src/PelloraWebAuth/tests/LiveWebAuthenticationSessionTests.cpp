// The live session and the whole web sign-in with the real web engine, offscreen: pages
// on loopback stand in for Apple's page and the service's end page, and a manual clock
// tells a window closed at once from one closed later.
#include "PelloraCore/setup/AppleWebSignIn.h"
#include "PelloraWebAuth/LiveWebAuthenticationSession.h"
#include "platform/http/testing/LoopbackServer.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/LogCapture.h"
#include "platform/runtime/testing/RunTask.h"
#include "platform/webauth/AuthenticationWindow.h"
#include "platform/webauth/testing/EngineDialogs.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using PelloraCore::WebAuthenticationCallback;
using PelloraCore::WebAuthenticationOutcome;
using PelloraWebAuth::LiveWebAuthenticationSession;

QWidget* shownWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == webauth::AuthenticationWindow::objectName && widget->isVisible())
            return widget;
    return nullptr;
}

using runtime::test::LogCapture;


const QString ticket = QStringLiteral("AbCdEfGhIjKlMnOpQrStUvWxYz0123456789_-AbCdE");

class LiveSession : public ::testing::Test {
protected:
    http::testing::LoopbackServer server;
    std::shared_ptr<runtime::ManualClock> clock = std::make_shared<runtime::ManualClock>();
    // The loopback server's pages are plain http.
    std::shared_ptr<LiveWebAuthenticationSession> session =
        std::make_shared<LiveWebAuthenticationSession>(clock, LiveWebAuthenticationSession::LoopbackHTTP::allowed);
    const WebAuthenticationCallback callback{QStringLiteral("127.0.0.1"), QStringLiteral("/v1/auth/apple/mac/done"),
                                             server.port()};

    void SetUp() override
    {
        ASSERT_EQ(ticket.size(), 43);
        server.answer("GET", "/page", {200, "<html><body>Sign in</body></html>", "text/html", {}});
        server.answer("GET", "/navigates",
                      {200,
                       "<html><body><script>location.href = 'https://127.0.0.1:" + std::to_string(server.port())
                           + "/v1/auth/apple/mac/done?ticket=" + ticket.toStdString() + "';</script></body></html>",
                       "text/html", {}});
    }

    QUrl page(const char* path) const { return QUrl(server.origin().toString() + QString::fromLatin1(path)); }

    // Starts a session on `path`, closes its window after `openFor` on the clock.
    WebAuthenticationOutcome closedAfter(std::chrono::milliseconds openFor)
    {
        auto handle = runtime::spawnOnMain([this] { return session->start(page("/page"), callback, nullptr); });
        EXPECT_TRUE(runtime::test::runUntil([] { return shownWindow() != nullptr; }, 30s));
        clock->advance(openFor);
        shownWindow()->close();
        EXPECT_TRUE(runtime::test::runUntil([&] { return handle.isFinished(); }, 30s));
        return handle.get();
    }
};

TEST_F(LiveSession, ReachingTheCallbackGivesItsWholeURL)
{
    auto outcome = runtime::test::runTask([this] { return session->start(page("/navigates"), callback, nullptr); }, 60s);
    EXPECT_EQ(outcome.kind, WebAuthenticationOutcome::Kind::callback);
    EXPECT_EQ(outcome.url.query(), QStringLiteral("ticket=") + ticket);
    EXPECT_FALSE(session->isRunning());
}

TEST_F(LiveSession, AWindowClosedWithinASecondWasRefusedAndLaterUnanswered)
{
    EXPECT_EQ(closedAfter(500ms).kind, WebAuthenticationOutcome::Kind::refused);
    EXPECT_EQ(closedAfter(999ms).kind, WebAuthenticationOutcome::Kind::refused);
    EXPECT_EQ(closedAfter(1000ms).kind, WebAuthenticationOutcome::Kind::unanswered);
    EXPECT_EQ(closedAfter(5000ms).kind, WebAuthenticationOutcome::Kind::unanswered);
}

TEST_F(LiveSession, APageThatCannotLoadOrASecondStartFails)
{
    const QUrl nowhere("http://127.0.0.1:" + QString::number(http::testing::LoopbackServer::closedPort()) + "/");
    auto outcome = runtime::test::runTask([&] { return session->start(nowhere, callback, nullptr); }, 60s);
    EXPECT_EQ(outcome.kind, WebAuthenticationOutcome::Kind::failed);

    auto first = runtime::spawnOnMain([this] { return session->start(page("/page"), callback, nullptr); });
    ASSERT_TRUE(runtime::test::runUntil([] { return shownWindow() != nullptr; }, 30s));
    auto second = runtime::test::runTask([this] { return session->start(page("/page"), callback, nullptr); }, 10s);
    EXPECT_EQ(second.kind, WebAuthenticationOutcome::Kind::failed);
    EXPECT_FALSE(first.isFinished()) << "the first page is left alone";
    shownWindow()->close();
    ASSERT_TRUE(runtime::test::runUntil([&] { return first.isFinished(); }, 30s));
}

// Escape over any of the engine's dialogs: the sign-in window ends as the user closing
// it, and goes only once the engine is out of the dialog.
TEST_F(LiveSession, EscapeWhileThePageShowsADialogEndsItUnanswered)
{
    for (const auto& dialog : webauth::testing::dialogPages()) {
        server.answer("GET", std::string("/") + dialog.kind, {200, dialog.html, "text/html", {}});
        // A user who reads the page's question for a while before pressing Escape.
        webauth::testing::CloseOverDialog closer(webauth::testing::Closing::escapeKey, [this] { clock->advance(2s); });
        const std::string path = std::string("/") + dialog.kind;
        auto handle =
            runtime::spawnOnMain([this, path] { return session->start(page(path.c_str()), callback, nullptr); });
        ASSERT_TRUE(runtime::test::runUntil([&] { return handle.isFinished(); }, 60s)) << dialog.kind;
        EXPECT_TRUE(closer.closed()) << dialog.kind;
        EXPECT_EQ(handle.get().kind, WebAuthenticationOutcome::Kind::unanswered) << dialog.kind;
        EXPECT_TRUE(runtime::test::runUntil([] { return webauth::testing::windowsLeft() == 0; })) << dialog.kind;
    }
}

// The sign-in window follows the page to the callback's host, where Apple's form goes,
// and nowhere else: a page of another host (here "localhost", the same server under
// another name) is never loaded and fails the session, and neither is a frame of one.
TEST_F(LiveSession, TheWindowGoesOnlyToThePagesHostAndTheCallbacksHost)
{
    const std::string port = std::to_string(server.port());
    const std::string elsewhere = "http://localhost:" + port + "/elsewhere";
    server.answer("GET", "/elsewhere", {200, "<html><body>Elsewhere</body></html>", "text/html", {}});
    server.answer(
        "GET", "/leaves",
        {200, "<html><body><script>location.href = '" + elsewhere + "';</script></body></html>", "text/html", {}});
    // A frame of another host beside a page that then leaves.
    server.answer("GET", "/frames",
                  {200,
                   "<html><body><iframe src='" + elsewhere + "'></iframe><script>setTimeout(function () { location.href = '"
                       + elsewhere + "'; }, 300);</script></body></html>",
                   "text/html", {}});
    for (const char* path : {"/leaves", "/frames"}) {
        auto outcome = runtime::test::runTask([&] { return session->start(page(path), callback, nullptr); }, 60s);
        EXPECT_EQ(outcome.kind, WebAuthenticationOutcome::Kind::failed) << path;
    }
    for (const auto& request : server.requests())
        EXPECT_NE(request.path, "/elsewhere");

    // Apple's page (on "localhost" here) posts its answer to the service's return path,
    // which sends the browser on to the end page.
    server.answer("GET", "/apple",
                  {200,
                   "<html><body><form id='answer' method='post' action='http://127.0.0.1:" + port
                       + "/v1/auth/apple/mac/return'><input name='code' value='c'></form>"
                         "<script>document.getElementById('answer').submit();</script></body></html>",
                   "text/html", {}});
    const std::string end = "https://127.0.0.1:" + port + "/v1/auth/apple/mac/done?ticket=" + ticket.toStdString();
    server.answer("POST", "/v1/auth/apple/mac/return", {303, "", "", {{"Location", end}}});
    const QUrl apple(QString::fromStdString("http://localhost:" + port + "/apple"));
    auto outcome = runtime::test::runTask([&] { return session->start(apple, callback, nullptr); }, 60s);
    EXPECT_EQ(outcome.kind, WebAuthenticationOutcome::Kind::callback);
    EXPECT_EQ(outcome.url.query(), QStringLiteral("ticket=") + ticket);
}

// The whole sign-in over the real window: Apple's page is replaced by a loopback page
// that goes straight to the service's end page, as Apple and the service would.
class ToLoopbackPage final : public PelloraCore::WebAuthenticationSessioning {
public:
    ToLoopbackPage(std::shared_ptr<LiveWebAuthenticationSession> live, QUrl page)
        : live(std::move(live))
        , page(std::move(page))
    {
    }
    runtime::Task<WebAuthenticationOutcome> start(QUrl url, WebAuthenticationCallback callback, QWindow* anchor) override
    {
        asked = url;
        return live->start(page, std::move(callback), anchor);
    }
    std::shared_ptr<LiveWebAuthenticationSession> live;
    QUrl page;
    QUrl asked;
};

TEST_F(LiveSession, AWebSignInEndsWithTheTicketAndLogsNoSecret)
{
    LogCapture log;
    QWindow anchor;
    auto pages = std::make_shared<ToLoopbackPage>(session, page("/navigates"));
    auto signIn = PelloraCore::AppleWebSignIn::create(QUrl("https://127.0.0.1:" + QString::number(server.port())),
                                                      [&anchor] { return &anchor; }, pages, {}, clock);
    auto credential = runtime::test::runTask([&] { return signIn->authorize(); }, 60s);
    ASSERT_TRUE(credential.has_value());
    const auto& proof = std::get<PelloraCore::AppleWebTicket>(credential->proof.value);
    EXPECT_EQ(proof.ticket, ticket);
    EXPECT_EQ(pages->asked.host(), QStringLiteral("appleid.apple.com"));

    for (const QString& line : LogCapture::lines()) {
        EXPECT_FALSE(line.contains(ticket)) << line.toStdString();
        EXPECT_FALSE(line.contains(proof.verifier)) << line.toStdString();
        EXPECT_FALSE(line.contains(proof.nonce.raw)) << line.toStdString();
        EXPECT_FALSE(line.contains(proof.nonce.hashed())) << line.toStdString();
    }
}

} // namespace
