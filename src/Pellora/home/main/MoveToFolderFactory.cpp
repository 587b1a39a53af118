/*
 * Wires the sheet's parts in the order they depend on each other: the model takes the router, the
 * screen takes the model, and the navigation controller takes the screen. The router gets its
 * controller last, since that is built from everything before it.
 */
#include "Pellora/home/main/MoveToFolderFactory.h"

#include "Pellora/home/main/MoveToFolderRouter.h"
#include "Pellora/home/main/MoveToFolderViewController.h"
#include "PelloraUI/presentation/PelloraNavigationController.h"
#include "PelloraUI/sheets/PelloraSheet.h"
#include "platform/ui/SheetPresentationController.h"

namespace Pellora::MoveToFolderFactory {

ui::ViewController* make(FolderMoveSubject subject, std::function<void(MovedToFolder)> moved,
                         std::shared_ptr<LibraryClientProtocol> library, const YDDesignSystem::ComponentTheme& theme)
{
    auto router = std::make_shared<MoveToFolderRouter>(theme, std::move(moved));
    auto model = MoveToFolderViewModel::create(std::move(subject), std::move(library), router, [](PelloraUI::PelloraHaptic haptic) {
        PelloraUI::PelloraHaptics::shared().play(haptic);
    });
    model->start();
    auto* screen = new MoveToFolderViewController(model, theme);
    auto* navigation = new PelloraUI::PelloraNavigationController(theme, screen, false, false);
    PelloraUI::PelloraSheet::configure(navigation, {ui::SheetPresentationController::Detent::medium(),
                                                    ui::SheetPresentationController::Detent::large()});
    // Until this is set, close and askFolderName do nothing, so it has to happen before the sheet
    // is handed out.
    router->controller = navigation;
    return navigation;
}

} // namespace Pellora::MoveToFolderFactory
