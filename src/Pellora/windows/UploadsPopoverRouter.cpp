/*
 * Builds the stop confirmation and presents it over the presenter; once the presenter is gone, the
 * request is dropped and stop is not run.
 */
#include "Pellora/windows/UploadsPopoverRouter.h"

#include "Pellora/facts/PromptAlerts.h"
#include "PelloraUI/presentation/PelloraCardPresentation.h"

namespace Pellora {

void UploadsPopoverRouter::confirmStop(QString name, std::function<void()> stop)
{
    if (!presenter)
        return;
    presenter->present(PelloraUI::PelloraDialogStyle(theme_).controller(PromptAlerts::stopUpload(name, std::move(stop))),
                       true);
}

} // namespace Pellora
