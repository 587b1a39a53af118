/*
 * Wires one sheet's objects together and carries the view model's calls out to the opener. make()
 * gives the model its router, starts the model, wraps the screen in a navigation controller and
 * only then points the router at that controller. The router refers to it through a QPointer, so
 * it does not keep the sheet alive, and its overrides return early while that pointer is null.
 */
#include "Pellora/versions/NewHookFactory.h"

#include "Pellora/versions/NewHookViewController.h"
#include "PelloraCore/values/FailureTexts.h"
#include "PelloraUI/presentation/PelloraCardPresentation.h"
#include "PelloraUI/presentation/PelloraNavigationController.h"
#include "PelloraUI/sheets/PelloraSheet.h"
#include "YDAutoEdits/alerts/NewerEditAlert.h"
#include "platform/ui/SheetPresentationController.h"

namespace Pellora {

// toaster_ copies from theme before theme_ moves it away, which relies on toaster_ being declared
// ahead of theme_ in the class.
NewHookRouter::NewHookRouter(std::function<void(QString)> onMade, PelloraUI::ComponentTheme theme,
                             std::function<void()> update)
    : onMade_(std::move(onMade))
    , toaster_(theme)
    , theme_(std::move(theme))
    , update_(std::move(update))
{
}

void NewHookRouter::close()
{
    if (sheet)
        sheet->dismiss(true);
}

void NewHookRouter::made(QString editId)
{
    if (!sheet)
        return;
    // The completion captures copies of the callback and the id, not the router, so it does not
    // need the router to outlive the sheet.
    sheet->dismiss(true, [onMade = onMade_, editId] {
        if (onMade)
            onMade(editId);
    });
}

void NewHookRouter::showFailure(QString message)
{
    // A toast needs a loaded view to sit in, and viewIfLoaded() does not force one to load.
    if (!sheet || !sheet->viewIfLoaded())
        return;
    toaster_.show(message, PelloraUI::PelloraToaster::Feel::error, std::nullopt, sheet->viewIfLoaded());
}

void NewHookRouter::showNewerEdit()
{
    if (!sheet)
        return;
    YDAutoEdits::NewerEditAlert::present(sheet, QStringLiteral("Tovo AI"), update_,
                                         PelloraUI::PelloraDialogStyle(theme_));
}

ui::ViewController* NewHookFactory::make(QString editId, std::function<void(QString)> onMade,
                                         std::shared_ptr<YDAutoEdits::EditsClientProtocol> edits,
                                         std::shared_ptr<PosterStoreProtocol> posters, std::function<void()> update,
                                         const PelloraUI::ComponentTheme& theme)
{
    auto router = std::make_shared<NewHookRouter>(std::move(onMade), theme, std::move(update));
    auto model = YDAutoEdits::NewHookViewModel::create(
        std::move(editId), std::move(edits),
        [](std::exception_ptr error) { return PelloraCore::message(RUZadedaDUR::APIFailure::from(error)); }, router);
    // Starting before the screen exists loses no state, because the screen draws the model's
    // current state when its view loads.
    model->start();
    auto* screen = new NewHookViewController(model, theme, std::move(posters));
    auto* navigation = new PelloraUI::PelloraNavigationController(theme, screen, false, false);
    PelloraUI::PelloraSheet::configure(navigation, {ui::SheetPresentationController::Detent::medium(),
                                                    ui::SheetPresentationController::Detent::large()});
    router->sheet = navigation;
    return navigation;
}

} // namespace Pellora
