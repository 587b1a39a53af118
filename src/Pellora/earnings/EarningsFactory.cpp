#include "Pellora/earnings/EarningsFactory.h"

#include "Pellora/shell/AppServices.h"
#include "platform/openurl/OpenURL.h"

#include <QTimeZone>

namespace Pellora {

EarningsFactory::Dependencies EarningsFactory::Dependencies::from(const AppScreens& screens)
{
    const AppServices& app = *screens.services;
    return {
        .affiliateClient = std::make_shared<PelloraCore::LiveAffiliateClient>(app.client, QTimeZone::systemTimeZone()),
        .remoteConfig = app.remoteConfig,
        .defaults = app.sessionDefaults ? app.sessionDefaults->defaults : app.defaults,
        .notificationAsk = std::make_shared<PelloraNotificationAsk>(app.notificationPermission, *app.theme),
        .theme = *app.theme,
        .isDemo = app.launch.isDemo,
        .screens = screens,
        .webDomain = app.webDomain,
        .returnLinks = app.earningsReturnLinks,
        .lifecycle = app.lifecycle,
        .openURL = [](QUrl url) { return openurl::openURL(std::move(url)); },
    };
}

EarningsViewController* EarningsFactory::make(const PelloraCore::Affiliate&) const { return nullptr; }

} // namespace Pellora
