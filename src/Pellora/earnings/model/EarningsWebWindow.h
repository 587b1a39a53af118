#pragma once
// EarningsWebWindow: Stripe's hosted page in the application's own web window, over the
// earnings window: the web sign-in's window (a private profile that keeps no cookies,
// cache or storage once it closes), which catches the page's return under
// "vovuzu-earnings:" itself, whatever its path, and ends when the user closes it.
//
//   const EarningsWebWindow::Ended ended = co_await EarningsWebWindow::open(url, screenWindow);
//
// The window stays on https pages of the host the link names, with the frames Stripe's
// page is made of (`stripeFrameHosts`); a page, redirect or frame anywhere else is never
// loaded and ends the window as `didNotOpen`, as a page that did not load does.
// `unavailable` when the web engine cannot be loaded on this computer (its module is
// missing or refused): the caller may open the page another way. Main thread only; the
// calling task's cancellation does not close a page that shows.

#include "platform/runtime/Task.h"

#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <functional>

namespace Pellora {

class EarningsWebWindow {
public:
    struct Ended {
        // `didNotOpen`: the page did not load, or went outside the window's hosts.
        enum class Kind { returned, closed, didNotOpen, unavailable };
        Kind kind = Kind::closed;
        QUrl url; // with `returned`: the return link, whole
    };
    using Opener = std::function<runtime::Task<Ended>(QUrl url, QWidget* over)>;

    static runtime::Task<Ended> open(QUrl url, QWidget* over);
    // The same window taking plain http to loopback as https: only for the stand-in
    // service's own bank page and tests, which a loopback server serves.
    static runtime::Task<Ended> openTakingLoopbackHTTP(QUrl url, QWidget* over);
    // The hosts whose frames Stripe's hosted page is made of: Stripe.js and its own
    // frames, and the fraud signals' frame.
    static const QStringList stripeFrameHosts;
    // Makes the return scheme known to the web engine before its first page (the
    // composition root, before any sign-in shows).
    static void declareReturnScheme();
};

} // namespace Pellora
