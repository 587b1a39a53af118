/*
 * Builds the library screen with its model and router, and lets the router push further screens.
 * The router must exist before the model and the model before the screen, so the router learns its
 * screen last and pushes nothing until then.
 */
#include "Pellora/home/LibraryFactory.h"

#include "platform/runtime/Logger.h"
#include "platform/ui/containers/NavigationController.h"

namespace Pellora {

namespace {

const runtime::Logger& libraryLog()
{
    static const runtime::Logger log(QStringLiteral("com.yarrowdune.vovuzu"), QStringLiteral("library"));
    return log;
}

} // namespace

LibraryViewController* LibraryFactory::make() const
{
    auto router = std::make_shared<LibraryRouter>(dependencies.pages);
    auto model = LibraryViewModel::create({dependencies.clips, dependencies.overlays, router});
    model->start();
    auto* screen = new LibraryViewController(model, dependencies.theme);
    router->controller = screen;
    return screen;
}

void LibraryRouter::push(const std::function<ui::ViewController*()>& make, const char* what)
{
    ui::NavigationController* stack = nullptr;
    // Climbs the parents to the nearest navigation controller, starting above the screen itself.
    // Without one the request ends silently, before the check that logs a missing screen.
    for (ui::ViewController* each = controller ? controller->parentViewController() : nullptr; each && !stack;
         each = each->parentViewController())
        stack = dynamic_cast<ui::NavigationController*>(each);
    if (!controller || !stack)
        return;
    if (!make) {
        libraryLog().notice("{} does not open in this window yet", runtime::pub(QString::fromUtf8(what)));
        return;
    }
    if (auto* screen = make())
        stack->pushViewController(screen, true);
}

} // namespace Pellora
