/*
 * Finds the sheet around a screen by walking up its parents, and passes dismissal settings and
 * requests to it.
 */
#include "YDScripts/views/SheetPresentation.h"

#include "platform/ui/SheetPresentationController.h"
#include "platform/ui/ViewController.h"

namespace YDScripts {

ui::ViewController* presentedContainer(ui::ViewController* screen)
{
    // The walk starts at the screen itself, and a null screen simply yields null.
    for (ui::ViewController* controller = screen; controller; controller = controller->parentViewController())
        if (controller->presentingViewController())
            return controller;
    return nullptr;
}

ui::SheetPresentationController* sheetOf(ui::ViewController* screen)
{
    ui::ViewController* container = presentedContainer(screen);
    return container ? container->sheetPresentationController() : nullptr;
}

void setRefusesDismissal(ui::ViewController* screen, bool refuses)
{
    // Set where the sheet looks: the presented container, and the screen for its own reads.
    screen->setModalInPresentation(refuses);
    // Before presentation there is no container, so only the screen's own flag is set; a container
    // presented later does not receive it from this call.
    if (ui::ViewController* container = presentedContainer(screen))
        container->setModalInPresentation(refuses);
}

void dismissAsUser(ui::ViewController* screen)
{
    if (ui::SheetPresentationController* sheet = sheetOf(screen))
        sheet->dismissAsUser();
}

} // namespace YDScripts
