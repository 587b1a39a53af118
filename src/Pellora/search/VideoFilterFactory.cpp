/*
 * Wires the sheet's parts in the order they depend on one another: the model needs the router, the
 * screen needs the model, and the navigation controller wraps the screen. The chosen video travels
 * back through the router to the picked callback.
 */
#include "Pellora/search/VideoFilterFactory.h"

#include "Pellora/search/VideoFilterRouter.h"
#include "Pellora/search/VideoFilterViewController.h"
#include "PelloraUI/presentation/PelloraNavigationController.h"
#include "PelloraUI/sheets/PelloraSheet.h"

namespace Pellora::VideoFilterFactory {

ui::ViewController* make(std::optional<QString> pickedId, std::function<void(std::optional<QString>)> picked,
                         const Dependencies& dependencies)
{
    auto router = std::make_shared<VideoFilterRouter>(std::move(picked));
    auto model = VideoFilterViewModel::create(dependencies.library, dependencies.clips, router, std::move(pickedId));
    model->start();
    auto* screen = new VideoFilterViewController(std::move(model), dependencies.theme, dependencies.posters);
    auto* sheet = new PelloraUI::PelloraNavigationController(dependencies.theme, screen, false, false);
    PelloraUI::PelloraSheet::configure(sheet, {ui::SheetPresentationController::Detent::medium(),
                                               ui::SheetPresentationController::Detent::large()});
    // Set last because the sheet does not exist earlier; until then the router's close dismisses
    // nothing.
    router->controller = sheet;
    return sheet;
}

} // namespace Pellora::VideoFilterFactory
