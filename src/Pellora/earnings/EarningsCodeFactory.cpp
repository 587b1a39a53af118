/*
 * Builds the claim screen with its router and model, and returns the screen to the caller.
 */
#include "Pellora/earnings/EarningsCodeFactory.h"

#include "Pellora/earnings/EarningsCodeRouter.h"
#include "Pellora/earnings/EarningsCodeViewController.h"
#include "Pellora/earnings/EarningsCodeViewModel.h"


namespace Pellora {

ui::ViewController* EarningsCodeFactory::make() const
{
    auto router = std::make_shared<EarningsCodeRouter>(dependencies.screens);
    auto model = EarningsCodeViewModel::create(dependencies.affiliateClient, router);
    auto* claim = new EarningsCodeViewController(std::move(model), dependencies.theme, PelloraUI::PelloraHaptics::shared());
    // The router has to exist before the screen it acts on, so the screen is handed to it last.
    router->setScreen(claim);
    return claim;
}

} // namespace Pellora
