/*
 * Builds the sheet from the inside out, since the model takes the router, the screen takes the
 * model and the navigation controller wraps the screen.
 */
#include "Pellora/account/SupportFactory.h"

#include "Pellora/account/SupportRouter.h"
#include "Pellora/account/SupportViewController.h"
#include "Pellora/account/SupportViewModel.h"
#include "PelloraUI/presentation/PelloraNavigationController.h"
#include "PelloraUI/sheets/PelloraSheet.h"

namespace Pellora {

ui::ViewController* SupportFactory::make(std::shared_ptr<PelloraCore::SupportClientProtocol> client,
                                         const YDDesignSystem::ComponentTheme& theme)
{
    auto router = std::make_shared<SupportRouter>();
    auto model = std::make_shared<SupportViewModel>(std::move(client), router);
    model->start();
    auto* screen = new SupportViewController(model, theme, PelloraUI::PelloraHaptics::shared());
    auto* navigation = new PelloraUI::PelloraNavigationController(theme, screen, false, false);
    PelloraUI::PelloraSheet::configure(navigation, {ui::SheetPresentationController::Detent::large()});
    // Set last because the router is made before the sheet exists; until this line close() finds a
    // null pointer and does nothing.
    router->controller = navigation;
    return navigation;
}

} // namespace Pellora
