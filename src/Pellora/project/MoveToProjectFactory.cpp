/*
 * Wires the sheet's parts in the order they depend on each other: router, model, screen, then the
 * navigation controller around the screen. The router is the one part completed late, since it
 * needs the controller that is built last.
 */
#include "Pellora/project/MoveToProjectFactory.h"

#include "Pellora/project/MoveToProjectRouter.h"
#include "Pellora/project/MoveToProjectViewController.h"
#include "PelloraUI/presentation/PelloraNavigationController.h"
#include "PelloraUI/sheets/PelloraSheet.h"
#include "platform/ui/SheetPresentationController.h"

namespace Pellora::MoveToProjectFactory {

ui::ViewController* make(std::vector<QString> clipIds, std::optional<QString> projectId, std::function<void(MovedTakes)> moved,
                         std::shared_ptr<LibraryClientProtocol> library, std::shared_ptr<PelloraCore::ClipsStoreProtocol> clips,
                         std::shared_ptr<PosterStoreProtocol> posters, const YDDesignSystem::ComponentTheme& theme)
{
    auto router = std::make_shared<MoveToProjectRouter>(std::move(moved));
    auto model = MoveToProjectViewModel::create(std::move(clipIds), std::move(projectId), std::move(library), std::move(clips),
                                                router,
                                                [](PelloraUI::PelloraHaptic haptic) { PelloraUI::PelloraHaptics::shared().play(haptic); });
    // Started before the screen exists; the screen draws the model's current state when its view
    // loads, so a state set this early still shows.
    model->start();
    auto* screen = new MoveToProjectViewController(model, theme, std::move(posters));
    auto* navigation = new PelloraUI::PelloraNavigationController(theme, screen, false, false);
    PelloraUI::PelloraSheet::configure(navigation, {ui::SheetPresentationController::Detent::medium(),
                                                    ui::SheetPresentationController::Detent::large()});
    // Until this is set, close() does nothing. The router's pointer is weak, so it neither owns
    // the sheet nor keeps it alive.
    router->controller = navigation;
    return navigation;
}

} // namespace Pellora::MoveToProjectFactory
