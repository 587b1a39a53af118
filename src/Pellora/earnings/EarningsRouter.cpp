#include "Pellora/earnings/EarningsRouter.h"

#include "Pellora/desktop/MacPlatformParts.h"
#include "Pellora/earnings/EarningsHistoryFactory.h"
#include "Pellora/earnings/EarningsQRSheetFactory.h"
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

// The scripts screens are built by their own factories; the routes open them once those
// screens exist.
void EarningsRouter::showScripts(const PelloraCore::Affiliate&) {}
void EarningsRouter::showScript(const QString&, const PelloraCore::Affiliate&) {}

void EarningsRouter::record()
{
    if (screen_)
        MacTakes::logNoCamera();
}

} // namespace Pellora
