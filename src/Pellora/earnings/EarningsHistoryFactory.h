#pragma once
// EarningsHistoryFactory: builds "All earnings" for the affiliate the earnings screen
// holds: the model (opened on Holding) and the screen, with the present clock.
//
//   navigation->pushViewController(EarningsHistoryFactory{deps}.make(affiliate), true);
//
// Main thread only.

#include "PelloraCore/account/AffiliateClient.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/ViewController.h"

#include <memory>

namespace Pellora {

struct EarningsHistoryFactory {
    struct Dependencies {
        std::shared_ptr<PelloraCore::AffiliateClientProtocol> affiliateClient;
        YDDesignSystem::ComponentTheme theme;

    };

    ui::ViewController* make(const PelloraCore::Affiliate& affiliate) const;

    Dependencies dependencies;
};

} // namespace Pellora
