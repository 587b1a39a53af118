#include "PelloraWebAuth/LiveWebAuthenticationSession.h"

#include "PelloraCore/session/AuthLog.h"
#include "PelloraCore/setup/AppleWebSignIn.h"
#include "platform/runtime/Continuation.h"
#include "platform/runtime/Logger.h"
#include "platform/webauth/AuthenticationWindow.h"

namespace PelloraWebAuth {

namespace {

using namespace std::chrono_literals;
using PelloraCore::authLog;
using PelloraCore::WebAuthenticationOutcome;
using Window = webauth::AuthenticationWindow;

// How an ending that is not the callback is named in the log: a domain and a code.
QString endingText(Window::Result::End end)
{
    return end == Window::Result::End::closed ? QStringLiteral("WebAuthenticationSessionError 1")
                                              : QStringLiteral("WebAuthenticationSessionError 2");
}

} // namespace

LiveWebAuthenticationSession::LiveWebAuthenticationSession(std::shared_ptr<runtime::Clock> clock,
                                                           LoopbackHTTP loopbackHTTP)
    : clock_(std::move(clock))
    , loopbackHTTP_(loopbackHTTP)
{
}

LiveWebAuthenticationSession::~LiveWebAuthenticationSession() = default;

runtime::Task<WebAuthenticationOutcome> LiveWebAuthenticationSession::start(QUrl url,
                                                                            PelloraCore::WebAuthenticationCallback callback,
                                                                            QWindow* anchor)
{
    co_await runtime::resumeOnMain();
    if (window_) {
        authLog().error("The web authentication session didn't start");
        co_return WebAuthenticationOutcome::failed();
    }
    window_ = std::make_unique<Window>();
    const auto started = clock_->now();
    Window* window = window_.get();
    const webauth::PageBounds bounds{.sites = {{.host = callback.host, .port = callback.port}},
                                     .frameHosts = PelloraCore::AppleWebSignIn::appleFrameHosts,
                                     .allowsPlainHTTPToLoopback = loopbackHTTP_ == LoopbackHTTP::allowed};
    const auto result = co_await runtime::withContinuation<Window::Result>(
        [window, url, callback, bounds, anchor](runtime::Continuation<Window::Result> continuation) {
            window->start(url, {callback.host, callback.path, callback.port}, bounds, anchor,
                          [continuation](Window::Result result) { continuation.resume(std::move(result)); });
        });
    window_.reset();
    const auto elapsed = clock_->now() - started;

    switch (result.end) {
    case Window::Result::End::callback:
        co_return WebAuthenticationOutcome::callback(result.url);
    case Window::Result::End::closed:
        authLog().notice("The web authentication session ended with {}", runtime::pub(endingText(result.end)));
        co_return elapsed < 1s ? WebAuthenticationOutcome::refused() : WebAuthenticationOutcome::unanswered();
    case Window::Result::End::loadFailed:
    case Window::Result::End::navigationRefused:
    case Window::Result::End::unavailable:
        break;
    }
    authLog().notice("The web authentication session ended with {}", runtime::pub(endingText(result.end)));
    co_return WebAuthenticationOutcome::failed();
}

} // namespace PelloraWebAuth
