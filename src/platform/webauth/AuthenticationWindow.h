#pragma once
// A sign-in page in a modal window of its own: a web view with a private profile (no
// cookies, cache or storage outlive the window), shown over an anchor window until the
// page navigates to an https callback URL, which is reported and never loaded.
//
//   auto window = std::make_shared<webauth::AuthenticationWindow>();
//   window->start(url, {.host = "api.example.com", .path = "/done"}, anchor,
//                 [](webauth::AuthenticationWindow::Result result) { ... });
//
// The callback matches a navigation whose scheme is "https", whose host equals the
// given host in any letter case, on the given port, with no user part, and whose path
// is exactly the given one, whether the
// page navigates there itself or a server redirects there. The result comes once, on
// the main thread: the callback URL; `closed` when the user (or anyone) closed the
// window; `loadFailed` when the first page could not be loaded. Main thread only.
//
// The web engine is loaded on the first start, from its module (EngineModule.h): a start
// that cannot load it reports `loadFailed` at once and logs why.
//
// Chromium's sandbox cannot run for root: the first window of a process that runs as
// root turns it off (QTWEBENGINE_DISABLE_SANDBOX=1), and only then.

#include <functional>
#include <memory>

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWindow>

namespace webauth {

class AuthenticationWindow {
public:
    struct CallbackMatch {
        QString host;
        QString path;
        int port = 443; // a URL that names no port is on 443
    };

    struct Result {
        enum class End { callback, closed, loadFailed };
        End end = End::closed;
        QUrl url; // for callback: the whole URL, query included
    };

    // The window's object name, for tests and accessibility.
    static const QString objectName; // "webAuthentication.window"

    AuthenticationWindow();
    ~AuthenticationWindow();
    AuthenticationWindow(const AuthenticationWindow&) = delete;
    AuthenticationWindow& operator=(const AuthenticationWindow&) = delete;

    // Shows the page; `finished` is called once. A second start while one runs closes
    // nothing and reports `loadFailed` at once to its own `finished`.
    void start(const QUrl& url, CallbackMatch callback, QWindow* anchor, std::function<void(Result)> finished);
    // Closes the window without a result (the owner is going away).
    void abandon();

    static bool matches(const QUrl& url, const CallbackMatch& callback);

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

} // namespace webauth
