// The sign-in window with the real web engine, offscreen, against pages on loopback.
#include "platform/http/testing/LoopbackServer.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/webauth/AuthenticationWindow.h"
#include "platform/webauth/testing/EngineDialogs.h"

#include <algorithm>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QWebEngineView>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using webauth::AuthenticationWindow;
using End = AuthenticationWindow::Result::End;

// The loopback server's pages are plain http.
const webauth::PageBounds loopbackPages{.allowsPlainHTTPToLoopback = true};

// Tests reach the window by its object name among the visible top-level widgets. The result is
// null before the window shows and after it goes, so a test waits for it before using the pointer.
QWidget* shownWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == AuthenticationWindow::objectName && widget->isVisible())
            return widget;
    return nullptr;
}

// Gives each test its own server and window. The callback handed over by start() stores the
// outcome in `result`, which finished() waits for. A test that starts more than once resets
// `result` in between, or finished() would return at once with the earlier outcome.
class AuthenticationWindowTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the window goes before the server its pages come
    // from.
    http::testing::LoopbackServer server;
    AuthenticationWindow window;
    std::optional<AuthenticationWindow::Result> result;
    // Counted only by the callback in start(); a test that calls window.start() itself leaves this
    // at 0.
    int results = 0;

    // The URL is https on a port where the server speaks plain http, so loading it could not bring
    // up a page. An end of End::callback therefore means the URL was recognised before any load of
    // it succeeded.
    std::string callbackURL(const std::string& query) const
    {
        return "https://127.0.0.1:" + std::to_string(server.port()) + "/v1/auth/apple/mac/done?" + query;
    }

    // The path is joined to the origin as text, so it begins with a slash and may carry a query.
    // The callback is given the server's port because a callback without one means port 443, as
    // the matching tests below show.
    void start(const std::string& path, const webauth::PageBounds& bounds = loopbackPages)
    {
        const QUrl url(server.origin().toString() + QString::fromStdString(path));
        window.start(url, {QStringLiteral("127.0.0.1"), QStringLiteral("/v1/auth/apple/mac/done"), server.port()},
                     bounds, nullptr,
                     [this](AuthenticationWindow::Result r) {
                         result = std::move(r);
                         ++results;
                     });
    }

    // Runs the event loop until an outcome arrives, and gives false after 60 seconds without one.
    // Callers assert on it before they read the optional.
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
    // Compared fully encoded, so that %2B has to come back as it was sent. Decoded it would be a
    // plus sign, which a reader of form-style queries takes for a space.
    EXPECT_EQ(result->url.toString(QUrl::FullyEncoded), QString::fromStdString(callbackURL("ticket=abc&x=%2B1")));
    EXPECT_EQ(shownWindow(), nullptr) << "the window goes once the callback is reached";
    // Runs what is still queued before the count is checked, so that a second report for the same
    // start would show up as 2.
    runtime::test::drainEvents();
    EXPECT_EQ(results, 1);
}

