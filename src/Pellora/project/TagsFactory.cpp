/*
 * Puts the tag picker together in an order set by what each piece needs: the model takes the
 * router at birth, the screen takes the model, and the navigation controller wraps the finished
 * screen.
 */
#include "Pellora/project/TagsFactory.h"

#include "Pellora/project/TagsRouter.h"
#include "Pellora/project/TagsViewController.h"
#include "PelloraUI/presentation/PelloraNavigationController.h"
#include "PelloraUI/sheets/PelloraSheet.h"
#include "platform/ui/SheetPresentationController.h"

namespace Pellora::TagsFactory {

ui::ViewController* make(std::vector<QString> clipIds, std::shared_ptr<LibraryClientProtocol> library,
                         std::shared_ptr<PelloraCore::ClipsStoreProtocol> clips, const YDDesignSystem::ComponentTheme& theme)
{
    auto router = std::make_shared<TagsRouter>();
    auto model = TagsViewModel::create(std::move(clipIds), std::move(library), std::move(clips), router,
                                       [](PelloraUI::PelloraHaptic haptic) { PelloraUI::PelloraHaptics::shared().play(haptic); });
    // Started before the screen exists, so the rows are already in the state when the screen first
    // draws.
    model->start();
    auto* screen = new TagsViewController(model, theme);
    auto* navigation = new PelloraUI::PelloraNavigationController(theme, screen, false, false);
    PelloraUI::PelloraSheet::configure(navigation, {ui::SheetPresentationController::Detent::medium(),
                                                    ui::SheetPresentationController::Detent::large()});
    // Until this assignment close() does nothing, since controller is still null.
    router->controller = navigation;
    return navigation;
}

} // namespace Pellora::TagsFactory
