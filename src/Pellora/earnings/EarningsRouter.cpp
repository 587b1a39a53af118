#include "Pellora/earnings/EarningsRouter.h"

#include "Pellora/desktop/MacPlatformParts.h"

namespace Pellora {

EarningsRouter::EarningsRouter(AppScreens screens, std::shared_ptr<EarningsPromoCity> cityStore,
                               std::shared_ptr<EarningsRecordedScripts> recordedScripts)
    : screens(std::move(screens)), cityStore(std::move(cityStore)), recordedScripts(std::move(recordedScripts))
{
}

// The history, the QR sheet and the scripts screens are built by their own factories;
// the routes open them once those screens exist.
void EarningsRouter::showHistory(const PelloraCore::Affiliate&) {}
void EarningsRouter::showQRCard(const PelloraCore::Affiliate&) {}
void EarningsRouter::showScripts(const PelloraCore::Affiliate&) {}
void EarningsRouter::showScript(const QString&, const PelloraCore::Affiliate&) {}

void EarningsRouter::record()
{
    if (screen_)
        MacTakes::logNoCamera();
}

} // namespace Pellora
