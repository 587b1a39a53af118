#pragma once
// EarningsScriptFactory: builds one promo script's screen over the city store and the
// recorded scripts of the earnings stack it is opened from: its own router (so Record
// films from this screen), the copy and record actions, the model and the screen.
//
//   navigation->pushViewController(EarningsScriptFactory{deps}.make(id, affiliate, city, recorded), true);
//
// Main thread only.

#include "Pellora/earnings/EarningsScreens.h"
#include "Pellora/earnings/model/EarningsPromoCity.h"
#include "Pellora/earnings/model/EarningsRecordedScripts.h"
#include "PelloraCore/account/AffiliateClient.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/ViewController.h"

#include <memory>

namespace Pellora {

struct EarningsScriptFactory {
    struct Dependencies {
        std::shared_ptr<PelloraCore::AffiliateClientProtocol> affiliateClient;
        YDDesignSystem::ComponentTheme theme;
        // How the area's screens open one another.
        EarningsScreens screens;
    };

    ui::ViewController* make(const QString& scriptId, const PelloraCore::Affiliate& affiliate,
                             std::shared_ptr<EarningsPromoCity> cityStore,
                             std::shared_ptr<EarningsRecordedScripts> recordedScripts) const;

    Dependencies dependencies;
};

} // namespace Pellora
