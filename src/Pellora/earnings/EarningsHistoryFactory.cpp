#include "Pellora/earnings/EarningsHistoryFactory.h"

#include "Pellora/earnings/EarningsHistoryViewController.h"
#include "Pellora/hub/AppServices.h"

#include <QTimeZone>

namespace Pellora {

EarningsHistoryFactory::Dependencies EarningsHistoryFactory::Dependencies::from(const AppScreens& screens)
{
    const AppServices& app = *screens.services;
    return {
        .affiliateClient = std::make_shared<PelloraCore::LiveAffiliateClient>(app.client, QTimeZone::systemTimeZone()),
        .theme = *app.theme,
    };
}

ui::ViewController* EarningsHistoryFactory::make(const PelloraCore::Affiliate& affiliate) const
{
    auto model = EarningsHistoryViewModel::create(affiliate, dependencies.affiliateClient,
                                                  EarningsHistoryViewModel::Tab::holding);
    return new EarningsHistoryViewController(std::move(model), dependencies.theme, &EarningsRow::Clock::current);
}

} // namespace Pellora
