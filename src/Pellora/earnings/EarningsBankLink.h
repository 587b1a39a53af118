#pragma once
// EarningsBankLink: the payout bank link on this computer. Stripe's hosted page opens in
// the desktop's browser (which keeps its own cookies: there is no private session there);
// the page comes back through a "vovuzu-earnings:" link, which the desktop hands to a new
// launch and the single instance forwards to EarningsReturnLinks. `open` waits for that
// link and reads it: the path "/refresh" is `expired`, any other path of the scheme
// `closed`, anything else `failed`. Coming back to the application without such a link
// answers `closed` once `settle` has passed, so the prompt never waits forever. Without a
// window (the screen has gone) or when no browser takes the page: `failed`.
//
//   auto link = std::make_shared<EarningsBankLink>(EarningsBankLink::Dependencies{.window = ..., ...});
//   const auto ended = co_await link->open(url);
//
// Main thread only.

#include "Pellora/earnings/EarningsBankLinking.h"
#include "Pellora/earnings/EarningsReturnLinks.h"
#include "YDSync/SyncEnvironment.h"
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
        std::shared_ptr<EarningsReturnLinks> links;
        // Says when the application is back in front.
        std::shared_ptr<YDSync::AppLifecyclePublisherProtocol> lifecycle;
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
    Dependencies dependencies_;
    bool open_ = false;
};

} // namespace Pellora
