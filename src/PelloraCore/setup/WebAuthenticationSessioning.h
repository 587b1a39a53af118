#pragma once
// The seam over a web authentication session: a page shown over a window until it
// navigates to an https callback URL of a given host and path. How the session ended is
// one WebAuthenticationOutcome, never an error. The live implementation (a browser
// window with a private profile) lives in its own library so that only the application
// links the web engine; tests give a fake.

#include "platform/runtime/Task.h"

#include <QString>
#include <QUrl>
#include <QWindow>

namespace PelloraCore {

struct WebAuthenticationCallback {
    QString host; // compared without letter case
    QString path; // compared exactly
    int port = 443; // compared exactly; a URL that names no port is on 443
    bool operator==(const WebAuthenticationCallback&) const = default;
};

struct WebAuthenticationOutcome {
    enum class Kind {
        callback,   // the page reached the callback; `url` is the whole URL with its query
        unanswered, // closed one second or more after it started (the user closed it)
        refused,    // closed less than one second after it started (turned down at once)
        failed,     // did not start, failed to load, or ended with neither URL nor error
    };
    Kind kind = Kind::failed;
    QUrl url;

    static WebAuthenticationOutcome callback(QUrl url) { return {Kind::callback, std::move(url)}; }
    static WebAuthenticationOutcome unanswered() { return {Kind::unanswered, {}}; }
    static WebAuthenticationOutcome refused() { return {Kind::refused, {}}; }
    static WebAuthenticationOutcome failed() { return {Kind::failed, {}}; }

    bool operator==(const WebAuthenticationOutcome&) const = default;
};

class WebAuthenticationSessioning {
public:
    virtual ~WebAuthenticationSessioning() = default;
    // Shows `url` over `anchor` until the session ends. Main thread; never throws.
    // Cancelling the calling task does not end a page that is showing.
    virtual runtime::Task<WebAuthenticationOutcome> start(QUrl url, WebAuthenticationCallback callback,
                                                         QWindow* anchor) = 0;
};

} // namespace PelloraCore
