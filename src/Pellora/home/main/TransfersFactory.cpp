/*
 * Builds the transfers screen from the inside out: the router first, the model on it, the screen
 * on the model, and last the router's pointer back to the screen.
 */
#include "Pellora/home/main/TransfersFactory.h"

#include "Pellora/home/main/TransfersRouter.h"
#include "Pellora/home/main/TransfersViewController.h"

namespace Pellora {

ui::ViewController* TransfersFactory::make() const
{
    auto router = std::make_shared<TransfersRouter>(dependencies.photos, dependencies.showsSavedFile, dependencies.theme);
    auto model = YDExports::TransfersViewModel::make(dependencies.uploads, dependencies.exports, dependencies.placeName,
                                                     router, dependencies.clock);
    model->start();
    auto* screen = new TransfersViewController(std::move(model), dependencies.theme, dependencies.posters);
    // The router holds a QPointer, so this link back makes no ownership cycle.
    router->controller = screen;
    return screen;
}

} // namespace Pellora
