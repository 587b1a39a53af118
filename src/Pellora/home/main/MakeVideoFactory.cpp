/*
 * Wires up the sheet for making a video and presents it: router first, then the model that uses
 * it, then the screen inside a navigation controller. The router is completed last, since it has
 * to exist before the screen does. The caller gets the model back.
 */
#include "Pellora/home/main/MakeVideoFactory.h"

#include "Pellora/home/main/MakeVideoViewController.h"
#include "PelloraUI/haptics/PelloraHaptics.h"
#include "PelloraUI/presentation/PelloraNavigationController.h"
#include "PelloraUI/sheets/PelloraSheet.h"

namespace Pellora {

std::shared_ptr<MakeVideoViewModel> MakeVideoFactory::make(ui::ViewController* presenter, std::optional<QString> folderId) const
{
    auto router = std::make_shared<MakeVideoRouter>(dependencies.screens, dependencies.editors, presenter, dependencies.theme);
    auto model = MakeVideoViewModel::create(
        std::move(folderId), {.library = dependencies.library,
                              .clips = dependencies.clips,
                              .uploads = dependencies.uploads,
                              .firstLines = dependencies.firstLines,
                              .footage = dependencies.footage,
                              .versions = dependencies.versions,
                              .router = router,
                              .now = [] { return QDateTime::currentDateTime(); },
                              .play = [](PelloraUI::PelloraHaptic haptic) { PelloraUI::PelloraHaptics::shared().play(haptic); }});
    model->start();
    auto* screen = new MakeVideoViewController(model, dependencies.theme, dependencies.posters);
    auto* sheet = new PelloraUI::PelloraNavigationController(dependencies.theme, screen, false, false);
    PelloraUI::PelloraSheet::configure(sheet, {ui::SheetPresentationController::Detent::large()});
    // The model needed the router before these two existed, so they are filled in here. Keep this
    // ahead of present, so the router knows its sheet by the time the user can act on it.
    router->sheet = sheet;
    router->picker = screen;
    // Without a presenter the sheet is built but not shown, and the started model is still
    // returned.
    if (presenter)
        presenter->present(sheet, true);
    return model;
}

} // namespace Pellora
