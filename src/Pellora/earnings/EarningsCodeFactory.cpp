#include "Pellora/earnings/EarningsCodeFactory.h"

#include "Pellora/shell/AppServices.h"

#include <QTimeZone>

namespace Pellora {

EarningsCodeFactory::Dependencies EarningsCodeFactory::Dependencies::from(const AppScreens& screens)
{
    const AppServices& app = *screens.services;
    return {
        .affiliateClient = std::make_shared<PelloraCore::LiveAffiliateClient>(app.client, QTimeZone::systemTimeZone()),
        .theme = *app.theme,
        .screens = screens,
    };
}

// The code claim screen is built with its own model; until then there is none to show.
ui::ViewController* EarningsCodeFactory::make() const { return nullptr; }

} // namespace Pellora
