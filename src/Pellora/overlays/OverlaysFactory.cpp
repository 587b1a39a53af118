/*
 * Wires the overlay library's screen, model and router together in two forms: a picking sheet
 * inside its own navigation controller, and a bare screen for a push. Both paths build the router
 * first, then a started model that shares it, then the screen, and last point the router back at
 * the screen. The link back comes last because the model needs the router and the screen needs the
 * model.
 */
#include "Pellora/overlays/OverlaysFactory.h"

#include "Pellora/overlays/OverlaysRouter.h"
#include "Pellora/overlays/OverlaysViewController.h"
#include "PelloraUI/haptics/PelloraHaptics.h"
#include "PelloraUI/presentation/PelloraNavigationController.h"
#include "PelloraUI/sheets/PelloraSheet.h"

namespace Pellora {

namespace {

std::shared_ptr<OverlaysViewModel> makeModel(const OverlaysFactory::Dependencies& deps, OverlaysViewModel::Purpose purpose,
                                             std::optional<QString> suggestion, std::shared_ptr<OverlaysRouter> router)
{
    // The model takes a shared copy of the router and keeps it alive, while the calling method
    // holds its own copy long enough to set the controller.
    auto model = std::make_shared<OverlaysViewModel>(OverlaysViewModel::Dependencies{
        .purpose = purpose,
        .suggestion = std::move(suggestion),
        .overlays = deps.overlays,
        .router = std::move(router),
        .calendar = {},
        .now = deps.now,
        .clock = deps.clock,
        .play = [](PelloraUI::PelloraHaptic haptic) { PelloraUI::PelloraHaptics::shared().play(haptic); },
    });
    model->start();
    return model;
}

} // namespace

PelloraUI::PelloraNavigationController* OverlaysFactory::makePicker(std::optional<QString> suggestion,
                                                                    std::function<void(std::optional<QString>)> answer) const
{
    const Dependencies& deps = dependencies;
    auto router = std::make_shared<OverlaysRouter>(deps.theme, deps.createOverlay, std::move(answer));
    auto model = makeModel(deps, OverlaysViewModel::Purpose::picking, std::move(suggestion), router);
    auto* screen = new OverlaysViewController(model, deps.theme, deps.pictures);
    // Until this is set, router calls that present something return at once, because the pointer
    // is still null.
    router->controller = screen;
    auto* navigation = new PelloraUI::PelloraNavigationController(deps.theme, screen, false, true);
    PelloraUI::PelloraSheet::configure(navigation, {ui::SheetPresentationController::Detent::large()});
    navigation->setOverrideUserInterfaceStyle(ui::UserInterfaceStyle::dark);
    navigation->setObjectName(QStringLiteral("overlays.sheet"));
    // The sheet tells the router when the user swipes it away; the router may be gone by then.
    std::weak_ptr<OverlaysRouter> weakRouter = router;
    navigation->sheetPresentationController()->onDidDismiss = [weakRouter] {
        if (auto held = weakRouter.lock())
            held->presentationControllerDidDismiss();
    };
    return navigation;
}

ui::ViewController* OverlaysFactory::makeLibrary() const
{
    const Dependencies& deps = dependencies;
    // With no answer stored, respond() and cancel() on this router return early and leave the
    // screen where it is.
    auto router = std::make_shared<OverlaysRouter>(deps.theme, deps.createOverlay, nullptr);
    auto model = makeModel(deps, OverlaysViewModel::Purpose::library, std::nullopt, router);
    auto* screen = new OverlaysViewController(model, deps.theme, deps.pictures);
    screen->setObjectName(QStringLiteral("overlays.library"));
    router->controller = screen;
    return screen;
}

} // namespace Pellora
