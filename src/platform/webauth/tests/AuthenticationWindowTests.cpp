// The sign-in window with the real web engine, offscreen, against pages on loopback.
#include "platform/http/testing/LoopbackServer.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/webauth/AuthenticationWindow.h"
#include "platform/webauth/testing/EngineDialogs.h"

#include <QApplication>
#include <QDir>
#include <QWebEngineView>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using webauth::AuthenticationWindow;
using End = AuthenticationWindow::Result::End;

QWidget* shownWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == AuthenticationWindow::objectName && widget->isVisible())
            return widget;
    return nullptr;
}

class AuthenticationWindowTest : public ::testing::Test {
protected:
    http::testing::LoopbackServer server;
    AuthenticationWindow window;
    std::optional<AuthenticationWindow::Result> result;
    int results = 0;

    std::string callbackURL(const std::string& query) const
    {
        return "https://127.0.0.1:" + std::to_string(server.port()) + "/v1/auth/apple/mac/done?" + query;
    }

    void start(const std::string& path)
    {
        const QUrl url(server.origin().toString() + QString::fromStdString(path));
        window.start(url, {QStringLiteral("127.0.0.1"), QStringLiteral("/v1/auth/apple/mac/done"), server.port()}, nullptr,
                     [this](AuthenticationWindow::Result r) {
                         result = std::move(r);
                         ++results;
                     });
    }

    bool finished() { return runtime::test::runUntil([this] { return result.has_value(); }, 60s); }
};

TEST_F(AuthenticationWindowTest, StopsAtTheCallbackThePageNavigatesToWithoutLoadingIt)
{
    server.answer("GET", "/start",
                  {200, "<html><body><script>location.href = '" + callbackURL("ticket=abc&x=%2B1") + "';</script></body></html>",
                   "text/html", {}});
    start("/start");
    ASSERT_TRUE(finished());
    EXPECT_EQ(result->end, End::callback);
    EXPECT_EQ(result->url.toString(QUrl::FullyEncoded), QString::fromStdString(callbackURL("ticket=abc&x=%2B1")));
    EXPECT_EQ(shownWindow(), nullptr) << "the window goes once the callback is reached";
    runtime::test::drainEvents();
    EXPECT_EQ(results, 1);
}

TEST_F(AuthenticationWindowTest, StopsAtACallbackAServerRedirectsTo)
{
    server.answer("GET", "/return", {302, "", "", {{"Location", callbackURL("ticket=fromRedirect")}}});
    start("/return");
    ASSERT_TRUE(finished());
    EXPECT_EQ(result->end, End::callback);
    EXPECT_EQ(result->url.query(), QStringLiteral("ticket=fromRedirect"));
}

// An application's own scheme: the engine would hand its links to the desktop unless the
// window catches them, from a page's own navigation and from a server's redirect alike.
TEST_F(AuthenticationWindowTest, StopsAtTheApplicationsOwnSchemeWithATitleOfItsOwn)
{
    AuthenticationWindow::declareCallbackScheme(QStringLiteral("tovo-test"));
    server.answer("GET", "/bank",
                  {200,
                   "<html><head><meta http-equiv='refresh' content='0;url=tovo-test://stripe/return?x=1'></head>"
                   "<body>Done</body></html>",
                   "text/html", {}});
    server.answer("GET", "/expired", {302, "", "", {{"Location", "tovo-test://stripe/refresh"}}});
    for (const auto& [path, expected] : {std::pair{"/bank", "tovo-test://stripe/return?x=1"},
                                         std::pair{"/expired", "tovo-test://stripe/refresh"}}) {
        result.reset();
        QString title;
        window.start(QUrl(server.origin().toString() + QString::fromLatin1(path)),
                     AuthenticationWindow::CallbackMatch::anyOf(QStringLiteral("tovo-test")), nullptr,
                     [this](AuthenticationWindow::Result r) { result = std::move(r); }, QStringLiteral("Add your bank"));
        if (QWidget* shown = shownWindow())
            title = shown->windowTitle();
        ASSERT_TRUE(finished()) << path;
        EXPECT_EQ(result->end, End::callback) << path;
        EXPECT_EQ(result->url.toString(QUrl::FullyEncoded), QString::fromLatin1(expected));
        EXPECT_EQ(title, QStringLiteral("Add your bank"));
        EXPECT_EQ(shownWindow(), nullptr);
    }
}

TEST(AuthenticationWindowMatch, AnApplicationsSchemeMatchesWhateverFollowsIt)
{
    const auto callback = AuthenticationWindow::CallbackMatch::anyOf(QStringLiteral("vovuzu-earnings"));
    EXPECT_TRUE(AuthenticationWindow::matches(QUrl("vovuzu-earnings://stripe/refresh"), callback));
    EXPECT_TRUE(AuthenticationWindow::matches(QUrl("VOVUZU-EARNINGS:"), callback));
    EXPECT_FALSE(AuthenticationWindow::matches(QUrl("https://stripe/refresh"), callback));
    EXPECT_FALSE(AuthenticationWindow::matches(QUrl("vovuzu-earnings-x://stripe"), callback));
    EXPECT_FALSE(AuthenticationWindow::matches(QUrl("vovuzu://stripe"), AuthenticationWindow::CallbackMatch::anyOf({})));
}

