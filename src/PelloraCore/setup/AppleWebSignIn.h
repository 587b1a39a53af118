#pragma once
// Sign in with Apple through Apple's web page, the way this desktop signs in: the page
// opens in a web authentication session with the service as its redirect target; Apple
// posts its answer to the service's return path; the session ends when the browser
// reaches the service's end path on the same host and port (https's default unless the
// server names another), with no user part and a ticket in its query. The
// credential carries the ticket, the PKCE code verifier and the raw nonce.
//
//   auto apple = PelloraCore::AppleWebSignIn::create(origin, keyWindow, session);
//   auto credential = co_await apple->authorize();   // none: one is already running
//
// A page the system turns down at once is tried again after each of the association
// waits (1, 1, 2, 2, 3, 3 s on the continuous clock); cancelling the calling task during
// a wait ends the sign-in as unfinished. The ticket, verifier, nonce and URLs never
// reach the log. Main thread only.

#include "PelloraCore/account/AppleAuthorizing.h"
#include "PelloraCore/setup/WebAuthenticationSessioning.h"
#include "platform/runtime/Clock.h"

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include <QStringList>

namespace PelloraCore {

class AppleWebSignIn final : public AppleAuthorizing, public std::enable_shared_from_this<AppleWebSignIn> {
public:
    using WindowProvider = std::function<QWindow*()>;

    // 1, 1, 2, 2, 3 and 3 seconds.
    static const std::vector<std::chrono::nanoseconds>& associationWaits();
    // Apple's authorization host.
    static const QString appleAuthorizationHost;
    // The hosts Apple's authorization page frames its sign-in form from.
    static const QStringList appleFrameHosts;

    static std::shared_ptr<AppleWebSignIn> create(QUrl server, WindowProvider window,
                                                  std::shared_ptr<WebAuthenticationSessioning> session,
                                                  std::vector<std::chrono::nanoseconds> waits = associationWaits(),
                                                  std::shared_ptr<runtime::Clock> clock = runtime::continuousClock());

    runtime::Task<std::optional<AppleCredential>> authorize() override;
    bool isRunning() const { return isRunning_; }

    // The page to open for this nonce and verifier; none without an https server.
    std::optional<QUrl> authorizationURL(const AppleNonce& nonce, const QString& verifier) const;
    static QString codeVerifier();
    static QString codeChallenge(const QString& verifier);

    // What the end URL says.
    struct TicketReading {
        enum class Kind { ticket, missing, cancelled };
        Kind kind = Kind::missing;
        QString value; // the ticket, or the service's well-formed error code (may be empty)
        bool operator==(const TicketReading&) const = default;
    };
    static TicketReading readTicket(const QUrl& endURL, const QUrl& server);

    const QUrl server;
    const WindowProvider window;
    const std::shared_ptr<WebAuthenticationSessioning> session;
    const std::vector<std::chrono::nanoseconds> waits;

private:
    AppleWebSignIn(QUrl server, WindowProvider window, std::shared_ptr<WebAuthenticationSessioning> session,
                   std::vector<std::chrono::nanoseconds> waits, std::shared_ptr<runtime::Clock> clock);
    std::optional<QString> serverHost() const;
    runtime::Task<WebAuthenticationOutcome> runSession(QUrl url, WebAuthenticationCallback callback, QWindow* anchor);

    std::shared_ptr<runtime::Clock> clock_;
    bool isRunning_ = false;
};

} // namespace PelloraCore
