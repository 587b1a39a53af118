#pragma once
// EarningsFactory: builds the earnings screen for a creator who has a code: the city and
// recorded-scripts stores over the given defaults, the router, the payout bank gate
// ("vovuzu_mac_affiliate_stripe_connect", off unless the remote configuration says so),
// the bank link over the screen's window, the script actions, the model (which reads the
// summary once at once) and the screen, titled "Earnings" with the kit's back button. The
// main window's earnings section and Settings call it with the affiliate they read; both
// take the record the screens hub fills (`AppScreens::earningsDependencies`).
//
//   auto* screen = EarningsFactory{screens.earningsDependencies()}.make(affiliate);
//   navigation->push(screen, true);
//
// Main thread only. The factory keeps nothing after `make`: the screen owns the model, the
// model the router, the router holds the screen weakly.

#include "Pellora/desktop/notifications/PelloraNotificationAsk.h"
#include "Pellora/earnings/model/EarningsReturnLinks.h"
#include "Pellora/earnings/model/EarningsWebWindow.h"
#include "Pellora/earnings/EarningsScreens.h"
#include "PelloraCore/account/AffiliateClient.h"
#include "foundation/YDLifecycle/YDLifecycle.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "foundation/YDRemoteConfigInterface/YDRemoteConfigInterface.h"
#include "platform/defaults/Defaults.h"
#include "platform/runtime/Task.h"
#include "platform/ui/ViewController.h"

#include <QUrl>

#include <functional>
#include <memory>

namespace Pellora {

class EarningsViewController;

struct EarningsFactory {
    struct Dependencies {
        std::shared_ptr<PelloraCore::AffiliateClientProtocol> affiliateClient;
        std::shared_ptr<YDRemoteConfigInterface::RemoteConfigClientProtocol> remoteConfig;
        // Where the promo city and the recorded scripts live (the session suite's defaults).
        std::shared_ptr<defaults::Store> defaults;
        std::shared_ptr<PelloraNotificationAsk> notificationAsk;
        YDDesignSystem::ComponentTheme theme;
        // The launch options' demo flag; `make` does not read it.
        bool isDemo = false;
        // How the area's screens open one another.
        EarningsScreens screens;

        // What the desktop adds: the product's web domain (for the referral link); the
        // private web window the bank page opens in; and, for the browser the page falls
        // back to where that window cannot start, where "vovuzu-earnings:" links arrive,
        // the lifecycle that says when the application is back in front, and how a link is
        // opened (the desktop's handler).
        QString webDomain;
        EarningsWebWindow::Opener privatePage;
        std::shared_ptr<EarningsReturnLinks> returnLinks;
        std::shared_ptr<YDLifecycle::AppLifecyclePublisherProtocol> lifecycle;
        std::function<runtime::Task<bool>(QUrl)> openURL;
    };

    // How the filled record opens links in the desktop's browser: the desktop's handler,
    // unless the composition root (a build with the test driver) puts a recorder in its place.
    static std::function<runtime::Task<bool>(QUrl)>& desktopOpener();

    // `affiliate` must have a code (what the summary read or the claim gave).
    EarningsViewController* make(const PelloraCore::Affiliate& affiliate) const;

    Dependencies dependencies;
};

} // namespace Pellora
