/*
 * Carries out the model's routes on the presented sheet, through a weak pointer that turns null
 * once the sheet is destroyed; close and the name prompt then do nothing.
 */
#include "Pellora/home/main/MoveToFolderRouter.h"

#include "Pellora/facts/PromptAlerts.h"
#include "Pellora/basics/RouterActions.h"
#include "PelloraUI/presentation/PelloraCardPresentation.h"

namespace Pellora {

MoveToFolderRouter::MoveToFolderRouter(YDDesignSystem::ComponentTheme theme, std::function<void(MovedToFolder)> moved)
    : theme_(std::move(theme)), moved_(std::move(moved))
{
}

void MoveToFolderRouter::close()
{
    if (controller)
        controller->dismiss(true);
}

void MoveToFolderRouter::finish(MovedToFolder result)
{
    // The callback and the result travel in the closure itself, so it needs nothing of the router
    // when the dismissal ends.
    dismissThen(controller, [moved = moved_, result = std::move(result)] {
        if (moved)
            moved(result);
    });
}

void MoveToFolderRouter::askFolderName(QString parentName, std::function<void(QString)> named)
{
    if (controller)
        controller->present(
            PelloraUI::PelloraDialogStyle(theme_).controller(PromptAlerts::newFolder(parentName, std::move(named))), true);
}

} // namespace Pellora
