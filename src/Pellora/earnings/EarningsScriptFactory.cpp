/*
 * Wires one script screen in dependency order (router, actions, model, screen), then closes the
 * loop by handing the finished screen back to the router.
 */
#include "Pellora/earnings/EarningsScriptFactory.h"

#include "Pellora/earnings/EarningsRouter.h"
#include "Pellora/earnings/EarningsScriptViewController.h"


namespace Pellora {

ui::ViewController* EarningsScriptFactory::make(const QString& scriptId, const PelloraCore::Affiliate& affiliate,
                                                std::shared_ptr<EarningsPromoCity> cityStore,
                                                std::shared_ptr<EarningsRecordedScripts> recordedScripts) const
{
    // Takes copies of both stores before the next statement moves them into the actions; built
    // after it, the router would receive empty pointers.
    auto router = std::make_shared<EarningsRouter>(dependencies.screens, cityStore, recordedScripts);
    EarningsScriptActions actions{.affiliateClient = dependencies.affiliateClient,
                                  .router = router,
                                  .cityStore = std::move(cityStore),
                                  .recordedScripts = std::move(recordedScripts)};
    auto model = std::make_shared<EarningsScriptViewModel>(affiliate, scriptId, std::move(actions));
    auto* screen = new EarningsScriptViewController(std::move(model), dependencies.theme);
    // Has to come last, since the screen's model already holds this router through its actions.
    router->setScreen(screen);
    return screen;
}

} // namespace Pellora
