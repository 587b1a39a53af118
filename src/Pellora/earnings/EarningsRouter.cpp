#include "Pellora/earnings/EarningsRouter.h"

#include "Pellora/desktop/MacPlatformParts.h"
#include "Pellora/earnings/EarningsHistoryFactory.h"
#include "Pellora/earnings/EarningsQRSheetFactory.h"
#include "Pellora/earnings/EarningsScriptFactory.h"
#include "Pellora/earnings/EarningsScriptsViewController.h"
#include "Pellora/common/EarningsWording.h"
#include "Pellora/hub/AppServices.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"

namespace Pellora {

EarningsRouter::EarningsRouter(AppScreens screens, std::shared_ptr<EarningsPromoCity> cityStore,
                               std::shared_ptr<EarningsRecordedScripts> recordedScripts)
    : screens(std::move(screens)), cityStore(std::move(cityStore)), recordedScripts(std::move(recordedScripts))
{
}

namespace {

ui::NavigationController* stackOf(ui::ViewController* controller)
{
    for (ui::ViewController* each = controller; each; each = each->parentViewController())
        if (auto* navigation = dynamic_cast<ui::NavigationController*>(each))
            return navigation;
    return nullptr;
}

} // namespace

void EarningsRouter::showHistory(const PelloraCore::Affiliate& affiliate)
{
    auto* navigation = stackOf(screen_);
    if (!navigation)
        return;
    navigation->pushViewController(EarningsHistoryFactory{EarningsHistoryFactory::Dependencies::from(screens)}.make(affiliate),
                                   true);
}

void EarningsRouter::showQRCard(const PelloraCore::Affiliate& affiliate)
{
    if (!screen_)
        return;
    screen_->present(EarningsQRSheetFactory{EarningsQRSheetFactory::Dependencies::from(screens)}.make(affiliate), true);
}

void EarningsRouter::showScripts(const PelloraCore::Affiliate& affiliate)
{
    auto* navigation = stackOf(screen_);
    if (!navigation)
        return;
    // The list routes on its own, over the same city and recorded scripts.
    auto router = std::make_shared<EarningsRouter>(screens, cityStore, recordedScripts);
    auto model = std::make_shared<EarningsScriptsViewModel>(affiliate, router, cityStore, recordedScripts);
    auto* list = new EarningsScriptsViewController(std::move(model), *screens.services->theme);
    router->setScreen(list);
    navigation->pushViewController(list, true);
}

void EarningsRouter::showScript(const QString& scriptId, const PelloraCore::Affiliate& affiliate)
{
    auto* navigation = stackOf(screen_);
    if (!navigation)
        return;
    navigation->pushViewController(EarningsScriptFactory{EarningsScriptFactory::Dependencies::from(screens)}.make(
                                       scriptId, affiliate, cityStore, recordedScripts),
                                   true);
}

void EarningsRouter::record()
{
    if (!screen_)
        return;
    // Takes are not filmed here (MacTakes): the user is told so, rather than nothing.
    MacTakes::logNoCamera();
    ui::ViewController* over = screen_;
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
