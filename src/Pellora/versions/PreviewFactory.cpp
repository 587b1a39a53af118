#include "Pellora/versions/PreviewFactory.h"

#include "Pellora/versions/PreviewViewController.h"
#include "PelloraUI/tokens/PelloraHaptics.h"

#include <QCoreApplication>

namespace Pellora::PreviewFactory {

QString cantPlayText()
{
    return QCoreApplication::translate("PreviewFactory", "This take can’t play until it’s uploaded.");
}

ui::ViewController* make(Request request)
{
    if (request.items.empty())
        return nullptr;
    auto router = std::make_shared<PreviewRouter>();
    auto model = std::make_shared<PreviewViewModel>(
        PreviewViewModel::Dependencies{
            .links = std::move(request.links),
            .isPicked = std::move(request.isPicked),
            .pickTake = std::move(request.pickTake),
            .pickTitle = std::move(request.pickTitle),
            .cantPlay = cantPlayText(),
            .play = [](PelloraUI::PelloraHaptic haptic) { PelloraUI::PelloraHaptics::shared().play(haptic); },
            .router = router,
        },
        std::move(request.items), request.start);
    model->refreshPick();
    model->loadLinks(model->state().index);
    auto* screen = new PreviewViewController(model, std::move(request.theme));
    screen->sourceView = std::move(request.sourceView);
    screen->setModalPresentationStyle(ui::ModalPresentationStyle::overFullScreen);
    router->controller = screen;
    return screen;
}

} // namespace Pellora::PreviewFactory