TEST(AuthenticationWindowMatch, OtherHostsPortsUsersAndPathsAreNotTheCallback)
{
    const AuthenticationWindow::CallbackMatch callback{QStringLiteral("Api.Example.com"), QStringLiteral("/done")};
    const struct {
        const char* url;
        bool matches;
    } rows[] = {
        {"https://api.example.COM/done?ticket=1", true},
        {"https://api.example.com:443/done", true},
        {"http://api.example.com/done", false},
        {"https://api.example.com.evil.test/done", false},
        {"https://api.example.com/done/", false},
        {"https://api.example.com/Done", false},
        {"https://api.example.com:4443/done", false},
        {"https://api.example.com:80/done", false},
        {"https://user:pw@api.example.com/done", false},
        {"https://user@api.example.com/done", false},
        {"https://:pw@api.example.com/done", false},
        {"https://@api.example.com/done", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(AuthenticationWindow::matches(QUrl(row.url), callback), row.matches) << row.url;

    const AuthenticationWindow::CallbackMatch onItsOwnPort{QStringLiteral("127.0.0.1"), QStringLiteral("/done"), 8443};
    EXPECT_TRUE(AuthenticationWindow::matches(QUrl("https://127.0.0.1:8443/done"), onItsOwnPort));
    EXPECT_FALSE(AuthenticationWindow::matches(QUrl("https://127.0.0.1/done"), onItsOwnPort));
}

TEST_F(AuthenticationWindowTest, ClosingTheWindowEndsIt)
{
    server.answer("GET", "/page", {200, "<html><body>Sign in</body></html>", "text/html", {}});
    start("/page");
    ASSERT_TRUE(runtime::test::runUntil([] { return shownWindow() != nullptr; }, 30s));
    shownWindow()->close();
    ASSERT_TRUE(finished());
    EXPECT_EQ(result->end, End::closed);
}

TEST_F(AuthenticationWindowTest, ShowsThePageInAWindowOfItsOwn)
{
    server.answer("GET", "/page",
                  {200,
                   "<html><body style='font-family:sans-serif;background:#fff'><h1>Sign in</h1>"
                   "<p>Continue with your Apple ID.</p></body></html>",
                   "text/html", {}});
    start("/page");
    ASSERT_TRUE(runtime::test::runUntil([] { return shownWindow() != nullptr; }, 30s));
    auto* view = shownWindow()->findChild<QWebEngineView*>();
    ASSERT_NE(view, nullptr);
    bool loaded = false;
    QObject::connect(view, &QWebEngineView::loadFinished, [&loaded](bool) { loaded = true; });
    ASSERT_TRUE(runtime::test::runUntil([&] { return loaded; }, 30s));
    EXPECT_EQ(view->url().path(), QStringLiteral("/page"));
    EXPECT_TRUE(shownWindow()->isModal());
    if (const QString folder = qEnvironmentVariable("TOVO_SCREENSHOT_DIR"); !folder.isEmpty()) {
        // Give the compositor a few turns to put the page on screen.
        runtime::test::drainEvents(20);
        QDir().mkpath(folder);
        shownWindow()->grab().save(folder + QStringLiteral("/web-sign-in-window.png"));
    }
    shownWindow()->close();
    ASSERT_TRUE(finished());
}

TEST_F(AuthenticationWindowTest, APageThatCannotLoadFails)
{
    window.start(QUrl("http://127.0.0.1:" + QString::number(http::testing::LoopbackServer::closedPort()) + "/"),
                 {QStringLiteral("127.0.0.1"), QStringLiteral("/done")}, nullptr,
                 [this](AuthenticationWindow::Result r) { result = std::move(r); });
    ASSERT_TRUE(finished());
    EXPECT_EQ(result->end, End::loadFailed);
}

// The window closed, with the close button or Escape, while the engine shows one of its
// dialogs over it: the dialog is answered, the window ends as closed, and it is deleted
// only once the engine has returned from the dialog.
TEST_F(AuthenticationWindowTest, ClosingWhileThePageShowsADialogEndsItAndDeletesTheWindowAfter)
{
    using webauth::testing::Closing;
    for (const auto& page : webauth::testing::dialogPages()) {
        server.answer("GET", std::string("/") + page.kind, {200, page.html, "text/html", {}});
        for (const Closing how : {Closing::closeButton, Closing::escapeKey}) {
            const std::string label = std::string(page.kind) + (how == Closing::escapeKey ? " / Escape" : " / close");
            result.reset();
            results = 0;
            webauth::testing::CloseOverDialog closer(how);
            start(std::string("/") + page.kind);
            ASSERT_TRUE(finished()) << label;
            EXPECT_TRUE(closer.closed()) << label << ": closed over the dialog";
            EXPECT_EQ(result->end, End::closed) << label;
            ASSERT_TRUE(runtime::test::runUntil([] { return webauth::testing::windowsLeft() == 0; }))
                << label << ": the window is deleted";
            runtime::test::drainEvents();
            EXPECT_EQ(results, 1) << label;
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << label << ": no dialog is left";
        }
    }
}

} // namespace
