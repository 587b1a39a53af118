#pragma once
// EarningsBankLink: the payout bank link on this computer. Stripe's hosted page opens in
// a private web session over the earnings window (EarningsWebWindow: the application's
// own web window, which shares no cookies or website data with the user's browser); the
// window catches the page's "vovuzu-earnings:" return itself and reads it: the path
// "/refresh" is `expired`, any other path of the scheme `closed`, anything else `failed`.
// The user closing the window is `closed`; a page that does not open, `failed`.
//
// Only where the web engine cannot start does the page go to the desktop's browser; its
// return then comes through the desktop, which hands it to a new launch that the single
// instance forwards to EarningsReturnLinks, and coming back to the application without
// such a link answers `closed` once `settle` has passed, so the prompt never waits
// forever. Without a window (the screen has gone) or when no browser takes the page:
// `failed`.
//
//   auto link = std::make_shared<EarningsBankLink>(EarningsBankLink::Dependencies{.window = ..., ...});
//   const auto ended = co_await link->open(url);
//
// Main thread only.

#include "Pellora/earnings/model/EarningsBankLinking.h"
#include "Pellora/earnings/model/EarningsReturnLinks.h"
#include "Pellora/earnings/model/EarningsWebWindow.h"
#include "foundation/YDLifecycle/YDLifecycle.h"
#include "platform/runtime/Clock.h"

#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

namespace Pellora {

class EarningsBankLink final : public EarningsBankLinking, public std::enable_shared_from_this<EarningsBankLink> {
public:
    static inline const QString refreshPath = QStringLiteral("/refresh");

    struct Dependencies {
        // The window the page is opened for; none once the screen has gone.
        std::function<QWidget*()> window;
        // The private web session the page opens in first; none: the browser at once.
        EarningsWebWindow::Opener privatePage;
        // The browser's road, where the private session cannot start.
        std::shared_ptr<EarningsReturnLinks> links;
        // Says when the application is back in front.
        std::shared_ptr<YDLifecycle::AppLifecyclePublisherProtocol> lifecycle;
        std::function<runtime::Task<bool>(QUrl)> openURL;
        std::shared_ptr<runtime::Clock> clock = runtime::suspendingClock();
        std::chrono::milliseconds settle{1000};
    };

    explicit EarningsBankLink(Dependencies dependencies);

    // How a return link reads: `expired` for exactly "/refresh", `closed` for any other
    // path under "vovuzu-earnings", `failed` for another scheme or none.
    static EarningsBankLinkReturn from(const QUrl& callback);

    runtime::Task<EarningsBankLinkReturn> open(QUrl url) override;

    // Whether a page is open now (between the call and its answer).
    bool isOpen() const { return open_; }

private:
    runtime::Task<EarningsBankLinkReturn> openInBrowser(QUrl url);

    Dependencies dependencies_;
    bool open_ = false;
};

} // namespace Pellora
