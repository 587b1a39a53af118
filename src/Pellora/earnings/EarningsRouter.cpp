/*
 * Opens the screens that the earnings screens lead to, pushing them on the navigation stack around
 * the current screen or presenting them over it. Each route first checks that it has a place to
 * show the screen and returns quietly if not. setScreen() must therefore have been called before a
 * route can do anything.
 */
#include "Pellora/earnings/EarningsRouter.h"

#include "Pellora/desktop/MacPlatformParts.h"
#include "Pellora/earnings/EarningsScriptsViewController.h"
#include "Pellora/earnings/model/EarningsWording.h"
#include "platform/ui/containers/AlertController.h"
#include "platform/ui/containers/NavigationController.h"

namespace Pellora {

EarningsRouter::EarningsRouter(EarningsScreens screens, std::shared_ptr<EarningsPromoCity> cityStore,
                               std::shared_ptr<EarningsRecordedScripts> recordedScripts)
    : screens(std::move(screens)), cityStore(std::move(cityStore)), recordedScripts(std::move(recordedScripts))
{
}

namespace {

ui::NavigationController* stackOf(ui::ViewController* controller)
{
    // The walk starts at the controller itself and ends at the nearest navigation controller above
    // it. A null screen skips the loop and gives null, so callers need no separate check for it.
    for (ui::ViewController* each = controller; each; each = each->parentViewController())
        if (auto* navigation = dynamic_cast<ui::NavigationController*>(each))
            return navigation;
    return nullptr;
}

} // namespace

void EarningsRouter::showHistory(const PelloraCore::Affiliate& affiliate)
{
    auto* navigation = stackOf(screen_);
    if (!navigation || !screens.history)
        return;
    navigation->pushViewController(screens.history(affiliate), true);
}

void EarningsRouter::showQRCard(const PelloraCore::Affiliate& affiliate)
{
    // The card is presented and not pushed, so a screen without a navigation controller can still
    // show it.
    if (!screen_ || !screens.qrSheet)
        return;
    screen_->present(screens.qrSheet(affiliate), true);
}

void EarningsRouter::showScripts(const PelloraCore::Affiliate& affiliate)
{
    auto* navigation = stackOf(screen_);
    if (!navigation || !screens.theme)
        return;
    // The list routes on its own, over the same city and recorded scripts.
    auto router = std::make_shared<EarningsRouter>(screens, cityStore, recordedScripts);
    auto model = std::make_shared<EarningsScriptsViewModel>(affiliate, router, cityStore, recordedScripts);
    auto* list = new EarningsScriptsViewController(std::move(model), screens.theme());
    // The model needs the router before the list exists, so the router gets its screen only here.
    // Without this step the routes out of the list would do nothing.
    router->setScreen(list);
    navigation->pushViewController(list, true);
}

void EarningsRouter::showScript(const QString& scriptId, const PelloraCore::Affiliate& affiliate)
{
    auto* navigation = stackOf(screen_);
    if (!navigation || !screens.script)
        return;
    navigation->pushViewController(screens.script(scriptId, affiliate, cityStore, recordedScripts), true);
}

void EarningsRouter::record()
{
    if (!screen_)
        return;
    // A script's takes are not filmed from here: the user is told so, rather than nothing.
    MacTakes::logNoCamera();
    ui::ViewController* over = screen_;
    // Climbs to the topmost presented controller, so that with a sheet already open over the
    // screen the alert appears above that sheet.
    while (over->presentedViewController())
        over = over->presentedViewController();
    auto* note = new ui::AlertController(EarningsWording::noRecordingTitle(), EarningsWording::noRecordingMessage());
    auto ok = std::make_shared<ui::AlertAction>(EarningsWording::okAction(), ui::AlertAction::Style::cancel,
                                                [](ui::AlertAction&) {});
    ok->setAccessibilityIdentifier(QStringLiteral("prompt.ok"));
    note->addAction(ok);
    over->present(note, true);
}

} // namespace Pellora
