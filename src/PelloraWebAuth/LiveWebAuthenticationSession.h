#pragma once
// The web authentication session of this desktop: the page opens in the sign-in window
// of the web engine (a private profile; nothing is kept) and the session ends at the
// https callback, which is never loaded. A window closed less than one second after it
// opened counts as turned down at once (`refused`), later as closed by the user
// (`unanswered`); a page that cannot load, or a start while one runs, is `failed`.
// The window stays on https pages of the page's own host and of the callback's (where
// Apple's form goes), with frames from those and from Apple's sign-in hosts
// (`AppleWebSignIn::appleFrameHosts`); a page, redirect or frame anywhere else ends it
// as `failed`.
//
//   auto session = std::make_shared<PelloraWebAuth::LiveWebAuthenticationSession>();
//   auto outcome = co_await session->start(url, {host, "/v1/auth/apple/mac/done"}, window);
//
// Main thread. Cancelling the calling task does not close a page that is showing. No
// URL, query or callback value reaches the log.

#include "PelloraCore/setup/WebAuthenticationSessioning.h"
#include "platform/runtime/Clock.h"

#include <memory>

namespace webauth {
class AuthenticationWindow;
}

namespace PelloraWebAuth {

class LiveWebAuthenticationSession final : public PelloraCore::WebAuthenticationSessioning {
public:
    // Whether plain http to loopback is taken as https: only for tests, whose pages a
    // loopback server serves.
    enum class LoopbackHTTP { refused, allowed };

    explicit LiveWebAuthenticationSession(std::shared_ptr<runtime::Clock> clock = runtime::continuousClock(),
                                          LoopbackHTTP loopbackHTTP = LoopbackHTTP::refused);
    ~LiveWebAuthenticationSession() override;

    runtime::Task<PelloraCore::WebAuthenticationOutcome> start(QUrl url, PelloraCore::WebAuthenticationCallback callback,
                                                               QWindow* anchor) override;

    bool isRunning() const { return window_ != nullptr; }

private:
    std::shared_ptr<runtime::Clock> clock_;
    LoopbackHTTP loopbackHTTP_;
    std::unique_ptr<webauth::AuthenticationWindow> window_;
};

} // namespace PelloraWebAuth