TEST_F(AuthenticationWindowTest, StopsAtACallbackAServerRedirectsTo)
{
    // No page and no script take part here: the first request is answered with a 302, and the
    // callback has to be noticed in the redirect itself.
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
    // Declared before the first start. The matching alone does not need this: the next test calls
    // matches() with a scheme that it does not declare.
    AuthenticationWindow::declareCallbackScheme(QStringLiteral("tovo-test"));
    server.answer("GET", "/bank",
                  {200,
                   "<html><head><meta http-equiv='refresh' content='0;url=tovo-test://stripe/return?x=1'></head>"
                   "<body>Done</body></html>",
                   "text/html", {}});
    server.answer("GET", "/expired", {302, "", "", {{"Location", "tovo-test://stripe/refresh"}}});
    // The same AuthenticationWindow is started twice, first for the page's own refresh and then
    // for the redirect, so a window that has ended must be able to start again.
    for (const auto& [path, expected] : {std::pair{"/bank", "tovo-test://stripe/return?x=1"},
                                         std::pair{"/expired", "tovo-test://stripe/refresh"}}) {
        result.reset();
        QString title;
        window.start(QUrl(server.origin().toString() + QString::fromLatin1(path)),
                     AuthenticationWindow::CallbackMatch::anyOf(QStringLiteral("tovo-test")), loopbackPages, nullptr,
                     [this](AuthenticationWindow::Result r) { result = std::move(r); }, QStringLiteral("Add your bank"));
        // Read straight after start(), with no turn of the event loop between, so the window must
        // be up by then with its title set. If it is not, the title stays empty and the comparison
        // below fails.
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
    // A scheme is compared without regard to case, and nothing needs to follow the colon.
    EXPECT_TRUE(AuthenticationWindow::matches(QUrl("VOVUZU-EARNINGS:"), callback));
    EXPECT_FALSE(AuthenticationWindow::matches(QUrl("https://stripe/refresh"), callback));
    // The whole scheme has to be equal: a longer one that merely begins with the callback's is
    // another scheme.
    EXPECT_FALSE(AuthenticationWindow::matches(QUrl("vovuzu-earnings-x://stripe"), callback));
    EXPECT_FALSE(AuthenticationWindow::matches(QUrl("vovuzu://stripe"), AuthenticationWindow::CallbackMatch::anyOf({})));
}

TEST(AuthenticationWindowMatch, OtherHostsPortsUsersAndPathsAreNotTheCallback)
{
    // The host is written in mixed case on purpose of the rows below: hosts match in any case,
    // while the path must be equal to the letter, so "/Done" and "/done/" both fail. With no port
    // given the callback means 443, so a URL that spells out :443 matches and :4443 does not.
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
    // The last four rows differ from the callback in their user info alone. Any of it rules the
    // URL out, down to a bare @ with neither name nor password.
    for (const auto& row : rows)
        EXPECT_EQ(AuthenticationWindow::matches(QUrl(row.url), callback), row.matches) << row.url;

    // A port in the callback takes the place of 443 and does not add to it: with 8443 asked for,
    // the same URL without a port no longer matches.
    const AuthenticationWindow::CallbackMatch onItsOwnPort{QStringLiteral("127.0.0.1"), QStringLiteral("/done"), 8443};
    EXPECT_TRUE(AuthenticationWindow::matches(QUrl("https://127.0.0.1:8443/done"), onItsOwnPort));
    EXPECT_FALSE(AuthenticationWindow::matches(QUrl("https://127.0.0.1/done"), onItsOwnPort));
}

TEST_F(AuthenticationWindowTest, ClosingTheWindowEndsIt)
{
    server.answer("GET", "/page", {200, "<html><body>Sign in</body></html>", "text/html", {}});
    start("/page");
    ASSERT_TRUE(runtime::test::runUntil([] { return shownWindow() != nullptr; }, 30s));
    // Closing is an outcome like the others: the callback still runs, with End::closed, so a
    // caller that waits for an answer gets one.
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
    // Either end of the load will do here, since the flag for success is ignored; the path checked
    // below tells which page the view is on.
    QObject::connect(view, &QWebEngineView::loadFinished, [&loaded](bool) { loaded = true; });
    ASSERT_TRUE(runtime::test::runUntil([&] { return loaded; }, 30s));
    EXPECT_EQ(view->url().path(), QStringLiteral("/page"));
    EXPECT_TRUE(shownWindow()->isModal());
    // Naming a folder in this variable keeps a picture of the window. Without it the block is
    // skipped, and the checks are the same either way.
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
    // The URL lies within the bounds, plain http to loopback being allowed, so the load is
    // attempted and fails for want of a listener. That is why the end is loadFailed and not
    // navigationRefused.
    window.start(QUrl("http://127.0.0.1:" + QString::number(http::testing::LoopbackServer::closedPort()) + "/"),
                 {QStringLiteral("127.0.0.1"), QStringLiteral("/done")}, loopbackPages, nullptr,
                 [this](AuthenticationWindow::Result r) { result = std::move(r); });
    ASSERT_TRUE(finished());
    EXPECT_EQ(result->end, End::loadFailed);
}

TEST(AuthenticationWindowBounds, HttpsPagesOfItsSitesAndFramesFromItsFrameHostsOnly)
{
    // A site without a port means https on 443, and a site with one means that port alone: the
    // host listed with 8443 is refused when the URL leaves the port out. The wildcard frame host
    // takes subdomains at any depth (m. and a.b. both pass), but neither the bare domain nor a
    // name that only ends in the same letters.
    const webauth::PageBounds bounds{.sites = {{QStringLiteral("connect.stripe.com")},
                                               {QStringLiteral("api.example.com"), 8443},
                                               {QStringLiteral("127.0.0.1"), 4567}},
                                     .frameHosts = {QStringLiteral("js.stripe.com"), QStringLiteral("*.stripe.network")}};
    // A copy with one flag changed. Of all the rows only one differs between the two sets: plain
    // http to the loopback site on its listed port 4567. Port 4568 is not listed and "localhost"
    // is another name, so both stay refused.
    webauth::PageBounds onLoopback = bounds;
    onLoopback.allowsPlainHTTPToLoopback = true;
    // Sites serve the main page and frames alike, frame hosts serve frames alone, hence the same
    // URL appearing twice with another `mainFrame`. What stands before an @ is user info and not
    // the host, so a site's name there does not help, and user info in front of a real site is
    // refused as well.
    const struct {
        const char* url;
        bool mainFrame;
        bool allowed;
        bool allowedOnLoopback; // with plain http to loopback taken
    } rows[] = {
        {"https://connect.stripe.com/setup/e/acct_1/x", true, true, true},
        {"https://CONNECT.Stripe.com:443/setup", true, true, true},
        {"https://connect.stripe.com/setup", false, true, true},
        {"http://connect.stripe.com/setup", true, false, false},
        {"https://connect.stripe.com:8443/setup", true, false, false},
        {"https://evil.test/", true, false, false},
        {"https://connect.stripe.com.evil.test/", true, false, false},
        {"https://stripe.com/", true, false, false},
        {"https://user@connect.stripe.com/", true, false, false},
        {"https://connect.stripe.com@evil.test/", true, false, false},
        {"https://api.example.com:8443/v1/return", true, true, true},
        {"https://api.example.com/v1/return", true, false, false},
        // Frame hosts hold only frames, over https on its own port.
        {"https://js.stripe.com/v3/controller.html", false, true, true},
        {"https://js.stripe.com/v3/controller.html", true, false, false},
        {"http://js.stripe.com/v3/controller.html", false, false, false},
        {"https://js.stripe.com:8443/v3/", false, false, false},
        {"https://m.stripe.network/inner.html", false, true, true},
        {"https://a.b.stripe.network/", false, true, true},
        {"https://stripe.network/", false, false, false},
        {"https://evilstripe.network/", false, false, false},
        // Empty frames load nothing; other schemes show what no host vouches for.
        {"about:blank", false, true, true},
        {"about:srcdoc", false, true, true},
        {"about:blank", true, false, false},
        {"data:text/html,<p>Bank</p>", false, false, false},
        {"blob:https://connect.stripe.com/5b1d", false, false, false},
        {"file:///etc/passwd", true, false, false},
        {"vovuzu://edit/1", true, false, false},
        // Plain http only to a loopback site, and only when asked for.
        {"http://127.0.0.1:4567/stand-in/bank", true, false, true},
        {"http://127.0.0.1:4568/stand-in/bank", true, false, false},
        {"http://localhost:4567/", true, false, false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(AuthenticationWindow::allows(QUrl(row.url), bounds, row.mainFrame), row.allowed) << row.url;
        EXPECT_EQ(AuthenticationWindow::allows(QUrl(row.url), onLoopback, row.mainFrame), row.allowedOnLoopback)
            << row.url << " with loopback http";
    }
    // The flag reaches loopback hosts only. This site is listed with its exact port, and plain
    // http to it is refused all the same.
    const webauth::PageBounds aLANSite{.sites = {{QStringLiteral("192.168.1.20"), 4567}},
                                       .allowsPlainHTTPToLoopback = true};
    EXPECT_FALSE(AuthenticationWindow::allows(QUrl("http://192.168.1.20:4567/"), aLANSite, true));
}

// A page that sends the window, or a redirect, to another host (here "localhost", the
// same server under another name): nothing there is loaded, and the window ends. A frame
// of another host is never loaded either, and the page goes on without it.
TEST_F(AuthenticationWindowTest, APageRedirectOrFrameElsewhereIsRefusedAndNeverLoaded)
{
    // Bounds go by the host's name and not by the machine it leads to. The server has an answer
    // ready for this path, so a load that slipped through would appear among the requests checked
    // at the end.
    const std::string elsewhere = "http://localhost:" + std::to_string(server.port()) + "/elsewhere";
    server.answer("GET", "/elsewhere", {200, "<html><body>Elsewhere</body></html>", "text/html", {}});
    server.answer(
        "GET", "/navigates",
        {200, "<html><body><script>location.href = '" + elsewhere + "';</script></body></html>", "text/html", {}});
    // A submitted form navigates with a POST instead of a GET, so it is tried apart from the plain
    // change of location.
    server.answer("GET", "/posts",
                  {200,
                   "<html><body><form id='f' method='post' action='" + elsewhere
                       + "'></form><script>document.getElementById('f').submit();</script></body></html>",
                   "text/html", {}});
    server.answer("GET", "/redirects", {302, "", "", {{"Location", elsewhere}}});
    // The foreign frame comes first and the page's own frame after it, so a request for "/own"
    // shows that the page carried on past the refused one.
    server.answer("GET", "/frames",
                  {200,
                   "<html><head><title>Framed</title></head><body><iframe src='" + elsewhere
                       + "'></iframe><iframe src='/own'></iframe></body></html>",
                   "text/html", {}});
    server.answer("GET", "/own", {200, "<html><body>Part of the page</body></html>", "text/html", {}});
    for (const char* path : {"/navigates", "/posts", "/redirects"}) {
        // Without this, finished() would see the outcome of the path before and return before the
        // new one had ended.
        result.reset();
        start(path);
        ASSERT_TRUE(finished()) << path;
        EXPECT_EQ(result->end, End::navigationRefused) << path;
        EXPECT_EQ(shownWindow(), nullptr) << path;
    }

    result.reset();
    start("/frames");
    ASSERT_TRUE(runtime::test::runUntil([&] {
        const auto requests = server.requests();
        return std::any_of(requests.begin(), requests.end(), [](const auto& request) { return request.path == "/own"; });
    }));
    // Further turns after "/own" was asked for, so that an end brought on by the refused frame
    // would have time to arrive before the check.
    runtime::test::drainEvents(20);
    EXPECT_FALSE(result.has_value()) << "a frame of another host is no reason to end";
    ASSERT_NE(shownWindow(), nullptr);
    shownWindow()->close();
    ASSERT_TRUE(finished());
    EXPECT_EQ(result->end, End::closed);

    // One server has served all four starts, so this covers the script, the form, the redirect and
    // the frame together.
    for (const auto& request : server.requests())
        EXPECT_NE(request.path, "/elsewhere") << "the window never loads a page of another host";
}

// A page that sends itself where no host is named ("about:blank", a blob: document of its
// own making), which no navigation check sees: the line would name nothing, so the window
// ends as a refused navigation.
TEST_F(AuthenticationWindowTest, APageThatShowsWhatNamesNoHostEndsTheWindow)
{
    // Three ways to a document without a host: an ordinary navigation, a replacement that leaves
    // no history entry behind, and a document the page builds for itself.
    const struct {
        const char* path;
        const char* script;
    } pages[] = {
        {"/blank", "location.href = 'about:blank';"},
        {"/replaced", "location.replace('about:blank');"},
        {"/blob", "location.href = URL.createObjectURL(new Blob(['<p>Bank</p>'], {type: 'text/html'}));"},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.path);
        // The page stays put for 100 ms before it sends itself away, which leaves the polling
        // below time to see the window with its line.
        server.answer("GET", page.path,
                      {200,
                       std::string("<html><body>Sign in<script>setTimeout(function () {") + page.script
                           + "}, 100);</script></body></html>",
                       "text/html", {}});
        result.reset();
        QString lastLine;
        start(page.path);
        // The line is read at each poll while the window is visible, and `lastLine` keeps the last
        // reading once the window has gone. If a poll found the window still up with its line
        // emptied, that empty text would be what is left to check.
        ASSERT_TRUE(runtime::test::runUntil([&] {
            if (QWidget* shown = shownWindow())
                if (auto* line = shown->findChild<QLabel*>(AuthenticationWindow::hostObjectName))
                    lastLine = line->text();
            return result.has_value();
        }, 60s));
        EXPECT_EQ(result->end, End::navigationRefused);
        EXPECT_EQ(shownWindow(), nullptr);
        EXPECT_FALSE(lastLine.isEmpty()) << "the line named nothing while the window was up";
    }
}

TEST_F(AuthenticationWindowTest, AFirstPageInPlainHttpIsNeverShown)
{
    server.answer("GET", "/page", {200, "<html><body>Sign in</body></html>", "text/html", {}});
    // Default bounds do not allow plain http, not even to loopback, and the server's pages have
    // nothing else.
    start("/page", {});
    // No event loop has run since start(), so the callback was called from inside it. A caller
    // must have whatever its callback uses in place before it calls start().
    ASSERT_TRUE(result.has_value()) << "told at once";
    EXPECT_EQ(result->end, End::navigationRefused);
    runtime::test::drainEvents();
    EXPECT_EQ(shownWindow(), nullptr);
    // The refusal comes before any request leaves, not after a page has been fetched and thrown
    // away.
    EXPECT_EQ(server.requestCount(), 0u);
}

// The line above the page says which host it shows, and follows the page to another of
// the window's sites; a frame of the page's own host is part of the page.
TEST_F(AuthenticationWindowTest, TheLineAboveThePageNamesTheHostItShows)
{
    const QString port = QString::number(server.port());
    server.answer("GET", "/page",
                  {200,
                   "<html><head><title>First</title></head><body style='font-family:sans-serif'>"
                   "<h1>Add your bank</h1><iframe src='/frame'></iframe></body></html>",
                   "text/html", {}});
    server.answer("GET", "/frame", {200, "<html><body>Part of the page</body></html>", "text/html", {}});
    server.answer("GET", "/next",
                  {200, "<html><head><title>Next</title></head><body>Next</body></html>", "text/html", {}});
    webauth::PageBounds bounds = loopbackPages;
    // Only the second host is listed: the host of the page the window starts on counts as allowed
    // without an entry. The port is needed here too, as a site without one means 443.
    bounds.sites.push_back({QStringLiteral("localhost"), server.port()});
    start("/page", bounds);

    QLabel* line = nullptr;
    QWebEngineView* view = nullptr;
    // Both pointers are looked up afresh at each poll and are null while no window is up. The wait
    // can end only with `view` set; `line` is no part of the condition, so it is checked on its
    // own afterwards.
    ASSERT_TRUE(runtime::test::runUntil([&] {
        QWidget* shown = shownWindow();
        line = shown ? shown->findChild<QLabel*>(AuthenticationWindow::hostObjectName) : nullptr;
        view = shown ? shown->findChild<QWebEngineView*>() : nullptr;
        const auto requests = server.requests();
        return view && view->title() == QStringLiteral("First")
            && std::any_of(requests.begin(), requests.end(),
                           [](const auto& request) { return request.path == "/frame"; });
    }));
    ASSERT_NE(line, nullptr);
    // The text is host, colon and port, so two servers on one host read differently.
    EXPECT_EQ(line->text(), QStringLiteral("127.0.0.1:") + port);
    EXPECT_TRUE(line->isVisible());
    if (const QString folder = qEnvironmentVariable("TOVO_SCREENSHOT_DIR"); !folder.isEmpty()) {
        runtime::test::drainEvents(20);
        QDir().mkpath(folder);
        shownWindow()->grab().save(folder + QStringLiteral("/web-window-host-line.png"));
    }

    // Run inside the page, so this is the page's own navigation and is held to the bounds like any
    // other.
    view->page()->runJavaScript(QStringLiteral("location.href = 'http://localhost:%1/next'").arg(port));
    // Waiting for the new title puts the next check after the change of page; until then the line
    // may rightly name the first host.
    ASSERT_TRUE(runtime::test::runUntil([&] { return view->title() == QStringLiteral("Next"); }));
    EXPECT_EQ(line->text(), QStringLiteral("localhost:") + port);
    EXPECT_FALSE(result.has_value()) << "another of its sites is no reason to end";
    shownWindow()->close();
    ASSERT_TRUE(finished());
    EXPECT_EQ(result->end, End::closed);
    // Gone with its profile, which lets go of the server's connections.
    EXPECT_TRUE(runtime::test::runUntil([] { return webauth::testing::windowsLeft() == 0; }));
}

// The window closed, with the close button or Escape, while the engine shows one of its
// dialogs over it: the dialog is answered, the window ends as closed, and it is deleted
// only once the engine has returned from the dialog.
TEST_F(AuthenticationWindowTest, ClosingWhileThePageShowsADialogEndsItAndDeletesTheWindowAfter)
{
    using webauth::testing::Closing;
    // Four kinds of page and two ways of closing make eight runs, all on the same
    // AuthenticationWindow.
    for (const auto& page : webauth::testing::dialogPages()) {
        server.answer("GET", std::string("/") + page.kind, {200, page.html, "text/html", {}});
        for (const Closing how : {Closing::closeButton, Closing::escapeKey}) {
            const std::string label = std::string(page.kind) + (how == Closing::escapeKey ? " / Escape" : " / close");
            result.reset();
            results = 0;
            // Made before start() so that it is already polling when the dialog appears, and made
            // anew for each run because a closer acts once.
            webauth::testing::CloseOverDialog closer(how);
            start(std::string("/") + page.kind);
            ASSERT_TRUE(finished()) << label;
            EXPECT_TRUE(closer.closed()) << label << ": closed over the dialog";
            EXPECT_EQ(result->end, End::closed) << label;
            // The outcome can arrive while the engine is still inside its dialog, so deletion gets
            // a wait of its own. windowsLeft() also counts hidden windows, which shownWindow()
            // would pass over. It also means the next run's closer finds no window left from this
            // one.
            ASSERT_TRUE(runtime::test::runUntil([] { return webauth::testing::windowsLeft() == 0; }))
                << label << ": the window is deleted";
            // Turns the loop once more after the deletion, so that a late second report, say as
            // the dialog unwinds, is counted.
            runtime::test::drainEvents();
            EXPECT_EQ(results, 1) << label;
            // A modal widget left behind would keep input from the next run's window.
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << label << ": no dialog is left";
        }
    }
}

} // namespace
