#pragma once
// A sign-in page in a modal window of its own: a web view with a private profile (no
// cookies, cache or storage outlive the window), shown over an anchor window until the
// page navigates to an https callback URL, which is reported and never loaded.
//
//   auto window = std::make_shared<webauth::AuthenticationWindow>();
//   window->start(url, {.host = "api.example.com", .path = "/done"},
//                 {.sites = {{.host = "api.example.com"}}}, anchor,
//                 [](webauth::AuthenticationWindow::Result result) { ... });
//
// An https callback matches a navigation whose scheme is "https", whose host equals the
// given host in any letter case, on the given port, with no user part, and whose path
// is exactly the given one. A callback of another scheme (an application's own, like
// "vovuzu-earnings") matches every navigation to that scheme, whatever its host and
// path; such a scheme is best declared before the first window (`declareCallbackScheme`)
// so the engine knows it from its start. Either way the page may navigate there itself
// or a server may redirect there. The result comes once, on the main thread: the
// callback URL; `closed` when the user (or anyone) closed the window; `loadFailed` when
// the first page could not be loaded; `unavailable` when the web engine could not be
// loaded at all, so a caller may show the page another way. Main thread only.
//
// The web engine is loaded on the first start, from its module (EngineModule.h): a start
// that cannot load it reports `unavailable` at once and logs why.
//
// Chromium's sandbox cannot run for root: the first window of a process that runs as
// root turns it off (QTWEBENGINE_DISABLE_SANDBOX=1), and only then.
//
// The window stays within its bounds (`PageBounds`): the page, its redirects and its
// frames may go only to https pages of the first page's own host (on its port) and of
// the further sites the caller names, and frames also to the frame hosts it names. A
// frame of any other host is never loaded and stays empty while the page goes on; the
// page (or its redirect) going anywhere else is never loaded and ends the window as
// `navigationRefused`, so the caller can show its own error. Above the page the window
// says which host it shows; a page that comes to show what names no host of its bounds
// ("about:blank", a blob: of its own), which no navigation check sees, ends the window as
// `navigationRefused` too.
//
// A window that closes while the engine runs one of its dialogs over it (an alert, a
// confirmation, a prompt, "leave this page?", a file chooser) answers that dialog for
// the page and is deleted only once the engine has returned from it.

#include <functional>
#include <memory>
#include <vector>

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWindow>

namespace webauth {

// Where a window's page may go.
struct PageBounds {
    struct Site {
        QString host;   // compared without letter case
        int port = 443; // a URL that names no port is on its scheme's default
    };
    // Sites whose https pages the page may show besides its own first page's (a sign-in's
    // service host, where the page's form goes).
    std::vector<Site> sites;
    // Hosts only frames may come from, https on 443; "*.example.com" is every host under
    // example.com (not example.com itself).
    QStringList frameHosts;
    // Takes plain http to a loopback host (localhost, 127.0.0.0/8, ::1) as it takes https:
    // only for tests and the stand-in service, whose pages a loopback server serves.
    bool allowsPlainHTTPToLoopback = false;
};

class AuthenticationWindow {
public:
    struct CallbackMatch {
        QString host;
        QString path;
        int port = 443; // a URL that names no port is on 443
        // "https", or an application's own scheme (host, path and port then play no part).
        QString scheme = QStringLiteral("https");

        static CallbackMatch anyOf(QString scheme) { return {{}, {}, 443, std::move(scheme)}; }
    };

    struct Result {
        // `navigationRefused`: the page or a redirect went outside the window's bounds.
        enum class End { callback, closed, loadFailed, navigationRefused, unavailable };
        End end = End::closed;
        QUrl url; // for callback: the whole URL, query included
    };

    // The window's object name, for tests and accessibility.
    static const QString objectName; // "webAuthentication.window"
    // The line above the page that says which host it shows ("connect.stripe.com", with
    // the port when it is not the scheme's own).
    static const QString hostObjectName; // "webAuthentication.host"

    AuthenticationWindow();
    ~AuthenticationWindow();
    AuthenticationWindow(const AuthenticationWindow&) = delete;
    AuthenticationWindow& operator=(const AuthenticationWindow&) = delete;

    // The window's title unless a start names another.
    static const QString signInTitle; // "Sign In"

    // Shows the page; `finished` is called once. A second start while one runs closes
    // nothing and reports `loadFailed` at once to its own `finished`. A first page outside
    // `bounds` (not https, or with a user part) is never shown: `navigationRefused` at once.
    void start(const QUrl& url, CallbackMatch callback, PageBounds bounds, QWindow* anchor,
               std::function<void(Result)> finished, const QString& title = signInTitle);
    // Closes the window without a result (the owner is going away).
    void abandon();

    static bool matches(const QUrl& url, const CallbackMatch& callback);
    // Whether a navigation of the main frame or of a frame may load `url` within `bounds`
    // (whose `sites` hold the first page's own). A frame may also show an empty document
    // ("about:blank", "about:srcdoc"), which loads nothing.
    static bool allows(const QUrl& url, const PageBounds& bounds, bool isMainFrame);
    // The text the window shows for the host of `url`.
    static QString hostText(const QUrl& url);

    // Makes a callback scheme of the application's known to the engine when it first
    // loads; one declared after that still works, with a warning from the engine.
    static void declareCallbackScheme(const QString& scheme);

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

} // namespace webauth
