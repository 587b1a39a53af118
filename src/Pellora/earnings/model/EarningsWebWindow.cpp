/*
 * Shows a hosted web page in an authentication window and reduces the way it ended to one of four
 * outcomes for the awaiting caller. Both public openers hand their link to one shared coroutine
 * and differ only in the page bounds they pass. That coroutine declares the return scheme, starts
 * the window, suspends until the window's callback resumes it, then maps the result.
 */
#include "Pellora/earnings/model/EarningsWebWindow.h"

#include "Pellora/earnings/model/EarningsReturnLinks.h"
#include "Pellora/earnings/model/EarningsWording.h"
#include "platform/runtime/Continuation.h"
#include "platform/webauth/AuthenticationWindow.h"

#include <memory>

namespace Pellora {

void EarningsWebWindow::declareReturnScheme()
{
    webauth::AuthenticationWindow::declareCallbackScheme(EarningsReturnLinks::scheme);
}

const QStringList EarningsWebWindow::stripeFrameHosts{
    QStringLiteral("js.stripe.com"),
    QStringLiteral("*.js.stripe.com"),
    QStringLiteral("hooks.stripe.com"),
    QStringLiteral("m.stripe.network"),
};

namespace {

runtime::Task<EarningsWebWindow::Ended> openWithin(QUrl url, QWidget* over, webauth::PageBounds bounds)
{
    using End = webauth::AuthenticationWindow::Result::End;
    using Ended = EarningsWebWindow::Ended;
    // Repeated on every opening, before the window is made, so opening does not depend on an
    // earlier declaration.
    EarningsWebWindow::declareReturnScheme();
    // The window lives for this call: the task's frame holds it until its answer.
    auto window = std::make_shared<webauth::AuthenticationWindow>();
    // The anchor stays null when no widget is given or its top-level widget has no native window
    // handle yet.
    QWindow* anchor = over && over->window() ? over->window()->windowHandle() : nullptr;
    // The lambda may capture by reference because `url`, `bounds` and `window` live in the
    // coroutine frame, which outlasts the suspension.
    const auto result = co_await runtime::withContinuation<webauth::AuthenticationWindow::Result>(
        [&](runtime::Continuation<webauth::AuthenticationWindow::Result> done) {
            window->start(url, webauth::AuthenticationWindow::CallbackMatch::anyOf(EarningsReturnLinks::scheme),
                          std::move(bounds), anchor,
                          [done](webauth::AuthenticationWindow::Result ended) { done.resume(std::move(ended)); },
                          EarningsWording::addBankAction());
        });
    // Only `callback` carries a link out. A failed load and a refused navigation become the same
    // `didNotOpen`, so callers cannot tell them apart.
    switch (result.end) {
    case End::callback:
        co_return Ended{Ended::Kind::returned, result.url};
    case End::closed:
        co_return Ended{Ended::Kind::closed, {}};
    case End::loadFailed:
    case End::navigationRefused:
        co_return Ended{Ended::Kind::didNotOpen, {}};
    case End::unavailable:
        break;
    }
    co_return Ended{Ended::Kind::unavailable, {}};
}

} // namespace

runtime::Task<EarningsWebWindow::Ended> EarningsWebWindow::open(QUrl url, QWidget* over)
{
    return openWithin(std::move(url), over, {.frameHosts = stripeFrameHosts});
}

runtime::Task<EarningsWebWindow::Ended> EarningsWebWindow::openTakingLoopbackHTTP(QUrl url, QWidget* over)
{
    // Same frame hosts as `open`; the loopback flag is the one difference.
    return openWithin(std::move(url), over, {.frameHosts = stripeFrameHosts, .allowsPlainHTTPToLoopback = true});
}

} // namespace Pellora
